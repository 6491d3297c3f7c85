// Small pieces the main window's parts share: labels and buttons in a given font, and the
// window's look.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "ui/views/Theme.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"

class QPushButton;

namespace stintbar::views {

// A one-line label that ends in "…" when it does not fit, with its object name and font.
ElidedLabel* makeElided(const QString& name, const QFont& font, QWidget* parent);
// A plain-text label with its object name and font.
QLabel* makeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent);
// A push button with its object name, font and tooltip, also its accessible name when given.
QPushButton* makeButton(const QString& name, const QString& text, const QFont& font,
                        const QString& tooltip, QWidget* parent);
// Sets the text only when it differs, so that an unchanged broadcast costs no relayout.
void setTextIfChanged(QLabel* label, const QString& text);

// The style sheets of the main window's buttons and badges, one rule a line, each for the
// widgets it names.
QString mainStyleSheet(const Theme& theme);

// A box the main window paints under a widget's content: header, rows, archive entries, menus,
// the pause banner, dividers.
struct BoxLook {
    enum Sides { All, Top, Bottom };
    QColor background;  // invalid: none
    QColor border;      // invalid: none
    int borderWidth = 1;
    Sides sides = All;
    int radius = 0;
    bool topCornersOnly = false;
    int topInset = 0;  // the box starts this far below the widget's top
};
// The box of a widget of the main window by its object name (and its "editing" property).
std::optional<BoxLook> boxLook(const QWidget* widget, const Theme& theme);
void paintBox(QWidget* widget, const BoxLook& look);

// Gives every widget of the main window its look by object name as it is polished, and all of
// them again when the theme changes: text colours through the palette, boxes painted before the
// widget paints itself, and a small style sheet only on the buttons and badges that the lines
// of mainStyleSheet name. No sheet sits on the window or on a container: Qt keeps style caches
// for every widget below a style sheet (about 9 kB each), megabytes for the whole window.
class MainLooks : public QObject {
public:
    MainLooks(QWidget* root, const Theme& theme);
    ~MainLooks() override;
    void setTheme(const Theme& theme);
    void apply(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        QString text;
        QStringList names;
        bool menuItems = false;
    };
    QWidget* m_root;
    const Theme* m_theme = nullptr;
    std::vector<Rule> m_rules;
};

}  // namespace stintbar::views
