// One request in the panel: its Kartex button, colour dot, names, held time and share, the pause
// or start controls and "Hotovo". A row is made once per request and then updated in place.
#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/bridge/HostBridge.h"
#include "ui/store/Store.h"
#include "ui/views/Themed.h"
#include "ui/views/panel/PanelParts.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/SplitButton.h"

namespace stintbar::views {
class Dot;
}

namespace stintbar::views::panel {

class PanelRow : public QWidget, public Themed {
public:
    // What a row shows, derived from its request and the state around it.
    struct Data {
        std::string id;
        QColor color;
        bool active = true;
        QString first;  // the first text of the chosen fields
        QString rest;   // the remaining ones joined by " · "
        QString held;   // formatClock of the held time
        int share = 0;  // per cent of the unlogged total, rounded
    };

    // `finish` runs with the request's id when "Hotovo" is pressed.
    PanelRow(bridge::HostBridge& host, store::Store& store, const std::string& id,
             const QString& tno, std::function<void(const std::string&)> finish, const Theme& theme,
             QWidget* parent);

    const std::string& id() const { return m_id; }
    void setData(const Data& data);
    void setTheme(const Theme& theme) override;

private:
    std::string m_id;
    const Theme* m_theme;
    Dot* m_dot;
    ElidedLabel* m_first;
    ElidedLabel* m_rest;
    FixedTextLabel* m_held;
    QLabel* m_share;
    QPushButton* m_pause;
    SplitButton* m_start;
    QPushButton* m_finish;
    bool m_active = true;
};

}  // namespace stintbar::views::panel
