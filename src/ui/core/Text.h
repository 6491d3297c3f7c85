// Small text helpers for request numbers and shown names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stintbar::core {

// Without surrounding white space: every Unicode white-space character (ASCII blanks and line
// breaks, the no-break spaces U+00A0 and U+202F, the em and other typographic spaces, the
// ideographic space, the line and paragraph separators) and the byte-order mark. Text must be
// UTF-8; bytes that do not form a character are kept.
std::string trimmed(std::string_view text);
// ASCII letters upper-cased; request numbers are compared this way where case does not matter.
std::string upperCased(std::string_view text);

// The request number in free text: "T" and the digits of the first t or T followed directly by
// digits ("viz t123, T456" gives T123; "Test1" gives T1); otherwise the whole text, trimmed, when
// it is only digits ("123456" gives T123456); otherwise none.
std::optional<std::string> parseRequestNumber(std::string_view text);

}  // namespace stintbar::core
