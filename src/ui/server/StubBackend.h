// The backend without a server: demo requests dated around today, placeholder names for any
// number, and worklogs that only go to the developer console. Nothing leaves the program.
#pragma once

#include "ui/core/Clock.h"
#include "ui/server/Backend.h"

namespace stintbar::server {

class StubBackend : public Backend {
public:
    StubBackend(const core::Clock& clock, store::StateBackend* states);

    using Backend::submit;
    QCoro::Task<> submit(std::vector<WorklogEntry> entries, std::string submissionId) override;
    QCoro::Task<AssignableList> fetchAssignable() override;
    QCoro::Task<SubRequirement> lookupSubRequirement(std::string tno, SignIn signIn) override;

    // The demo list for a given day.
    static AssignableList demoAssignable(const core::DateKey& today);
    static SubRequirement placeholder(const std::string& tno);

private:
    const core::Clock& m_clock;
};

}  // namespace stintbar::server
