// Demo data of the backend without a server.
#include "ui/server/StubBackend.h"

#include <QDebug>
#include <QString>

#include "ui/core/DateKeys.h"

namespace stintbar::server {

namespace {

// Answers the backend's calls from fixed demo data, with no request to a server. Plan dates are
// counted from the clock's today and the list is rebuilt on each fetch, so it moves along with the
// calendar. A lookup builds its record from the number alone, so it also answers numbers that are
// not in the demo list. Submitted worklogs are written to the log with their notes masked, and are
// not added to the demo data.
constexpr const char* kPortal = "Zákaznický portál";
constexpr const char* kMobile = "Mobilní aplikace";
constexpr const char* kBilling = "Fakturace";
constexpr const char* kIntranet = "Intranet";
constexpr const char* kWarehouse = "Datový sklad";
constexpr const char* kWeb = "Firemní web";

AssignableItem helpdesk(const char* tno, const char* project, const char* desc, const char* task,
                        const char* priority, bool resolved) {
    AssignableItem item;
    item.tno = tno;
    item.project = project;
    item.desc = desc;
    // nullptr stands for a request without a task. Building a string from a null pointer is
    // undefined behaviour, so the field is then left at its default.
    if (task) item.task = task;
    item.priority = priority;
    item.resolved = resolved;
    return item;
}

// Plan items carry a day and an estimate where helpdesk items carry a priority; the fields of the
// other kind stay at their defaults.
AssignableItem plan(const char* tno, const char* project, const char* desc, const char* task,
                    core::DateKey date, const char* est, bool resolved) {
    AssignableItem item;
    item.tno = tno;
    item.project = project;
    item.desc = desc;
    if (task) item.task = task;
    item.date = std::move(date);
    item.est = est;
    item.resolved = resolved;
    return item;
}

}  // namespace

// The clock is kept by reference and must outlive this object, because today is read again at each
// fetch.
StubBackend::StubBackend(const core::Clock& clock, store::StateBackend* states)
    : Backend(states), m_clock(clock) {}

// The submission id is ignored, so sending the same entries twice logs them twice.
QCoro::Task<> StubBackend::submit(std::vector<WorklogEntry> entries, std::string) {
    // The notes are the user's own words and stay out of the log; that one was written shows.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries) {
        nlohmann::json entry = toJson(e);
        // Removed before the test below, so that a note of only spaces leaves no key at all, while
        // " call " comes out as the marker.
        entry.erase("note");
        if (!QString::fromStdString(e.note).trimmed().isEmpty()) entry["note"] = "(nezapsána)";
        list.push_back(std::move(entry));
    }
    // noquote() keeps Qt from wrapping the JSON in quotes and escaping the ones inside it. An
    // empty submission still logs a line, with [].
    qInfo().noquote() << "[stub submit]" << QString::fromStdString(list.dump());
    co_return;
}

QCoro::Task<AssignableList> StubBackend::fetchAssignable() {
    co_return demoAssignable(m_clock.today());
}

QCoro::Task<SubRequirement> StubBackend::lookupSubRequirement(std::string tno, SignIn) {
    co_return placeholder(tno);
}

AssignableList StubBackend::demoAssignable(const core::DateKey& today) {
    // Offsets in days from today: for 2026-03-01, day(-1) is 2026-02-28 and day(2) is 2026-03-03.
    auto day = [&today](int n) { return core::shiftDateKey(today, n); };
    AssignableList list;
    list.helpdesk = {
        helpdesk("T124720", kPortal, "Nelze se přihlásit po změně hesla", "Oprava přihlášení",
                 "critical", false),
        helpdesk("T124731", kBilling, "Faktury se neodesílají e-mailem", nullptr, "critical", true),
        helpdesk("T124738", kMobile, "Aplikace padá při otevření oznámení", "Analýza pádu", "high",
                 false),
        helpdesk("T124752", kIntranet, "Pomalé načítání přehledu docházky", nullptr, "high", true),
        helpdesk("T124766", kWarehouse, "V denním exportu chybí objednávky", "Kontrola importu",
                 "medium", false),
        helpdesk("T124781", kWeb, "Překlep v patičce webu", nullptr, "low", false),
        helpdesk("T124795", kPortal, "Dotaz na nastavení oprávnění", nullptr, "none", false),
    };
    // Days run in ascending order from two back to three ahead, so past, present and future each
    // have rows. Like the helpdesk list, it mixes resolved and open rows, with and without a task.
    list.plan = {
        plan("T124602", kMobile, "Nové přihlašování otiskem prstu", "Návrh obrazovek", day(-2),
             "4h", true),
        plan("T124611", kBilling, "Hromadné storno faktur", "Backend", day(-1), "6h", true),
        plan("T124615", kWeb, "Nová úvodní stránka", "Kodéři", day(-1), "2h", false),
        plan("T124623", kPortal, "Export objednávek do CSV", "Implementace", day(0), "3h", false),
        plan("T124628", kWarehouse, "Noční přepočet skladových zásob", nullptr, day(0), "2h", true),
        plan("T124634", kIntranet, "Schvalování dovolených", "Testy", day(0), "4h", false),
        plan("T124640", kMobile, "Offline režim seznamu úkolů", "Synchronizace", day(1), "6h",
             false),
        plan("T124647", kBilling, "Upomínky po splatnosti", nullptr, day(1), "3h", false),
        plan("T124653", kPortal, "Dvoufázové ověření", "Revize kódu", day(2), "2h", false),
        plan("T124659", kWeb, "Kontaktní formulář s přílohou", "Implementace", day(2), "5h", false),
        plan("T124668", kWarehouse, "Přehled obrátkovosti zboží", "Analýza", day(3), "4h", false),
    };
    return list;
}

SubRequirement StubBackend::placeholder(const std::string& tno) {
    SubRequirement s;
    s.tno = tno;
    // "T124720" -> 124720; the leading digits after an optional T, 0 when there are none.
    std::size_t i = (!tno.empty() && (tno[0] == 'T' || tno[0] == 't')) ? 1 : 0;
    // A double, so that a very long run of digits loses precision instead of overflowing as an
    // integer would.
    double id = 0;
    // Stops at the first character that is not a digit: "T12a4" gives 0 * 10 + 1 = 1, then 1 * 10
    // + 2 = 12, and the rest is ignored.
    for (; i < tno.size() && tno[i] >= '0' && tno[i] <= '9'; ++i) id = id * 10 + (tno[i] - '0');
    s.subRequirementId = id;
    s.requirementId = 0;
    s.requirementName = "Ukázkový požadavek";
    s.projectName = "Ukázkový projekt";
    s.subRequirementName = "Ukázkový úkol";
    s.resolved = false;
    s.priority = "none";
    return s;
}

}  // namespace stintbar::server
