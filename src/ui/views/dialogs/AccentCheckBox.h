// A check box whose 15 px box is tinted with the accent: filled with a check mark when ticked,
// an outline when not. Colours come from the palette (Highlight is the accent).
#pragma once

#include <QCheckBox>

namespace stintbar::views {

class AccentCheckBox : public QCheckBox {
public:
    static constexpr int kBox = 15;
    static constexpr int kGap = 7;  // between the box and the label

    explicit AccentCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace stintbar::views
