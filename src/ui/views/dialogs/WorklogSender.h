// Sends worklogs for one dialog: the entries go to the backend first, and only once the server
// accepted them is the local change (the commit action) applied. Every opened dialog has a
// sender of its own, so a submission still running for a closed dialog never shows in the next
// one; that sender outlives its dialog until the submission is over.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/server/Backend.h"

namespace stintbar::views {

// The request numbers whose time the senders of one window have on its way to the server, a
// number once for each sender that has it. Each window view keeps one for all its senders.
using TimeOnItsWay = std::multiset<std::string>;

class WorklogSender : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFallbackError = "Odeslání selhalo.";
    // %1 is the request number.
    static constexpr const char* kOnItsWayError =
        "Čas požadavku %1 se ještě odesílá. Počkej prosím, až odeslání skončí.";

    // `backend` null: nothing is submitted, the change is applied at once. `host` (may be null)
    // takes the failure of a submission whose dialog has closed, into the log. `onItsWay` is the
    // window's list (null: the sender keeps one of its own).
    WorklogSender(server::Backend* backend, bridge::HostBridge* host,
                  std::shared_ptr<TimeOnItsWay> onItsWay, QObject* parent);
    ~WorklogSender() override;

    bool sending() const { return m_sending; }
    const std::optional<QString>& error() const { return m_error; }
    void clearError();

    // Submits the entries, then calls apply and done. A call while a submission runs does
    // nothing and answers false. On failure the error is kept and neither apply nor done runs.
    // Nor does a call with time of a request that another sender of the window is still sending
    // (its dialog closed while sending and opened again): it answers false with kOnItsWayError
    // as the error, so that the server never gets that time twice.
    bool run(std::vector<server::WorklogEntry> entries, std::function<void()> apply,
             std::function<void()> done);

    // Its dialog is being destroyed. An idle sender goes with it. A running submission still
    // completes under `keeper` (the window view; may be null): on success it commits once, a
    // failure goes to the log only (nothing is committed, the time stays held); then the sender
    // deletes itself.
    void release(QObject* keeper);

signals:
    // `sending` or `error` changed.
    void changed();

private:
    QCoro::Task<> submit(std::vector<server::WorklogEntry> entries, std::function<void()> apply,
                         std::function<void()> done);
    // Takes the numbers of the entries off the list of those on their way.
    void settle();

    server::Backend* m_backend;
    bridge::HostBridge* m_host;
    bool m_released = false;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::shared_ptr<TimeOnItsWay> m_windowOnItsWay;
    // The request numbers this sender has on their way to the server.
    std::vector<std::string> m_onTheirWay;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace stintbar::views
