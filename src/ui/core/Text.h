// Small text helpers for request numbers and shown names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stintbar::core {

// Without surrounding white space: every Unicode white-space character (ASCII blanks and line
// breaks, the no-break spaces U+00A0 and U+202F, the em and other typographic spaces, the
// ideographic space, the line and paragraph separators) and the byte-order mark. Text must be
// UTF-8; bytes that do not form a character are kept.
std::string trimmed(std::string_view text);
// One character of UTF-8 text: its code point and its length in bytes.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;  // 0: the bytes at that place do not form a character
};
// The character that starts at byte `pos` (< text.size()). A well-formed character only: a
// missing or stray continuation byte, an overlong form, a surrogate or a value beyond U+10FFFF
// gives length 0.
Utf8Char utf8At(std::string_view text, std::size_t pos);
// Whether the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// ASCII letters upper-cased; request numbers are compared this way where case does not matter.
std::string upperCased(std::string_view text);

// The request number in free text: "T" and the digits of the first t or T followed directly by
// digits ("viz t123, T456" gives T123; "Test1" gives T1); otherwise the whole text, trimmed, when
// it is only digits ("123456" gives T123456); otherwise none.
std::optional<std::string> parseRequestNumber(std::string_view text);

// The Czech form of a word that follows a count: `one` for 1 ("1 den", "1 aktivní"), `few` for
// 2 to 4 ("3 dny"), `many` for 0 and 5 and more ("0 dní", "5 dní"). A compound number takes the
// form of the whole number, so 21, 22 and 101 read "dní"; a negative count goes by its magnitude.
std::string_view czechPlural(long long count, std::string_view one, std::string_view few,
                             std::string_view many);
// The count, a blank and its word: czechCount(2, "den", "dny", "dní") is "2 dny".
std::string czechCount(long long count, std::string_view one, std::string_view few,
                       std::string_view many);

}  // namespace stintbar::core
