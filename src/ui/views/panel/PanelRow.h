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
#include "ui/core/RequestRows.h"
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
    // `finish` runs with the request's id when "Hotovo" is pressed.
    PanelRow(bridge::HostBridge& host, store::Store& store, const std::string& id,
             const QString& tno, std::function<void(const std::string&)> finish, const Theme& theme,
             QWidget* parent);

    const std::string& id() const { return m_id; }
    // Shows the row: the first of its texts in full, the others joined by " · " and cut where
    // they do not fit, its colour, held time, share and the control its status needs.
    void setRow(const core::RequestRow& row);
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
