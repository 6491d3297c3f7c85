// The requests assigned to the user, as the server lists them for the add dialog: plain values,
// so the dialog's filter and grouping can be worked out and tested without Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/core/Clock.h"

namespace stintbar::server {

struct AssignableItem {
    std::string tno;
    std::string project;
    std::string desc;
    std::optional<std::string> task;
    std::string priority;  // helpdesk: "critical", "high", "medium", "low" or "none"
    core::DateKey date;    // plan: the day the item is planned for
    std::string est;       // plan: planned effort as display text, "4h"
    bool resolved = false;
    friend bool operator==(const AssignableItem&, const AssignableItem&) = default;
};

struct AssignableList {
    std::vector<AssignableItem> helpdesk;
    std::vector<AssignableItem> plan;
};

}  // namespace stintbar::server
