// application/x-www-form-urlencoded text as browsers write and read it (spaces as +).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stintbar {

using FormFields = std::vector<std::pair<std::string, std::string>>;

namespace detail {

inline void appendFormComponent(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed escape such as "%zz" stays as written, as browsers leave it.
inline std::string decodeFormComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace detail

// Fields in the given order, "a=1&b=x+y".
inline std::string encodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        detail::appendFormComponent(out, name);
        out += '=';
        detail::appendFormComponent(out, value);
    }
    return out;
}

// Every field in order; a piece without "=" is a name with an empty value, empty pieces are
// skipped.
inline FormFields parseForm(std::string_view text) {
    FormFields out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            if (eq == std::string_view::npos) {
                out.emplace_back(detail::decodeFormComponent(piece), std::string());
            } else {
                out.emplace_back(detail::decodeFormComponent(piece.substr(0, eq)),
                                 detail::decodeFormComponent(piece.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return out;
}

// The first value of `name`, as a form's get() answers it.
inline std::optional<std::string> formValue(const FormFields& fields, std::string_view name) {
    for (const auto& [n, v] : fields) {
        if (n == name) return v;
    }
    return std::nullopt;
}

}  // namespace stintbar
