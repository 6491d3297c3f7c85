// The one source of input idleness of a session, chosen at the first question from the sources
// that the session may offer, in order of preference; a source that is lost on the way is dropped
// for the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/PresenceMonitor.h"

namespace stintbar::host {

class IdleSourceChain final : public IdleProbe {
public:
    struct Candidate {
        std::string name;  // for the log: "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)"
        std::function<std::unique_ptr<IdleProbe>()> make;  // null: not offered after all
    };

    // `session` names the session in the log line that says there is no source ("a Wayland
    // session (GNOME)"). `monotonicMs` is a clock that never goes back.
    IdleSourceChain(std::vector<Candidate> candidates, std::string session,
                    IdleSourceListener listener = {},
                    std::function<std::int64_t()> monotonicMs = {});
    ~IdleSourceChain() override;

    std::optional<std::uint64_t> idleSeconds() override;
    // Lost once no source is left.
    std::string lostReason() const override;
    // The notice of the source in use.
    int noticeFd() const override { return m_current ? m_current->noticeFd() : -1; }
    // The source in use; empty before the first question and once none is left.
    std::string source() const;

private:
    // Tries the candidates from `m_next` on; answers the first figure of the one that gives one.
    std::optional<std::uint64_t> choose(const std::string& dropped);
    // Keeps the figure from reaching back before input that an earlier figure has shown.
    std::uint64_t sinceKnownInput(std::uint64_t seconds);

    std::vector<Candidate> m_candidates;
    std::string m_session;
    IdleSourceListener m_listener;
    std::function<std::int64_t()> m_monotonicMs;
    std::size_t m_next = 0;
    std::unique_ptr<IdleProbe> m_current;
    std::string m_currentName;
    bool m_chosen = false;                // the first choice is made
    std::optional<std::uint64_t> m_last;  // the last figure given, repeated over a missed round
    std::optional<std::int64_t> m_latestInputMs;  // monotonic, the latest input a figure showed
};

}  // namespace stintbar::host
