// The text that a link into the program ("stintbar://T123456") carries. Plain C++, so that the
// fuzzer drives it without the rest of the intake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stintbar::links {

// The text of a link's first segment: the scheme in any letter case, a colon, up to two slashes,
// then everything up to the first "/", "?" or "#", percent-decoded (kept as it is when the
// decoding fails) and trimmed. None when the link is not of that form or the text is empty.
std::optional<std::string> parseDeepLink(std::string_view link);

}  // namespace stintbar::links
