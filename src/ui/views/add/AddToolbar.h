// The add dialog's toolbar: "ZNÁM ČÍSLO" with the number field, its add button and the add's
// error, and the search over both columns.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace stintbar::views {

class RequestNumberField;
class Theme;
namespace add {
class Magnifier;
}

class AddToolbar : public QWidget {
public:
    struct Handlers {
        std::function<void(const QString&)> numberChanged;
        std::function<void()> add;  // the button or Enter in the number field
        std::function<void(const QString&)> searchChanged;
    };

    // The fields start with the texts the dialog kept from its previous page.
    AddToolbar(const QString& number, const QString& search, Handlers handlers, QWidget* parent);

    // The button adds only a number that is there, and nothing while an add runs; the error
    // of the last add shows under the line.
    void render(bool numberEmpty, bool adding, const std::optional<QString>& error);
    void setTheme(const Theme& t);
    void clearNumber();
    // The keyboard to the number field: when the dialog opens and after a failed add, so that
    // the user types (or corrects) the number at once.
    void focusNumber();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Handlers m_handlers;
    QColor m_background;
    QColor m_border;
    RequestNumberField* m_number;
    QPushButton* m_addButton;
    QLineEdit* m_search;
    QPushButton* m_searchClear;
    add::Magnifier* m_magnifier;
    QLabel* m_error;
};

}  // namespace stintbar::views
