// The alert: a blinking red frame around the overlay display's work area while nothing is being
// logged and no snooze runs. It lets every click through; it is only there to be noticed. It
// lies under every other Stintbar window: its shape leaves out the strip, the hotspot and every
// other of the program's windows on screen, wherever they go. Where the desktop does not
// composite it draws only a thin opaque frame: transparency there would show black.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <qcorotask.h>

#include "ui/bridge/Lifetime.h"
#include "ui/views/Theme.h"
#include "ui/views/ViewContext.h"
#include "ui/views/widgets/OpacityLoop.h"

namespace stintbar::views {

class AlertView : public QWidget {
    Q_OBJECT
public:
    // From becoming due to covering the work area and showing.
    static constexpr int kShowDelayMs = 350;
    static constexpr int kBlinkMs = 1050;
    static constexpr int kFramePx = 7;
    // How far the inner glow (an inset shadow blurred over 70 px) reaches into the work area.
    static constexpr int kGlowPx = 100;

    explicit AlertView(ViewContext context, QWidget* parent = nullptr);
    ~AlertView() override;

    // isAlertDue of the state last received, at the moment it was received.
    bool due() const { return m_due.value_or(false); }
    // Whether the frame is drawn with its translucent glow: the desktop composited when the
    // alert last covered the work area.
    bool glows() const { return m_glows; }
    const std::vector<std::unique_ptr<OpacityLoop>>& blinks() const { return m_blinks; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void dueChanged();
    QCoro::Task<> coverAndShow(int generation);
    void recover();
    void layoutBands();
    void startBlink();
    void stopBlink();
    // Follows the desktop's compositing: the glow and the blink by opacity, or neither.
    void setGlows(bool glows);
    void makeBlinks();
    // Re-asserts on top each other shown Stintbar window that stays on top, so that each lies
    // above the alert.
    void keepOthersAbove();
    // The other windows of the program that the frame leaves free (the strip and the hotspot,
    // the rest while on screen), in this window's logical coordinates.
    QRegion keptFree() const;
    // Shapes the frame again at the next turn, when due.
    void relayoutSoon();

    ViewContext m_context;
    const Theme* m_theme;
    std::optional<bool> m_due;
    QTimer m_showTimer;
    QTimer m_layoutTimer;
    // Counts due changes, so that a cover that was waiting for the host shows nothing when the
    // alert stopped being due meanwhile.
    int m_generation = 0;
    bool m_glows = true;
    std::vector<QWidget*> m_bands;
    // One blink per band, on while due; each steps only while the window is shown.
    std::vector<std::unique_ptr<OpacityLoop>> m_blinks;
    std::vector<bridge::Subscription> m_subscriptions;
    bridge::Lifetime m_lifetime;
};

// The frame and its glow over an area of `size`, in the theme's --danger; without the glow, the
// frame alone.
void paintAlertFrame(QPainter& painter, QSize size, const QColor& danger, bool glow = true);
// The opaque frame's colour at a step of the blink (.15 to .95): the danger colour paled towards
// white, never towards black, so it blinks without any transparency.
QColor opaqueBlinkColour(const QColor& danger, double opacity);

}  // namespace stintbar::views
