// Calls a host command straight on a dispatcher and keeps its answer for the test to wait on.
#pragma once

#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QTest>
#include <nlohmann/json.hpp>

#include "host/HostCommands.h"

namespace stintbar::testing {

struct PendingAnswer {
    bool done = false;
    host::CommandAnswer answer;
    qint64 answeredAfterMs = -1;  // since the call
    QElapsedTimer sinceCall;

    bool wait(int timeoutMs = 5000) {
        return QTest::qWaitFor([this] { return done; }, timeoutMs);
    }
};

inline std::shared_ptr<PendingAnswer> startCall(const host::HostCommands& commands,
                                                const std::string& name,
                                                nlohmann::json args = nlohmann::json::object()) {
    auto pending = std::make_shared<PendingAnswer>();
    pending->sinceCall.start();
    commands.invoke(name, args, [pending](host::CommandAnswer a) {
        pending->answer = std::move(a);
        pending->answeredAfterMs = pending->sinceCall.elapsed();
        pending->done = true;
    });
    return pending;
}

}  // namespace stintbar::testing
