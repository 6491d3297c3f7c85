// The settings card's header bar: --surface2 under the title, a --border line below; the window
// is dragged by it.
#pragma once

#include <functional>

#include <QColor>

#include "ui/bridge/HostBridge.h"
#include "ui/views/widgets/DialogFrame.h"

namespace stintbar::views {

class SettingsHeader : public DialogHeader {
public:
    SettingsHeader(bridge::HostBridge& host, std::function<void()> onClose, const Theme& theme,
                   QWidget* parent);
    void setTheme(const Theme& theme) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bridge::HostBridge& m_host;
    QColor m_background;
    QColor m_line;
    int m_radius = 13;
};

}  // namespace stintbar::views
