// Style sheets and fonts of the dialog buttons.
#include "ui/views/widgets/DialogButtons.h"

namespace stintbar::views {

QString buttonStyleSheet(ButtonStyle style, const Theme& t, std::optional<ButtonPadding> padding) {
    QString border, background, text;
    int padV = 8, padH = 14;
    switch (style) {
        case ButtonStyle::Secondary:
            border = QStringLiteral("1px solid ") + css(t.border2);
            background = QStringLiteral("transparent");
            text = css(t.text2);
            break;
        case ButtonStyle::AccentOutline:
            border = QStringLiteral("1px solid ") + css(t.accentInk);
            background = css(t.accentDim);
            text = css(t.accentInk);
            padH = 15;
            break;
        case ButtonStyle::AccentFilled:
            border = QStringLiteral("none");
            background = css(t.accent);
            text = css(t.accentFg);
            padH = 18;
            break;
        case ButtonStyle::DayChip:
            border = QStringLiteral("1px solid ") + css(t.border2);
            background = css(t.surface2);
            text = css(t.text2);
            padV = 4;
            padH = 8;
            break;
    }
    if (padding) {
        padV = padding->vertical;
        padH = padding->horizontal;
    }
    return QStringLiteral(
               "QPushButton { border: %1; background: %2; color: %3;"
               " padding: %4px %5px; border-radius: %6px; }")
        .arg(border, background, text)
        .arg(padV)
        .arg(padH)
        .arg(t.radiusSm);
}

QFont buttonFont(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::AccentFilled:
            return bodyFont(12, QFont::Bold);
        case ButtonStyle::DayChip:
            return bodyFont(10, QFont::DemiBold);
        default:
            return bodyFont(12, QFont::DemiBold);
    }
}

DialogButton::DialogButton(ButtonStyle style, const QString& text, const Theme& theme,
                           QWidget* parent)
    : QPushButton(text, parent), m_style(style), m_theme(&theme) {
    setCursor(Qt::PointingHandCursor);
    setTheme(theme);
}

void DialogButton::setTheme(const Theme& theme) {
    m_theme = &theme;
    setFont(m_font.value_or(buttonFont(m_style)));
    setStyleSheet(buttonStyleSheet(m_style, theme, m_padding));
}

void DialogButton::setSize(ButtonPadding padding, const QFont& font) {
    m_padding = padding;
    m_font = font;
    setTheme(*m_theme);
}

}  // namespace stintbar::views
