// Small pieces the dialogs share: the small upper-case caption font, button texts written as
// given and the day chips' calendar glyph.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace stintbar::views {

// A small caption: the given size and weight, upper case, letter spacing in em.
QFont captionFont(double pixelSize, int weight, double spacingEm);
// Shows `text` on the button as written ("&" is not a shortcut mark) and names it so.
void setButtonText(QAbstractButton* button, const QString& text);
// A label as it is read aloud: " & " becomes " a ", the next word in lower case.
QString spokenLabel(const QString& text);

// A small calendar glyph for the day chips, drawn in the colour.
QIcon calendarIcon(const QColor& color);

}  // namespace stintbar::views
