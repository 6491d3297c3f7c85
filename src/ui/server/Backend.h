// What the user interface asks of the server, behind one interface: the company server when one
// is configured, demo data otherwise. Loading and saving the state go through persistence in both.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/core/TrackerState.h"
#include "ui/core/Worklog.h"
#include "ui/server/Assignable.h"
#include "ui/store/StateBackend.h"

namespace stintbar::server {

// How an authenticated call may get its token: MayAsk may open the Google sign-in in the browser;
// SilentOnly uses the session or a silent renewal and fails without one, for calls the user did
// not ask for.
enum class SignIn { MayAsk, SilentOnly };

// One request's logged time as the finish and send dialogs build it (ui/core/Worklog.h).
using WorklogEntry = core::WorklogEntry;

struct SubRequirement {
    std::string tno;
    double subRequirementId = 0;
    double requirementId = 0;
    std::string requirementName;
    std::string projectName;
    std::string subRequirementName;
    bool resolved = false;
    std::string priority;
};

class Backend : public store::StateBackend {
public:
    // `states` does the loading and saving; null loads nothing and saves nowhere.
    explicit Backend(store::StateBackend* states) : m_states(states) {}

    QCoro::Task<store::LoadResult> load() override;
    void save(const core::TrackerState& state) override;
    void flush() override;
    void onSaveReport(SaveListener listener) override;

    // Succeeds once the server accepted every entry; an empty list sends nothing. Every attempt
    // of one submission carries the same `submissionId` (may be empty) as its Idempotency-Key.
    // Fails with DeliveryUncertain when the server may have the worklogs without having said so.
    virtual QCoro::Task<> submit(std::vector<WorklogEntry> entries, std::string submissionId) = 0;
    QCoro::Task<> submit(std::vector<WorklogEntry> entries) {
        return submit(std::move(entries), std::string());
    }
    virtual QCoro::Task<AssignableList> fetchAssignable() = 0;
    // A lookup with SignIn::SilentOnly never opens the browser (background refreshes).
    virtual QCoro::Task<SubRequirement> lookupSubRequirement(std::string tno, SignIn signIn) = 0;

private:
    store::StateBackend* m_states;
};

class ApiClient;

// ServerBackend when the client has a server base URL, otherwise StubBackend, which never makes
// a network request.
std::unique_ptr<Backend> makeBackend(bridge::HostBridge& host, ApiClient& api,
                                     store::StateBackend* states);

// The body of POST /api/v1/worklogs: `tno`, `perDay` and the trimmed note when it has any text.
nlohmann::json worklogsBody(const std::vector<WorklogEntry>& entries);

// Reading the server's answers. An answer without its two lists, or a sub-requirement whose
// names are not texts, is not what was asked for (nullopt); a single list item without a number
// or with a field of the wrong kind is left out and described in `skipped`.
std::optional<AssignableList> assignableListFromJson(const nlohmann::json& value,
                                                     std::vector<std::string>* skipped = nullptr);
std::optional<SubRequirement> subRequirementFromJson(const nlohmann::json& value);

// An entry with every field, `total` included, as the demo backend shows it.
nlohmann::json toJson(const WorklogEntry& entry);

}  // namespace stintbar::server
