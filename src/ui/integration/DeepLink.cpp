// Parsing links into the program, adding a request by number, and the owner's link intake.
#include "ui/integration/DeepLink.h"

#include <cctype>

#include "ui/core/Text.h"
#include "ui/integration/Log.h"

namespace stintbar::integration {

namespace {

// Turns link text into request activations that run one after another. DeepLinkIntake::handle
// parses each link, drops one whose request key is already held, queues the rest and starts drain
// unless it is running. drain then takes items from the front and awaits the activation callback
// for each. The two share the queue, the key set and the busy flag without a lock, so they rely on
// running on one thread.
constexpr std::string_view kScheme = "stintbar";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 1;
        char32_t c = b;
        if (b >= 0x80) {
            // The high bits of the lead byte give the length, and its low bits start the code
            // point. C5 99 has length 2 and gives 0x05 << 6 | 0x19 = 0x159.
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
                return false;
            }
            // Must come before the loop, which would otherwise read past the end of a sequence
            // that is cut short.
            if (i + length > s.size()) return false;
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(s[i + k]);
                if ((next & 0xC0) != 0x80) return false;
                c = (c << 6) | (next & 0x3F);
            }
            // Overlong forms, surrogates and values beyond Unicode do not decode.
            static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
            // kMinimum is indexed by the sequence length: C0 AF would yield 0x2F, below the 0x80
            // that two bytes must reach, so it is refused.
            if (c < kMinimum[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        }
        i += length;
    }
    return true;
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
        // Both digits must exist: "%41" has size 3 and passes at i = 0, while "%4" has size 2 and
        // fails.
        if (i + 2 >= s.size()) return std::nullopt;
        const int high = hexValue(s[i + 1]);
        const int low = hexValue(s[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, because one character may be spread over several escapes, as in
    // "%C5%99".
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> parseDeepLink(std::string_view link) {
    const std::string text = core::trimmed(link);
    std::string_view rest(text);
    // The length test comes first so that the index of the colon is within the text; a bare scheme
    // without a colon ends here too.
    if (rest.size() <= kScheme.size() || rest[kScheme.size()] != ':') return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(rest[i])) != kScheme[i]) return std::nullopt;
    }
    rest.remove_prefix(kScheme.size() + 1);
    // A third slash stays in place, so the segment before it is empty and the link is refused.
    for (int slash = 0; slash < 2 && !rest.empty() && rest.front() == '/'; ++slash)
        rest.remove_prefix(1);
    // Without a delimiter this is npos, and substr then takes everything that is left.
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view segment = rest.substr(0, end);
    if (segment.empty()) return std::nullopt;
    const std::string decoded = percentDecoded(segment).value_or(std::string(segment));
    // The second trim is needed because decoding can bring out new blanks, for example from "%20".
    std::string result = core::trimmed(decoded);
    if (result.empty()) return std::nullopt;
    return result;
}

// The coroutine owns its copy of the text across suspensions, but auth, backend and store are only
// referred to and must outlive the task.
QCoro::Task<> activateByNumber(std::string text, server::AuthService* auth,
                               server::Backend& backend, store::Store& store) {
    const auto number = core::parseRequestNumber(text);
    if (!number) throw RequestNumberError();
    if (auth && auth->isConfigured()) co_await auth->ensureAuthenticated();
    const server::SubRequirement found =
        co_await backend.lookupSubRequirement(*number, server::SignIn::MayAsk);
    store.activateAssignable(found.tno, found.projectName, found.requirementName,
                             found.subRequirementName);
}

DeepLinkIntake::DeepLinkIntake(bridge::HostBridge& host, Activate activate)
    : m_host(host), m_activate(std::move(activate)) {}

// drain holds its own share of this flag, so it can still read it after the object is gone.
DeepLinkIntake::~DeepLinkIntake() {
    *m_alive = false;
}

void DeepLinkIntake::start(bridge::DeepLinkFacility* facility) {
    try {
        // Thrown only to reach the catch below, so a missing facility and a failing one end in the
        // same warning.
        if (!facility) throw std::runtime_error("no deep-link facility on this platform");
        m_subscription =
            facility->onLinks([this](const std::vector<std::string>& links) { handle(links); });
        handle(facility->startLinks());
    } catch (const std::exception& e) {
        logWarn(m_host, kStartWarning, e);
    }
}

void DeepLinkIntake::handle(const std::vector<std::string>& links) {
    for (const std::string& link : links) {
        auto text = parseDeepLink(link);
        if (!text) continue;
        const auto number = core::parseRequestNumber(*text);
        // Upper case makes "t123456" and "T123456" one key. Text without a number gets an empty
        // key: it is still queued, but never checked for duplicates.
        std::string key = number ? core::upperCased(*number) : std::string();
        if (!key.empty() && m_keys.count(key)) continue;
        // The item being handled has already left the queue, so it does not count towards the
        // limit.
        if (m_queue.size() >= kMaxPending) {
            logWarn(m_host, kActivationWarning, link.substr(0, 200),
                    "too many links waiting; this one is dropped");
            continue;
        }
        if (!key.empty()) m_keys.insert(key);
        m_queue.push_back({link, std::move(*text), std::move(key)});
    }
    // A running drain picks up the new items in its own loop; starting a second one would handle
    // two links at once.
    if (!m_busy && !m_queue.empty()) drain();
}

QCoro::Task<> DeepLinkIntake::drain() {
    auto alive = m_alive;
    m_busy = true;
    while (!m_queue.empty()) {
        // Moved out before the await, since handle may add to the queue while the activation is
        // suspended.
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        std::exception_ptr failure;
        try {
            co_await m_activate(item.text);
        } catch (...) {
            failure = std::current_exception();
        }
        // Has to precede every use of a member after the await: the intake may have been destroyed
        // meanwhile, and the log call below needs m_host.
        if (!*alive) co_return;
        // Long links are cut in the log: the request number is at the start of the link.
        if (failure) logWarn(m_host, kActivationWarning, item.link.substr(0, 200), failure);
        // Released after failure as well as success, so a later link for the same request is
        // accepted again.
        if (!item.key.empty()) m_keys.erase(item.key);
    }
    m_busy = false;
}

}  // namespace stintbar::integration
