// Depth checks without recursion, so that the check itself cannot overflow the stack.
#include "common/BoundedJson.h"

#include <utility>
#include <vector>

namespace stintbar {

// Scans the text once and stops at the first bracket that goes too deep. With maxDepth 1, "[]"
// passes and "[[" fails at its second bracket.
bool jsonTextDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote included, stays inside the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool jsonDepthWithin(const nlohmann::json& value, int maxDepth) {
    // Each entry pairs a node with the number of containers around it. The pointers lead into
    // `value`, so nothing is copied.
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        // A container counts even when empty: at level 64 it would be the 65th, so the default
        // bound of 64 refuses it.
        if (level + 1 > maxDepth) return false;
        for (const auto& child : *node) pending.emplace_back(&child, level + 1);
    }
    return true;
}

nlohmann::json parseBoundedJson(std::string_view text, int maxDepth) {
    // Checked before parsing, so a value that is too deep is never built.
    if (!jsonTextDepthWithin(text, maxDepth))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // The last argument turns exceptions off: a syntax error gives a discarded value, just like
    // the refusal above.
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace stintbar
