// The shared dialog pieces.
#include "ui/views/dialogs/DialogParts.h"

#include <QPainter>
#include <QPixmap>

#include "ui/views/Theme.h"

namespace stintbar::views {

// Stateless helpers that dialogs call for captions, button texts and the day glyph; each result is
// built from the arguments alone. setButtonText sends one text two ways: escaped for the screen,
// and through spokenLabel for the accessible name.
QFont captionFont(double pixelSize, int weight, double spacingEm) {
    QFont f = bodyFont(pixelSize, weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacingEm * pixelSize);
    f.setCapitalization(QFont::AllUppercase);
    return f;
}

QString spokenLabel(const QString& text) {
    QString spoken = text;
    for (qsizetype at = spoken.indexOf(QStringLiteral(" & ")); at >= 0;
         at = spoken.indexOf(QStringLiteral(" & "), at)) {
        // " a " is as long as " & ", so adding 3 lands on the next word. In "Odeslat & Pokračovat"
        // the match is at 7 and the letter lowered is at 10. A text ending in " & " has no such
        // letter.
        spoken.replace(at, 3, QStringLiteral(" a "));
        at += 3;
        if (at < spoken.size()) spoken[at] = spoken[at].toLower();
    }
    return spoken;
}

void setButtonText(QAbstractButton* button, const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // text() returns the escaped form, so the comparison uses it too.
    if (button->text() != shown) button->setText(shown);
    // Read aloud, "&" is "ampersand": the name says "a" ("Odeslat a pokračovat").
    const QString spoken = spokenLabel(text);
    if (button->accessibleName() != spoken) button->setAccessibleName(spoken);
}

QIcon calendarIcon(const QColor& color) {
    // Drawn at twice the size so it stays sharp on scaled displays.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    // From here on the painter works in 12 by 12 units on the 24 pixel bitmap.
    pixmap.setDevicePixelRatio(2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 9, 8.5), 1.5, 1.5);
    p.drawLine(QPointF(1.5, 5.5), QPointF(10.5, 5.5));
    p.drawLine(QPointF(4, 1), QPointF(4, 3.5));
    p.drawLine(QPointF(8, 1), QPointF(8, 3.5));
    return QIcon(pixmap);
}

}  // namespace stintbar::views
