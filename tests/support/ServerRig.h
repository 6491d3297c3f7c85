// A window's server access against the fakes: the real sign-in of SignInRig, the API client and
// the server backend, with a collector for what a call ends in (value, ApiError or other error).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QTest>
#include <qcorotask.h>

#include "support/SignInRig.h"
#include "ui/server/ApiClient.h"
#include "ui/server/ServerBackend.h"

namespace stintbar::testing {

template <class T>
struct CallOutcome {
    bool done = false;
    std::optional<T> value;
    std::optional<server::ApiError> apiError;
    std::optional<std::string> error;  // any other failure's text
    bool uncertain = false;            // the failure was DeliveryUncertain (its text in `error`)
};

template <class T>
QCoro::Task<> collectCall(QCoro::Task<T> task, std::shared_ptr<CallOutcome<T>> out) {
    try {
        out->value = co_await std::move(task);
    } catch (const server::ApiError& e) {
        out->apiError = e;
    } catch (const server::DeliveryUncertain& e) {
        out->uncertain = true;
        out->error = e.what();
    } catch (const std::exception& e) {
        out->error = e.what();
    }
    out->done = true;
}

inline QCoro::Task<bool> succeeded(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

template <class T>
std::shared_ptr<CallOutcome<T>> call(QCoro::Task<T> task) {
    auto out = std::make_shared<CallOutcome<T>>();
    collectCall(std::move(task), out);
    return out;
}
inline std::shared_ptr<CallOutcome<bool>> call(QCoro::Task<> task) {
    return call(succeeded(std::move(task)));
}

template <class T>
bool settled(const std::shared_ptr<T>& outcome, int ms = 10000) {
    return QTest::qWaitFor([&] { return outcome->done; }, ms);
}

class ServerRig {
public:
    // `states` loads and saves the backend's tracking state; null: nothing to load.
    explicit ServerRig(const std::string& window = "main", store::StateBackend* states = nullptr)
        : auth(sign.service(window)),
          api(std::make_unique<server::ApiClient>(sign.config().apiBaseUrl, auth.get())),
          backend(std::make_unique<server::ServerBackend>(sign.host.bridge(window), *api, states)) {
    }

    // Signs the window in through the browser, so that later calls carry a session token.
    bool signIn() {
        auto token = start(auth->ensureToken());
        return QTest::qWaitFor([&] { return token->done; }, 10000) && token->value.has_value();
    }

    fakes::FakeCompanyServer& company() { return sign.company; }

    SignInRig sign;
    std::unique_ptr<server::AuthService> auth;
    std::unique_ptr<server::ApiClient> api;
    std::unique_ptr<server::ServerBackend> backend;
};

}  // namespace stintbar::testing
