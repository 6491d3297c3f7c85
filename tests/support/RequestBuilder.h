// Tracked requests and history entries for tests, written as what matters to the case:
//   request("T1").held(3600).days({{"2026-12-14", 1}, {"2026-12-15", 2}}).paused()
//   entry("T7").completed("2026-12-10").logged(5400)
// What a case does not name stays plain: the id is "id-" and the number, names are empty, a
// request collects on 2026-12-15 (the tests' usual today) with weight 1 and is active.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/TrackerState.h"

namespace stintbar::testing {

class RequestBuilder {
public:
    explicit RequestBuilder(std::string tno) {
        m_r.id = "id-" + tno;
        m_r.tno = std::move(tno);
        m_r.days = {{"2026-12-15", 1.0}};
    }

    RequestBuilder& id(std::string v) { return set(m_r.id, std::move(v)); }
    RequestBuilder& project(std::string v) { return set(m_r.project, std::move(v)); }
    RequestBuilder& desc(std::string v) { return set(m_r.desc, std::move(v)); }
    RequestBuilder& task(std::optional<std::string> v) { return set(m_r.task, std::move(v)); }
    RequestBuilder& held(double seconds) { return set(m_r.held, seconds); }
    RequestBuilder& logged(double seconds) { return set(m_r.logged, seconds); }
    RequestBuilder& days(std::vector<core::DayWeight> v) { return set(m_r.days, std::move(v)); }
    // Collects on this one day only, with weight 1.
    RequestBuilder& on(core::DateKey day) { return days({{std::move(day), 1.0}}); }
    RequestBuilder& status(core::RequestStatus v) { return set(m_r.status, v); }
    RequestBuilder& paused() { return status(core::RequestStatus::Paused); }
    RequestBuilder& historical() { return status(core::RequestStatus::Historical); }

    core::TrackedRequest build() const { return m_r; }
    operator core::TrackedRequest() const { return m_r; }

private:
    template <class T, class V>
    RequestBuilder& set(T& field, V&& value) {
        field = std::forward<V>(value);
        return *this;
    }
    core::TrackedRequest m_r;
};

inline RequestBuilder request(std::string tno) {
    return RequestBuilder(std::move(tno));
}

class EntryBuilder {
public:
    explicit EntryBuilder(std::string tno) {
        m_e.tno = std::move(tno);
        m_e.completedDate = "2026-12-15";
    }

    EntryBuilder& project(std::string v) { return set(m_e.project, std::move(v)); }
    EntryBuilder& desc(std::string v) { return set(m_e.desc, std::move(v)); }
    EntryBuilder& task(std::optional<std::string> v) { return set(m_e.task, std::move(v)); }
    EntryBuilder& logged(double seconds) { return set(m_e.logged, seconds); }
    EntryBuilder& completed(core::DateKey day) { return set(m_e.completedDate, std::move(day)); }

    core::HistoryEntry build() const { return m_e; }
    operator core::HistoryEntry() const { return m_e; }

private:
    template <class T, class V>
    EntryBuilder& set(T& field, V&& value) {
        field = std::forward<V>(value);
        return *this;
    }
    core::HistoryEntry m_e;
};

inline EntryBuilder entry(std::string tno) {
    return EntryBuilder(std::move(tno));
}

}  // namespace stintbar::testing
