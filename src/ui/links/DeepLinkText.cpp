// Reading the request text out of a link into the program.
#include "ui/links/DeepLinkText.h"

#include <cctype>

#include "ui/core/Text.h"

namespace stintbar::links {

namespace {

// Turns a link into the text it carries. parseDeepLink trims the link, checks the scheme and
// colon, skips the slashes and cuts out the first segment; percentDecoded then decodes that
// segment as a whole or refuses it. Nothing is kept between calls.
constexpr std::string_view kScheme = "stintbar";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes every %XX; none when a "%" is not followed by two hex digits or the bytes are not UTF-8.
std::optional<std::string> percentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the sign is at 1, 1 + 2 reaches the size
        // 3, and the whole text is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        const int high = hexValue(s[i + 1]);
        const int low = hexValue(s[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!core::isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> parseDeepLink(std::string_view link) {
    const std::string text = core::trimmed(link);
    std::string_view rest(text);
    // The length test comes first, so that reading the character after the scheme stays in range.
    if (rest.size() <= kScheme.size() || rest[kScheme.size()] != ':') return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(rest[i])) != kScheme[i]) return std::nullopt;
    }
    rest.remove_prefix(kScheme.size() + 1);
    for (int slash = 0; slash < 2 && !rest.empty() && rest.front() == '/'; ++slash)
        rest.remove_prefix(1);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view segment = rest.substr(0, end);
    if (segment.empty()) return std::nullopt;
    const std::string decoded = percentDecoded(segment).value_or(std::string(segment));
    // Trimmed again because decoding can bring out new spaces: "%20T123" becomes "T123", and "%20"
    // alone counts as no text.
    std::string result = core::trimmed(decoded);
    if (result.empty()) return std::nullopt;
    return result;
}

}  // namespace stintbar::links
