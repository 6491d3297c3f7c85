// One request of the add dialog's lists: the Kartex button, the resolved mark, the names, the
// priority or the estimate with the number, and the control that activates the request or, once
// it is tracked, pauses or resumes it.
#pragma once

#include <optional>
#include <string>

#include <QFrame>
#include <QPointer>

#include "ui/server/Backend.h"
#include "ui/views/Themed.h"
#include "ui/views/ViewContext.h"

class QHBoxLayout;
class QLabel;

namespace stintbar::views {

// The label and colour of a helpdesk priority; a missing or unknown value counts as none.
struct PriorityLook {
    QString label;
    QColor color;
};
PriorityLook priorityLook(const std::string& priority);

class AssignableRow : public QFrame, public Themed {
public:
    enum class Kind { Plan, Helpdesk };
    // The tracked request with the row's number, when it is active or paused.
    struct Tracked {
        std::string id;
        bool active = false;
        friend bool operator==(const Tracked&, const Tracked&) = default;
    };

    AssignableRow(ViewContext context, server::AssignableItem item, Kind kind, const Theme& theme,
                  QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    // Swaps the control only when the tracked state changed.
    void setTracked(std::optional<Tracked> tracked);
    const server::AssignableItem& item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControl();

    ViewContext m_context;
    server::AssignableItem m_item;
    Kind m_kind;
    const Theme* m_theme;
    QHBoxLayout* m_row;
    QPointer<QWidget> m_control;
    std::optional<Tracked> m_tracked;
    bool m_controlBuilt = false;
};

}  // namespace stintbar::views
