// Small pieces the dialogs share: a one-line label that ends in an ellipsis, text colours and
// the small upper-case caption font.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QString>

namespace stintbar::views {

// One line of plain text that ends in "…" when it does not fit; the full text is its tooltip
// and accessible name.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
};

// The window text colour of a widget (labels, check box texts).
void setTextColor(QWidget* widget, const QColor& color);
// A small caption: the given size and weight, upper case, letter spacing in em.
QFont captionFont(double pixelSize, int weight, double spacingEm);
// A label of plain text (names come from the server and are never read as markup).
QLabel* plainLabel(const QString& objectName, const QString& text, QWidget* parent);

// Shows `text` on the button as written ("&" is not a shortcut mark) and names it so.
void setButtonText(QAbstractButton* button, const QString& text);

// A small calendar glyph for the day chips, drawn in the colour.
QIcon calendarIcon(const QColor& color);

}  // namespace stintbar::views
