// Sends worklogs for one dialog: the submission is first recorded in the owner's state as time on
// its way, then posted, and only once the server accepted it is it committed (one action with
// the record's removal). Every opened dialog has a sender of its own, so a submission still
// running for a closed dialog never shows in the next one; that sender outlives its dialog until
// the submission is over.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/core/TrackerState.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

// What the server's acceptance commits: "commitSingle" with `mode` or "commitBulk" with `finish`.
struct WorklogCommit {
    std::vector<core::CommitSelection> selections;
    bool bulk = false;
    core::CommitMode mode = core::CommitMode::Continue;
    bool finish = false;
};

class WorklogSender : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFallbackError = "Odeslání selhalo.";
    // %1 is the request number.
    static constexpr const char* kOnItsWayError =
        "Čas požadavku %1 se ještě odesílá. Počkej prosím, až odeslání skončí.";
    static constexpr const char* kMaybeSentError =
        "Čas požadavku %1 možná už odešel. Nejdřív rozhodni, zda na server dorazil.";
    static constexpr const char* kNoAnswerError =
        "Odeslání se nepodařilo zahájit. Zkus to prosím znovu.";
    static constexpr const char* kSignInNotice =
        "Přihlas se v prohlížeči. Čas se odešle, jakmile přihlášení skončí.";
    static constexpr const char* kSignInCanceled = "Přihlášení bylo zrušeno, nic se neodeslalo.";
    static constexpr const char* kSignInExpired =
        "Přihlášení v prohlížeči se nedokončilo včas, nic se neodeslalo.";
    static constexpr const char* kUncertainHint = " Rozhodni prosím, zda čas na server dorazil.";

    // `backend` null: nothing is submitted, the commit is applied at once. `auth` (may be null)
    // tells whether a sign-in in the browser is needed first. `host` (may be null) takes
    // failures into the log.
    WorklogSender(store::Store& store, server::Backend* backend, server::AuthService* auth,
                  bridge::HostBridge* host, QObject* parent);
    ~WorklogSender() override;

    bool sending() const { return m_sending; }
    // Waiting for the user to sign in in the browser before anything is posted.
    bool signingIn() const { return m_signingIn; }
    const std::optional<QString>& error() const { return m_error; }
    void clearError();

    // Records, submits and commits. A call while a submission runs does nothing and answers
    // false. So does one with time that is already on its way (from this window or another):
    // the error says why, and the server never gets that time twice. On failure the error is
    // kept and nothing is committed; `done` runs only after the commit.
    bool run(std::vector<server::WorklogEntry> entries, WorklogCommit commit,
             std::function<void()> done);
    // Posts an uncertain submission again, with the same Idempotency-Key; the user has confirmed
    // that the server does not have it yet. Its failure leaves it uncertain.
    bool retry(const std::string& submissionId, std::function<void()> done);
    // Gives up the sign-in that waits for the browser.
    void cancelSignIn();

    // Its dialog is being destroyed. An idle sender goes with it. A running submission still
    // completes under `keeper` (the window view; may be null): on success it commits once, a
    // failure goes to the log only; then the sender deletes itself.
    void release(QObject* keeper);

signals:
    // `sending`, `signingIn` or `error` changed.
    void changed();

private:
    QCoro::Task<> submit(core::Submission submission, bool retrying, std::function<void()> done);
    QCoro::Task<std::optional<QString>> signInFirst();
    void fail(const QString& message);
    void applyAtOnce(const WorklogCommit& commit);

    store::Store& m_store;
    server::Backend* m_backend;
    server::AuthService* m_auth;
    bridge::HostBridge* m_host;
    bool m_released = false;
    bool m_sending = false;
    bool m_signingIn = false;
    bool m_canceled = false;
    std::optional<QString> m_error;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
