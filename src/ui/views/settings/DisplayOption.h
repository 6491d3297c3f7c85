// The clickable part of a display row: the radio mark, the label and the name under it.
// Assistive technology meets it as a radio button that is on when the display is chosen.
#pragma once

#include <functional>

#include <QColor>
#include <QLabel>
#include <QRadioButton>

namespace stintbar::views {

class DisplayOption : public QRadioButton {
public:
    DisplayOption(const QString& title, const QString& subtitle, double subtitlePx,
                  std::function<void()> onChoose, QWidget* parent);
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
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // The mark shows the setting; a click only asks for it.
    void nextCheckState() override;

private:
    std::function<void()> m_onChoose;
    QLabel* m_title;
    QLabel* m_subtitle;
};

}  // namespace stintbar::views
