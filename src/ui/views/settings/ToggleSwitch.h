// A pill-shaped on/off switch. Assistive technology meets it as a check box with its state, and
// its "toggle" action asks for the change as a click does.
#pragma once

#include <functional>

#include <QCheckBox>
#include <QVariantAnimation>

#include "ui/views/Themed.h"

namespace stintbar::views {

class ToggleSwitch : public QCheckBox, public Themed {
    Q_OBJECT
public:
    enum class Size { Md, Sm };
    static constexpr int kAnimationMs = 180;

    // A click calls `onChange` with the opposite of the shown state; the switch itself shows
    // what setOn says (the setting it stands for), not what was clicked.
    ToggleSwitch(bool on, std::function<void(bool)> onChange, const QString& tooltip,
                 const Theme& theme, Size size = Size::Md, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return isChecked(); }
    void setTheme(const Theme& theme) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    std::function<void(bool)> m_onChange;
    const Theme* m_theme;
    Size m_size;
    QVariantAnimation m_motion;  // 0 off .. 1 on
};

}  // namespace stintbar::views
