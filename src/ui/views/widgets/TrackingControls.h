// The tracking status dot, the pause button and the snooze buttons that several views share.
#pragma once

#include <QMargins>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/store/Store.h"
#include "ui/views/Themed.h"
#include "ui/views/widgets/OpacityLoop.h"
#include "ui/views/widgets/TrackingStatus.h"

namespace stintbar::views {

// An 8 px circle in the status colour with a 3 px ring; it pulses while tracking runs. It stands
// on the card's solid surface and paints that under itself, so that each of the pulse's 20 steps
// a second repaints the dot alone, not the card and its neighbours under it.
class StatusDot : public QWidget, public Themed {
public:
    static constexpr int kPulseMs = 1600;

    explicit StatusDot(const Theme& theme, QWidget* parent = nullptr);
    void setStatus(const TrackingStatus& status);
    void setTheme(const Theme& theme) override;
    bool pulsing() const { return m_pulse.isOn(); }
    const OpacityLoop& pulse() const { return m_pulse; }

    // The pulse's opacity now (1 when it is not pulsing).
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setOpacity(double opacity);
    const QPixmap& face();

    const Theme* m_theme;
    TrackingStatus m_status;
    double m_opacity = 1.0;
    // The ring and the dot, drawn once per look: a pulse step only blends them anew.
    QPixmap m_face;
    OpacityLoop m_pulse{this, kPulseMs, OpacityLoop::kPulseFrom, OpacityLoop::kPulseMid,
                        [this](double opacity) { setOpacity(opacity); }};
};

// "Pauza" or "Pokračovat": toggles the global pause through the window's store; disabled while
// no request is active. Follows the store's state by itself.
class PauseButton : public QPushButton, public Themed {
public:
    PauseButton(store::Store& store, const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

private:
    void render();

    store::Store& m_store;
    const Theme* m_theme;
    TrackingStatus m_status;
    bridge::Subscription m_subscription;
};

// One snooze length, reading for example "5m"; sends "snooze" with its minutes. Font size and
// padding differ between the panel and the main window.
class SnoozeButton : public QPushButton, public Themed {
public:
    SnoozeButton(store::Store& store, int minutes, const Theme& theme, double fontPx,
                 QMargins padding, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    int minutes() const { return m_minutes; }

private:
    int m_minutes;
    QMargins m_padding;
};

}  // namespace stintbar::views
