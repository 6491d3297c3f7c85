// The clickable part of a display row: the radio mark, the label and the name under it.
// The options of the list are one exclusive group of radio buttons, on when the display is
// chosen; the arrow keys choose the next or the previous one.
#pragma once

#include <functional>

#include <QColor>
#include <QLabel>
#include <QRadioButton>

namespace stintbar::views {

class DisplayOption : public QRadioButton {
public:
    // `onArrow` gets +1 for Down and Right, -1 for Up and Left.
    DisplayOption(const QString& title, const QString& subtitle, double subtitlePx,
                  std::function<void()> onChoose, std::function<void(int)> onArrow,
                  QWidget* parent);
    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    QColor accent;
    QColor off;
    QColor subtitleColor;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // The mark shows the setting; a click only asks for it.
    void nextCheckState() override;

private:
    std::function<void()> m_onChoose;
    std::function<void(int)> m_onArrow;
    QLabel* m_title;
    QLabel* m_subtitle;
    // The subtitle in full; the label shows it elided to its width.
    QString m_subtitleText;
};

}  // namespace stintbar::views
