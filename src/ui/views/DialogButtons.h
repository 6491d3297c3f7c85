// The button styles of the dialogs: secondary, accent outline, accent filled and the day chip.
#pragma once

#include <QPushButton>
#include <QString>

#include "ui/views/Themed.h"

namespace stintbar::views {

enum class ButtonStyle { Secondary, AccentOutline, AccentFilled, DayChip };

// The colours, border and padding of the style; the font comes from buttonFont.
QString buttonStyleSheet(ButtonStyle style, const Theme& theme);
QFont buttonFont(ButtonStyle style);
// Styles an existing button; call again with the other theme to switch.
void styleButton(QPushButton* button, ButtonStyle style, const Theme& theme);

// A dialog button that keeps its style across theme switches (see retheme).
class DialogButton : public QPushButton, public Themed {
public:
    DialogButton(ButtonStyle style, const QString& text, const Theme& theme,
                 QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    ButtonStyle buttonStyle() const { return m_style; }

private:
    ButtonStyle m_style;
};

}  // namespace stintbar::views
