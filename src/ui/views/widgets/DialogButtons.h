// The button styles of the dialogs: secondary, accent outline, accent filled and the day chip.
#pragma once

#include <optional>

#include <QFont>
#include <QPushButton>
#include <QString>

#include "ui/views/Themed.h"

namespace stintbar::views {

enum class ButtonStyle { Secondary, AccentOutline, AccentFilled, DayChip };

// Padding in px, where a dialog asks for other than the style's own.
struct ButtonPadding {
    int vertical;
    int horizontal;
};

// The colours, border and padding of the style; the font comes from buttonFont.
QString buttonStyleSheet(ButtonStyle style, const Theme& theme,
                         std::optional<ButtonPadding> padding = std::nullopt);
QFont buttonFont(ButtonStyle style);

// A dialog button that keeps its style across theme switches (see retheme).
class DialogButton : public QPushButton, public Themed {
public:
    DialogButton(ButtonStyle style, const QString& text, const Theme& theme,
                 QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    ButtonStyle buttonStyle() const { return m_style; }
    // A size of its own (padding and font) in place of the style's, kept across theme switches.
    void setSize(ButtonPadding padding, const QFont& font);

private:
    ButtonStyle m_style;
    const Theme* m_theme;
    std::optional<ButtonPadding> m_padding;
    std::optional<QFont> m_font;
};

}  // namespace stintbar::views
