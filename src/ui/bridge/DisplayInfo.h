// A display as the window layer reports it, in physical pixels of the desktop space.
#pragma once

#include <optional>
#include <string>

namespace stintbar::bridge {

struct DisplayInfo {
    std::optional<std::string> name;
    double scaleFactor = 1.0;
    int x = 0;  // top-left corner, physical pixels
    int y = 0;
    int width = 0;  // physical pixels
    int height = 0;
    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

}  // namespace stintbar::bridge
