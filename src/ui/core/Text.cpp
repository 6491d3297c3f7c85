// Trimming, case folding and finding request numbers in text.
#include "ui/core/Text.h"

namespace stintbar::core {

namespace {

bool isUnicodeSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

unsigned char byteAt(std::string_view s, std::size_t pos) {
    return static_cast<unsigned char>(s[pos]);
}

// Length of the white space that starts at `pos` (0 when none).
std::size_t spaceAt(std::string_view s, std::size_t pos) {
    const Utf8Char c = utf8At(s, pos);
    return c.length > 0 && isUnicodeSpace(c.code) ? c.length : 0;
}

// Length of the white space that ends just before `end` (0 when none).
std::size_t spaceEndingAt(std::string_view s, std::size_t end) {
    // A character is at most four bytes long: step back over continuation bytes to its start.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (byteAt(s, start) & 0xC0) == 0x80) --start;
    const std::size_t n = spaceAt(s, start);
    return start + n == end ? n : 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

Utf8Char utf8At(std::string_view s, std::size_t pos) {
    const unsigned char b = byteAt(s, pos);
    if (b < 0x80) return {b, 1};
    std::size_t length = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        c = b & 0x07;
    } else {
        return {};
    }
    if (pos + length > s.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(s, pos + i);
        if ((next & 0xC0) != 0x80) return {};
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms ("\xC0\xA0" for a space), surrogates and values beyond Unicode are not
    // characters: a reader that took them would see text that was never written.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {};
    return {c, length};
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8At(s, i).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        const std::size_t n = spaceAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        const std::size_t n = spaceEndingAt(text, end);
        if (n == 0) break;
        end -= n;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string upperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::optional<std::string> parseRequestNumber(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] != 't' && text[i] != 'T') || !isDigit(text[i + 1])) continue;
        std::size_t end = i + 1;
        while (end < text.size() && isDigit(text[end])) ++end;
        return "T" + std::string(text.substr(i + 1, end - i - 1));
    }
    const std::string bare = trimmed(text);
    if (bare.empty()) return std::nullopt;
    for (char c : bare) {
        if (!isDigit(c)) return std::nullopt;
    }
    return "T" + bare;
}

std::string_view czechPlural(long long count, std::string_view one, std::string_view few,
                             std::string_view many) {
    // By magnitude without negating: -LLONG_MIN does not exist.
    if (count == 1 || count == -1) return one;
    if ((count >= 2 && count <= 4) || (count >= -4 && count <= -2)) return few;
    return many;
}

std::string czechCount(long long count, std::string_view one, std::string_view few,
                       std::string_view many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += czechPlural(count, one, few, many);
    return text;
}

}  // namespace stintbar::core
