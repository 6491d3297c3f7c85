// A one-line label that cuts its text with an ellipsis at the width its layout gives it.
#pragma once

#include <QLabel>
#include <QString>

class QFont;

namespace stintbar::views {

// One line of plain text (names come from the server and are never read as markup) that ends in
// "…" where it does not fit. It asks for the full text's width and by default takes whatever its
// layout gives (the size policy is Ignored across, Fixed up and down); screen readers get the
// full text, and so does the tooltip unless that is switched off.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    ElidedLabel(const QString& objectName, const QFont& font, QWidget* parent);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    // Where the full text is shown anyway on hover (the panel's rows), no tooltip repeats it.
    void setToolTipShowsFullText(bool shows);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
    bool m_toolTip = true;
};

}  // namespace stintbar::views
