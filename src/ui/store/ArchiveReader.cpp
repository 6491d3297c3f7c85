// The archive's list read as a stream of events; only the entry being read is held as JSON.
#include "ui/store/ArchiveReader.h"

#include "common/BoundedJson.h"

namespace stintbar::store {

namespace {

using nlohmann::json;

// Builds history entries from the parser's events, keeping only the containers of the current
// entry in memory. Scalars and finished containers both arrive at value(), which attaches them to
// the innermost open container or, when none is open, converts them as a complete entry. m_open
// and m_keys grow and shrink together, one key slot per open container. A callback that returns
// false ends the parse.
class EntryByEntry : public nlohmann::json_sax<json> {
public:
    EntryByEntry(std::vector<core::HistoryEntry>& out, std::vector<std::string>* problems)
        : m_out(out), m_problems(problems) {}

    bool null() override { return value(json(nullptr)); }
    bool boolean(bool v) override { return value(json(v)); }
    bool number_integer(number_integer_t v) override { return value(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(json(v)); }
    bool string(string_t& v) override { return value(json(std::move(v))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& k) override {
        // Belongs to the innermost open object and waits there until its value is complete. A
        // repeated key overwrites the earlier value.
        m_keys.back() = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        if (m_depth == 0) {  // the archive's own list
            m_depth = 1;
            return true;
        }
        return open(json::array());
    }
    bool end_array() override {
        // With no container open, this bracket ends the archive's own list, which was never
        // pushed.
        if (m_open.empty()) {
            m_depth = 0;
            return true;
        }
        return close();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // The list itself counts as level 1, so an entry's outer object is at level 2.
    bool open(json container) {
        // The text's top level must be the list; nothing in it nests deeper than the bound.
        if (m_depth == 0 || ++m_depth > kMaxJsonDepth) return false;
        m_open.push_back(std::move(container));
        m_keys.emplace_back();
        return true;
    }
    bool close() {
        --m_depth;
        json done = std::move(m_open.back());
        m_open.pop_back();
        // Must go before value() runs, so that back() is the parent's key again and the finished
        // container is stored under it.
        m_keys.pop_back();
        return value(std::move(done));
    }
    bool value(json v) {
        if (m_depth == 0) return false;  // a scalar where the list should be
        if (m_open.empty()) {            // one entry of the list
            if (auto entry = core::historyEntryFromJson(v, m_problems))
                m_out.push_back(std::move(*entry));
            // A rejected entry does not stop the reading; the entries after it are still taken.
            return true;
        }
        json& into = m_open.back();
        if (into.is_object())
            into[m_keys.back()] = std::move(v);
        else
            into.push_back(std::move(v));
        return true;
    }

    std::vector<core::HistoryEntry>& m_out;
    std::vector<std::string>* m_problems;
    int m_depth = 0;
    std::vector<json> m_open;  // the containers of the entry being read, outermost first
    std::vector<std::string> m_keys;
};

}  // namespace

std::optional<std::vector<core::HistoryEntry>> readArchive(std::string_view text,
                                                           std::vector<std::string>* problems) {
    std::vector<core::HistoryEntry> entries;
    // Collected apart from the caller's list, which stays untouched when the text turns out
    // unreadable halfway.
    std::vector<std::string> found;
    EntryByEntry reader(entries, &found);
    bool ok = false;
    try {
        // The parse is strict by default, so anything but whitespace after the list's end makes it
        // fail.
        ok = json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) return std::nullopt;
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return entries;
}

}  // namespace stintbar::store
