// The editor of a field list: the request texts in their order, each shown or hidden, moved up
// and down; the first shown one tagged "hlavní" where the list asks for it.
#pragma once

#include <functional>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/settings/AppSettings.h"
#include "ui/views/Themed.h"
#include "ui/views/settings/ToggleSwitch.h"

namespace stintbar::views {

// "Projekt", "Požadavek", "Úkol", "ID úkolu (T)"; the field's own name for anything else.
QString fieldLabel(const std::string& field);

class FieldListEditor : public QWidget, public Themed {
    Q_OBJECT
public:
    using Fields = std::vector<settings::FieldChoice>;

    // Every move or toggle calls `onChange` with the whole new list; the rows show what
    // setFields says.
    FieldListEditor(Fields fields, std::function<void(const Fields&)> onChange, bool highlightFirst,
                    const Theme& theme, QWidget* parent = nullptr);

    void setFields(const Fields& fields);
    const Fields& fields() const { return m_fields; }
    void setTheme(const Theme& theme) override;

private:
    struct Row {
        QWidget* box;
        QLabel* label;
        QLabel* tag;
        QPushButton* up;
        QPushButton* down;
        ToggleSwitch* toggle;
    };
    void ensureRows();
    void styleRows();
    void render();
    void move(std::size_t index, int step);
    void toggle(std::size_t index);

    Fields m_fields;
    std::function<void(const Fields&)> m_onChange;
    bool m_highlightFirst;
    const Theme* m_theme;
    std::vector<Row> m_rows;
};

}  // namespace stintbar::views
