// The platform's deep-link facility as a window's user interface reaches it: the links the
// program was started with, and the links the system hands over while it runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/bridge/Subscription.h"

namespace stintbar::bridge {

class DeepLinkFacility {
public:
    using LinksHandler = std::function<void(const std::vector<std::string>& links)>;

    virtual ~DeepLinkFacility() = default;
    // The links of the program's start, possibly none. Throws std::exception when they cannot
    // be read.
    virtual std::vector<std::string> startLinks() = 0;
    // `handler` receives every list of links that arrives while the program runs, in arrival
    // order. Throws std::exception when the facility cannot deliver.
    virtual Subscription onLinks(LinksHandler handler) = 0;
};

}  // namespace stintbar::bridge
