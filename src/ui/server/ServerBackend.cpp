// The three endpoints of the company server and the checks on what they answer.
#include "ui/server/ServerBackend.h"

#include "common/BoundedJson.h"

namespace stintbar::server {

using nlohmann::json;

namespace {
// A body that is not JSON, or nests too deeply, reads as a discarded value, which no answer's
// shape accepts.
json parsed(const ApiAnswer& answer) {
    return parseBoundedJson(answer.body);
}
}  // namespace

ServerBackend::ServerBackend(bridge::HostBridge& host, ApiClient& api, store::StateBackend* states)
    : Backend(states), m_host(host), m_api(api) {}

QCoro::Task<> ServerBackend::submit(std::vector<WorklogEntry> entries, std::string submissionId) {
    if (entries.empty()) co_return;
    ApiOptions options;
    options.method = "POST";
    options.body = worklogsBody(entries);
    options.atMostOnce = true;
    if (!submissionId.empty()) options.idempotencyKey = std::move(submissionId);
    // Any success means the server took the worklogs; its body is not read, so an odd body can
    // never make the user send the same time twice.
    // Arguments are built before each co_await: GCC 12 cannot keep temporaries in a co_await
    // expression alive across the suspension.
    std::string path = "/api/v1/worklogs";
    co_await m_api.send(std::move(path), std::move(options));
}

QCoro::Task<AssignableList> ServerBackend::fetchAssignable() {
    std::string path = "/api/v1/assignable";
    ApiOptions options;
    const ApiAnswer answer = co_await m_api.send(std::move(path), std::move(options));
    std::vector<std::string> skipped;
    std::optional<AssignableList> list = assignableListFromJson(parsed(answer), &skipped);
    if (!list) throw ApiError::invalidAnswer(answer.status);
    for (const auto& why : skipped)
        m_host.log(bridge::LogLevel::Warn, "assignable " + why, std::string("server"));
    co_return std::move(*list);
}

QCoro::Task<SubRequirement> ServerBackend::lookupSubRequirement(std::string tno, SignIn signIn) {
    std::string path = "/api/v1/subrequirements/" + encodeUriComponent(tno);
    ApiOptions options;
    options.signIn = signIn;
    const ApiAnswer answer = co_await m_api.send(std::move(path), std::move(options));
    std::optional<SubRequirement> sub = subRequirementFromJson(parsed(answer));
    if (!sub) throw ApiError::invalidAnswer(answer.status);
    co_return std::move(*sub);
}

}  // namespace stintbar::server
