// The hotspot: a practically invisible band along the strip's edge; resting the pointer on it
// asks the host to show the panel.
#pragma once

#include <cstdint>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class HotspotView : public QWidget {
    Q_OBJECT
public:
    // Without a delay, at most one request to show the panel per this many milliseconds.
    static constexpr std::int64_t kDebounceMs = 120;
    static constexpr double kLongestDelayMs = 86'400'000;

    explicit HotspotView(ViewContext context, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void pointerOver();
    void delayElapsed();
    void showPanel();

    ViewContext m_context;
    QTimer m_delay;
    std::optional<std::int64_t> m_lastShowMs;
};

}  // namespace stintbar::views
