// A one-line label for running figures (times, shares, countdowns) whose box is fixed: a new text
// repaints it and lays nothing out again, unless it takes another width.
#pragma once

#include <QLabel>
#include <QString>

namespace stintbar::views {

// Qt lays out a label's parent again whenever its text changes, unless the label's size is fixed;
// then a new text only repaints. This label holds its size fixed to its text: a text of the same
// width (the next second of a running time in tabular digits, another share) costs a repaint; a
// wider or narrower one (9:59 to 10:00) sets the new width, which lays the line out again once.
class FixedTextLabel : public QLabel {
public:
    // How the box is measured: by the text's advance and the font's height (the panel's rows), or
    // by the label's own size hint, as an ordinary label of that text would take.
    enum class Fit { Advance, SizeHint };
    FixedTextLabel(const QString& objectName, const QFont& font, QWidget* parent,
                   Fit fit = Fit::Advance);
    void setFixedText(const QString& text);

protected:
    // A new font or style (a theme switched, a look applied as the label is polished) measures
    // the text anew: the box must never keep the width of another font.
    void changeEvent(QEvent* event) override;

private:
    void measureLine();
    void fitWidth();

    Fit m_fit;
    int m_lineHeight = 0;
};

// Fixes a label of a fixed width (right-aligned figures in a column) to the height an ordinary
// label of `sample` would take, so that its texts repaint it without a layout.
void holdHeight(QLabel* label, const QString& sample);

}  // namespace stintbar::views
