// Text pieces every view family uses: a label's colour and plain-text labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace stintbar::views {

// The text colour of a widget and of what it holds that has none of its own: labels, check box
// and button texts, text fields. Setting the colour it already has costs nothing (no palette
// change, no repaint), so views can call it on every render.
void setTextColor(QWidget* widget, const QColor& color);

// A label of plain text (names come from the server and are never read as markup), in the
// view's font or the one given.
QLabel* plainLabel(const QString& objectName, const QString& text, QWidget* parent);
QLabel* plainLabel(const QString& objectName, const QString& text, const QFont& font,
                   QWidget* parent);

}  // namespace stintbar::views
