// A row of buttons inside one border, one of them selected; a click chooses its value.
// Assistive technology meets the buttons as radio buttons of one group, and checking one asks
// for its value as a click does.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/views/Themed.h"

namespace stintbar::views {

class SegmentedChoice : public QWidget, public Themed {
    Q_OBJECT
public:
    struct Option {
        std::string value;
        QString label;
    };

    // Each button is named "segment_" + its value. A click calls `onChange` with the button's
    // value; the selection shows what setValue says.
    SegmentedChoice(std::vector<Option> options, const std::string& value,
                    std::function<void(const std::string&)> onChange, const Theme& theme,
                    QWidget* parent = nullptr);

    void setValue(const std::string& value);
    const std::string& value() const { return m_value; }
    QPushButton* button(const std::string& value) const;
    void setTheme(const Theme& theme) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Checks the button of the value, and no other.
    void showSelection();
    void restyle();

    std::vector<Option> m_options;
    std::vector<QPushButton*> m_buttons;
    std::string m_value;
    std::function<void(const std::string&)> m_onChange;
    const Theme* m_theme;
};

}  // namespace stintbar::views
