// Failing saves: since when, why, and what the banner says about it.
#include "ui/store/SaveHealth.h"

#include <algorithm>

namespace stintbar::store {

using bridge::StorageFailure;

namespace {
// Both directions of the JSON use these names: saveTroubleFromJson finds the kind by comparing
// with them, so a renamed kind still reads back.
const char* failureName(StorageFailure failure) {
    switch (failure) {
        case StorageFailure::Full:
            return "full";
        case StorageFailure::ReadOnly:
            return "readonly";
        case StorageFailure::Locked:
            return "locked";
        case StorageFailure::Other:
            break;
    }
    return "other";
}
}  // namespace

nlohmann::json saveTroubleJson(const std::optional<SaveTrouble>& trouble) {
    if (!trouble) return nullptr;
    return {{"failure", failureName(trouble->failure)}, {"detail", trouble->detail}};
}

// Only a non-object, such as the null written for no trouble, gives nullopt. A missing or unknown
// failure name leaves the default Other, which is why the loop need not try it.
std::optional<SaveTrouble> saveTroubleFromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    SaveTrouble trouble;
    const auto failure = value.find("failure");
    if (failure != value.end() && failure->is_string()) {
        for (StorageFailure f :
             {StorageFailure::Full, StorageFailure::ReadOnly, StorageFailure::Locked}) {
            if (*failure == failureName(f)) trouble.failure = f;
        }
    }
    const auto detail = value.find("detail");
    if (detail != value.end() && detail->is_string())
        trouble.detail = detail->get<std::string>().substr(0, 300);
    return trouble;
}

std::string saveTroubleMessage(const SaveTrouble& trouble) {
    std::string why;
    switch (trouble.failure) {
        case StorageFailure::Full:
            why = "Na disku došlo místo. Uvolni prosím místo na disku.";
            break;
        case StorageFailure::ReadOnly:
            why = "Do datové složky nelze zapisovat (je jen pro čtení nebo chybí oprávnění).";
            break;
        case StorageFailure::Locked:
            why = "Úložiště drží zamčené jiný program.";
            break;
        // Only this kind shows the storage's own words; the others have a fixed text.
        case StorageFailure::Other:
            why = trouble.detail.empty() ? std::string("Úložiště hlásí chybu.")
                                         : "Úložiště hlásí chybu: " + trouble.detail;
            break;
    }
    return why +
           " Stintbar to dál zkouší. Dokud se uložení nepovede, ukončením programu by se "
           "naběhaný čas ztratil.";
}

void SaveHealth::report(const SaveReport& report, std::int64_t nowMs) {
    Copy& copy = report.copy == SaveReport::Copy::Main ? m_main : m_file;
    if (report.ok) {
        copy.storedMs = nowMs;
        // `last` keeps its old value here, so it may be read only while `failingSinceMs` is set.
        copy.failingSinceMs.reset();
        return;
    }
    // Set once per run of failures: stored at 1000, failing at 5000 and 9000, it stays 1000, while
    // `last` takes the newest reason. With no earlier success it would be 5000.
    if (!copy.failingSinceMs) copy.failingSinceMs = copy.storedMs.value_or(nowMs);
    copy.last = {report.failure, report.detail};
}

std::optional<std::int64_t> SaveHealth::failingSinceMs() const {
    if (m_main.failingSinceMs && m_file.failingSinceMs)
        return std::min(*m_main.failingSinceMs, *m_file.failingSinceMs);
    // With neither copy failing, this returns the file's empty value.
    return m_main.failingSinceMs ? m_main.failingSinceMs : m_file.failingSinceMs;
}

// Main wins only once it has failed long enough itself: at 6000 with `afterMs` 3000, main failing
// since 4000 (2000) is passed over and the file failing since 1000 (5000) is told.
std::optional<SaveTrouble> SaveHealth::troubleAt(std::int64_t nowMs, std::int64_t afterMs) const {
    for (const Copy* copy : {&m_main, &m_file}) {
        if (copy->failingSinceMs && nowMs - *copy->failingSinceMs >= afterMs) return copy->last;
    }
    return std::nullopt;
}

}  // namespace stintbar::store
