// Small text helpers for request numbers and shown names.
#pragma once

#include <string>
#include <string_view>

namespace stintbar::core {

// Without surrounding white space (ASCII white space and the no-break space).
std::string trimmed(std::string_view text);
// ASCII letters upper-cased; request numbers are compared this way where case does not matter.
std::string upperCased(std::string_view text);

}  // namespace stintbar::core
