// Choosing, asking and dropping the session's sources of idleness.
#include "host/IdleSourceChain.h"

#include <algorithm>
#include <chrono>

#include <QLoggingCategory>

#include "host/log/Log.h"

namespace stintbar::host {

namespace {
Q_LOGGING_CATEGORY(lcIdleSource, log::kAppTarget)

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

IdleSourceChain::IdleSourceChain(std::vector<Candidate> candidates, std::string session,
                                 IdleSourceListener listener,
                                 std::function<std::int64_t()> monotonicMs)
    : m_candidates(std::move(candidates)),
      m_session(std::move(session)),
      m_listener(std::move(listener)),
      m_monotonicMs(monotonicMs ? std::move(monotonicMs) : &steadyMs) {}

IdleSourceChain::~IdleSourceChain() = default;

std::string IdleSourceChain::source() const {
    return m_current ? m_currentName : std::string();
}

std::string IdleSourceChain::lostReason() const {
    if (!m_chosen || m_current) return {};
    return "no source of idleness in " + m_session;
}

std::optional<std::uint64_t> IdleSourceChain::idleSeconds() {
    std::optional<std::uint64_t> figure;
    if (!m_chosen) {
        m_chosen = true;
        figure = choose({});
    } else if (m_current) {
        figure = m_current->idleSeconds();
        if (!figure) {
            const std::string reason = m_current->lostReason();
            // A round without an answer from a source that still works: the last figure stands,
            // rather than a 0 that would end a running idle period.
            if (reason.empty()) return m_last;
            const std::string dropped = m_currentName + " (" + reason + ")";
            m_current.reset();
            figure = choose(dropped);
        }
    }
    if (!figure) {
        m_last.reset();
        return std::nullopt;
    }
    m_last = sinceKnownInput(*figure);
    return m_last;
}

std::optional<std::uint64_t> IdleSourceChain::choose(const std::string& dropped) {
    std::string tried;
    while (m_next < m_candidates.size()) {
        const Candidate& candidate = m_candidates[m_next++];
        std::unique_ptr<IdleProbe> probe = candidate.make ? candidate.make() : nullptr;
        if (!probe) continue;
        // A source counts as offered once it has given a figure.
        const std::optional<std::uint64_t> first = probe->idleSeconds();
        if (!first) {
            const std::string reason = probe->lostReason();
            tried += (tried.empty() ? "" : "; ") + candidate.name + ": " +
                     (reason.empty() ? std::string("no answer") : reason);
            continue;
        }
        m_current = std::move(probe);
        m_currentName = candidate.name;
        if (dropped.empty())
            qCInfo(lcIdleSource, "presence: idle time from %s", m_currentName.c_str());
        else
            qCWarning(lcIdleSource, "presence: %s dropped; idle time from %s from now on",
                      dropped.c_str(), m_currentName.c_str());
        if (m_listener) m_listener(m_currentName);
        return first;
    }
    m_currentName.clear();
    if (dropped.empty())
        qCWarning(lcIdleSource,
                  "presence: no source of keyboard and mouse idleness in %s (%s); idle time is "
                  "reported as 0",
                  m_session.c_str(), tried.empty() ? "none offered" : tried.c_str());
    else
        qCWarning(lcIdleSource,
                  "presence: %s dropped, no other source of keyboard and mouse idleness in %s; "
                  "idle time is reported as 0",
                  dropped.c_str(), m_session.c_str());
    if (m_listener) m_listener({});
    return std::nullopt;
}

std::uint64_t IdleSourceChain::sinceKnownInput(std::uint64_t seconds) {
    seconds = std::min<std::uint64_t>(seconds, kMaxIdleMs / 1000);
    const std::int64_t now = m_monotonicMs();
    const std::int64_t input = now - static_cast<std::int64_t>(seconds) * 1000;
    // Whole seconds put one source's input anywhere in the second after the real one; a figure
    // that reaches back further than that counts from somewhere else (the next source counts
    // from its own start, or a source's count went wrong). Idle time that the user has been
    // shown to be back from is never counted again: a period already booked stays booked once.
    if (m_latestInputMs && input < *m_latestInputMs - 1000)
        return static_cast<std::uint64_t>(std::max<std::int64_t>(now - *m_latestInputMs, 0) / 1000);
    m_latestInputMs = std::max(m_latestInputMs.value_or(input), input);
    return seconds;
}

}  // namespace stintbar::host
