// JSON read from outside the process's own code (storage, the state file, window events, network
// answers) with a bound on how deeply it nests.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace stintbar {

// No record the program reads or writes nests deeper than a handful of levels (a stored state:
// object, list of requests, request, list of days, day). Copying, comparing and writing a JSON
// value recurse once per level, so a value nested tens of thousands of levels deep would overflow
// the stack; anything deeper than this bound counts as unreadable instead.
inline constexpr int kMaxJsonDepth = 64;

// Whether no array or object in `text` lies more than `maxDepth` levels deep (a scalar is level 0,
// "[]" level 1). Brackets inside strings do not count. Text that is not JSON may pass; the parse
// refuses it.
bool jsonTextDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The same for a value already in memory (a window event's payload); walks without recursion.
bool jsonDepthWithin(const nlohmann::json& value, int maxDepth = kMaxJsonDepth);

// The parsed value, or a discarded value (is_discarded()) when the text is not JSON or nests
// deeper than `maxDepth`. Never throws.
nlohmann::json parseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace stintbar
