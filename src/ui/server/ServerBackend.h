// The backend of a configured company server: worklogs, assignable requests and number lookups
// through the API client.
#pragma once

#include "ui/bridge/HostBridge.h"
#include "ui/server/ApiClient.h"
#include "ui/server/Backend.h"

namespace stintbar::server {

class ServerBackend : public Backend {
public:
    ServerBackend(bridge::HostBridge& host, ApiClient& api, store::StateBackend* states);

    using Backend::submit;
    QCoro::Task<> submit(std::vector<WorklogEntry> entries, std::string submissionId) override;
    QCoro::Task<AssignableList> fetchAssignable() override;
    QCoro::Task<SubRequirement> lookupSubRequirement(std::string tno, SignIn signIn) override;

private:
    bridge::HostBridge& m_host;
    ApiClient& m_api;
};

}  // namespace stintbar::server
