// Recording, submitting and committing worklogs.
#include "ui/views/dialogs/WorklogSender.h"

#include <exception>

#include <QUuid>

#include "ui/bridge/LogForwarding.h"
#include "ui/core/Selectors.h"
#include "ui/core/SubmissionActions.h"
#include "ui/server/ApiError.h"
#include "ui/server/AuthError.h"
#include "ui/store/Store.h"
#include "wire/WireNames.h"

namespace stintbar::views {

namespace {

std::string newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Falls back to the id when the request is no longer in the state, so a message still names
// something.
QString numberOf(const core::TrackerState& s, const std::string& requestId) {
    const core::TrackedRequest* r = core::findRequest(s, requestId);
    return QString::fromStdString(r ? r->tno : requestId);
}

}  // namespace

WorklogSender::WorklogSender(store::Store& store, server::Backend* backend,
                             server::AuthService* auth, bridge::HostBridge* host, QObject* parent)
    : QObject(parent), m_store(store), m_backend(backend), m_auth(auth), m_host(host) {}

WorklogSender::~WorklogSender() = default;

// Emits only if there was an error, to spare the listeners a needless redraw.
void WorklogSender::clearError() {
    if (!m_error) return;
    m_error.reset();
    emit changed();
}

// Lets a running send outlive its dialog: the sender moves to `keeper` and deletes itself when the
// send ends, in fail() or at the end of submit(). With no send running nothing happens, and it
// stays with its present parent.
void WorklogSender::release(QObject* keeper) {
    if (!m_sending) return;
    m_released = true;
    setParent(keeper);
}

void WorklogSender::cancelSignIn() {
    if (!m_signingIn || !m_auth) return;
    // Set before cancel(), so that signInFirst finds it whenever its wait ends, and reports a
    // cancellation rather than an expired sign-in.
    m_canceled = true;
    m_auth->cancel();
}

// A single commit uses only the first selection; with none it does nothing.
void WorklogSender::applyAtOnce(const WorklogCommit& commit) {
    if (commit.bulk) {
        m_store.commitBulk(commit.selections, commit.finish);
    } else if (!commit.selections.empty()) {
        const auto& one = commit.selections.front();
        m_store.commitSingle(one.id, one.amount, commit.mode);
    }
}

// Returns false when nothing was started: either a send is already running, or a request is
// covered by another record, in which case the error is set as well. `done` is not called then,
// nor after a later failure.
bool WorklogSender::run(std::vector<server::WorklogEntry> entries, WorklogCommit commit,
                        std::function<void()> done) {
    if (m_sending) return false;
    const core::TrackerState& state = m_store.currentState();
    // Time another send has on its way is not taken again, not even to be dropped.
    for (const auto& sel : commit.selections) {
        const core::Submission* on = core::submissionCovering(state, sel.id);
        if (!on) continue;
        m_error = QString::fromUtf8(on->uncertain ? kMaybeSentError : kOnItsWayError)
                      .arg(numberOf(state, sel.id));
        emit changed();
        return false;
    }
    m_error.reset();
    if (entries.empty() || !m_backend) {
        // Nothing goes to the server: the commit needs no record.
        applyAtOnce(commit);
        // Listeners hear of it before `done` runs, and the sender's members are not touched after
        // that.
        emit changed();
        if (done) done();
        return true;
    }
    core::Submission submission;
    // The id names the record for its whole life and goes to the server with the entries. A retry
    // keeps it and takes only a new attempt id.
    submission.id = newUuid();
    submission.attempt = newUuid();
    submission.entries = std::move(entries);
    submission.selections = std::move(commit.selections);
    submission.bulk = commit.bulk;
    submission.mode = commit.mode;
    submission.finish = commit.finish;
    submission.startedMs = m_host ? m_host->clock().nowMs() : 0;
    // Set before submit(), which runs straight away up to its first wait; from here on run() and
    // retry() refuse a second send.
    m_sending = true;
    emit changed();
    submit(std::move(submission), false, std::move(done));
    return true;
}

// Only a record with an unknown outcome can be sent again; one still on its way or already settled
// is refused. No check for covered requests is made here, since the record itself covers them.
bool WorklogSender::retry(const std::string& submissionId, std::function<void()> done) {
    if (m_sending) return false;
    const core::Submission* found = core::findSubmission(m_store.currentState(), submissionId);
    if (!found || !found->uncertain) return false;
    // A copy, because the state may change while the coroutine waits.
    core::Submission submission = *found;
    submission.attempt = newUuid();
    m_error.reset();
    m_sending = true;
    emit changed();
    submit(std::move(submission), true, std::move(done));
    return true;
}

// The common end of failed sends while the sender exists. It does not touch the record: submit()
// has to settle that first.
void WorklogSender::fail(const QString& message) {
    m_sending = false;
    m_signingIn = false;
    if (m_released) {
        // No dialog is left to show it; the time stays held for the next try.
        if (m_host) bridge::logError(*m_host, "Odeslání selhalo:", message);
        deleteLater();
        return;
    }
    m_error = message;
    emit changed();
}

// An empty optional means go on; a text means stop and show it. An empty text is also returned
// when the sender was destroyed during a wait, so the caller must check that before using the
// result. Without a configured sign-in, or outside the host, it goes on at once.
QCoro::Task<std::optional<QString>> WorklogSender::signInFirst() {
    if (!m_auth || !m_auth->isConfigured() || !m_host || !m_host->insideHost()) co_return {};
    const auto alive = m_lifetime.watch();
    // Held locally, because members cannot be read once a wait has outlived the sender.
    server::AuthService* auth = m_auth;
    if (co_await auth->trySilent()) co_return {};
    if (!alive) co_return QString();
    // Nobody is signed in: the browser opens, and the dialog says so at once.
    m_signingIn = true;
    // Forgets a cancellation from an earlier sign-in, which would otherwise give this one the
    // wrong message.
    m_canceled = false;
    emit changed();
    std::optional<QString> failure;
    std::string logged;
    try {
        co_await auth->ensureToken();
    } catch (const server::AuthError& e) {
        // The handlers may run after the sender is gone, so they write to locals and read
        // m_canceled only behind `alive`.
        logged = e.message();
        failure = e.message().empty() ? QString::fromUtf8(kFallbackError)
                                      : QString::fromStdString(e.message());
    } catch (const server::HostCommandError& e) {
        logged = std::string(e.stepName()) + ": " + e.what();
        // A host's bare error text is not written for the user.
        if (alive && m_canceled) {
            failure = QString::fromUtf8(kSignInCanceled);
        } else if (e.step() == server::SignInStep::BrowserReturn) {
            failure = QString::fromUtf8(kSignInExpired);
        } else {
            failure = QString::fromUtf8(kFallbackError);
        }
    } catch (const std::exception& e) {
        logged = e.what();
        failure = *e.what() ? QString::fromUtf8(e.what()) : QString::fromUtf8(kFallbackError);
    }
    if (!alive) co_return QString();
    m_signingIn = false;
    if (failure) {
        if (m_host) bridge::logError(*m_host, "Přihlášení před odesláním selhalo:", logged);
        // Emits nothing here: the caller passes the text to fail(), which does.
        co_return failure;
    }
    emit changed();
    co_return {};
}

// Reserves the record in the store, signs in, posts, then settles the record as accepted,
// uncertain or dropped. The arguments are taken by value because the coroutine runs on after its
// caller has returned. After each wait `alive` is checked before a member is used.
QCoro::Task<> WorklogSender::submit(core::Submission submission, bool retrying,
                                    std::function<void()> done) {
    const auto alive = m_lifetime.watch();
    // A local reference, so the record can still be settled when the sender is gone; the store
    // must outlive the coroutine.
    store::Store& store = m_store;
    const std::string id = submission.id;
    const std::string firstRequest =
        submission.selections.empty() ? std::string() : submission.selections.front().id;
    const store::Store::Reservation reservation =
        retrying ? co_await store.retrySubmission(id, submission.attempt)
                 : co_await store.beginSubmission(submission);
    if (!alive) co_return;
    if (reservation != store::Store::Reservation::Granted) {
        if (reservation == store::Store::Reservation::NoAnswer) {
            // The owner may still record it later: then it is an attempt nobody runs.
            if (!retrying) store.dropSubmission(id);
            fail(QString::fromUtf8(kNoAnswerError));
        } else {
            // Another record that is uncertain gives the "maybe sent" text. A retry's own record
            // is uncertain too and is left out by its id.
            const core::Submission* other =
                core::submissionCovering(store.currentState(), firstRequest);
            fail(QString::fromUtf8(other && other->uncertain && other->id != id ? kMaybeSentError
                                                                                : kOnItsWayError)
                     .arg(numberOf(store.currentState(), firstRequest)));
        }
        co_return;
    }

    // Whatever happens from here, the record says what became of it.
    std::optional<QString> signInFailure = co_await signInFirst();
    if (!alive) {
        // The window went before anything was posted in this attempt.
        if (retrying) {
            store.markSubmissionUncertain(id);
        } else {
            store.dropSubmission(id);
        }
        co_return;
    }
    if (signInFailure) {
        // Nothing was posted in this attempt; a retried one may still be on the server.
        if (retrying) {
            store.markSubmissionUncertain(id);
        } else {
            store.dropSubmission(id);
        }
        fail(*signInFailure);
        co_return;
    }

    // No failure: accept. A failure that is uncertain, or any failure of a retry: mark uncertain.
    // A plain failure of a first attempt: drop, so that its time can be sent again.
    std::optional<QString> failure;
    bool uncertain = false;
    try {
        // The id stays the same over all attempts, so a resend goes out under the id of the first
        // one.
        co_await m_backend->submit(submission.entries, id);
    } catch (const server::DeliveryUncertain& e) {
        uncertain = true;
        failure = QString::fromUtf8(e.what()) + QString::fromUtf8(kUncertainHint);
    } catch (const server::HostCommandError&) {
        failure = QString::fromUtf8(kFallbackError);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what()).trimmed();
        failure = message.isEmpty() ? QString::fromUtf8(kFallbackError) : message;
    } catch (...) {
        failure = QString::fromUtf8(kFallbackError);
    }
    if (!alive) {
        // The window goes away: the record still tells the next start what happened.
        if (!failure) {
            // Uses only the coroutine's own locals, as the sender no longer exists.
            store.acceptSubmission(id);
        } else if (uncertain || retrying) {
            store.markSubmissionUncertain(id);
        } else {
            store.dropSubmission(id);
        }
        co_return;
    }
    if (failure) {
        // A refusal of a retry does not prove the first attempt never arrived.
        if (uncertain || retrying) {
            store.markSubmissionUncertain(id);
        } else {
            store.dropSubmission(id);
        }
        fail(*failure);
        co_return;
    }
    // Accepted by the server: commit once, whatever happened to the dialog meanwhile.
    store.acceptSubmission(id);
    // Cleared before changed(), so that listeners already see the sender as idle; `done` comes
    // last, with the time committed.
    m_sending = false;
    emit changed();
    if (done) done();
    if (m_released) deleteLater();
}

}  // namespace stintbar::views
