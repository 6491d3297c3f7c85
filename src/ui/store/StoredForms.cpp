// The working part and the archive as stored texts.
#include "ui/store/StoredForms.h"

#include <cstdint>

namespace stintbar::store {

using nlohmann::json;

// An empty history gives "[]", since the list starts as an array and not as null. Entries keep
// their order, so the same entries in another order give another text and another textHash.
std::string archiveText(const core::SharedList<core::HistoryEntry>& history) {
    json list = json::array();
    for (const auto& entry : history) list.push_back(core::toJson(entry));
    return list.dump();
}

std::string textHash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // Read as unsigned char: a byte from 0x80 up would otherwise be sign-extended where char is
    // signed and change the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the last digit, lowest four bits first. Leading zeros stay, so the length is
    // always 16: a value of 0x2f would end in "002f" after twelve zeros.
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kDigits[h & 0xf];
    return out;
}

std::string workingText(const core::TrackerState& state, const std::optional<ArchiveRef>& archive) {
    core::TrackerState working = state;
    working.history = {};  // shared, not copied: the copy above costs nothing for the archive
    json value = core::toJson(working);
    value.erase("history");
    if (archive)
        value["archive"] = {
            {"slot", archive->slot}, {"entries", archive->entries}, {"hash", archive->hash}};
    return value.dump();
}

std::optional<ArchiveRef> archiveRefOf(const json& copy) {
    if (!copy.is_object()) return std::nullopt;
    auto it = copy.find("archive");
    if (it == copy.end()) return std::nullopt;
    ArchiveRef ref;
    // Never equal to a textHash result, which is 16 hexadecimal digits, so the early returns below
    // give a reference that matches no text.
    ref.hash = "unreadable";
    const json& a = *it;
    if (!a.is_object()) return ref;
    auto slot = a.find("slot");
    auto entries = a.find("entries");
    auto hash = a.find("hash");
    if (slot == a.end() || !slot->is_number_integer() || hash == a.end() || !hash->is_string())
        return ref;
    const auto s = slot->get<std::int64_t>();
    // Anything but 0 or 1 becomes 0, so the slot stays a valid index into kArchiveKeys. The hash
    // is still read, and it alone identifies the text.
    ref.slot = s >= 0 && s < kArchiveSlots ? static_cast<int>(s) : 0;
    if (entries != a.end() && entries->is_number_unsigned())
        ref.entries = entries->get<std::size_t>();
    ref.hash = hash->get<std::string>();
    return ref;
}

// Compares identifiers only: a request with other fields changed still counts as the same, while
// ids 1, 2 against 2, 1 do not. The size check keeps the index within both lists.
bool sameRequests(const core::TrackerState& a, const core::TrackerState& b) {
    if (a.requests.sameAs(b.requests)) return true;
    if (a.requests.size() != b.requests.size()) return false;
    for (std::size_t i = 0; i < a.requests.size(); ++i)
        if (a.requests[i].id != b.requests[i].id) return false;
    return true;
}

}  // namespace stintbar::store
