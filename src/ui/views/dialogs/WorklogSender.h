// Sends worklogs for a dialog: the entries go to the backend first, and only once the server
// accepted them is the local change (the commit action) applied. It belongs to the window view,
// not to a dialog, so a submission finishes and commits even when its dialog was closed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include "ui/core/Actions.h"
#include "ui/core/TrackerState.h"
#include "ui/server/Backend.h"

namespace stintbar::views {

class WorklogSender : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFallbackError = "Odeslání selhalo.";

    // `backend` null: nothing is submitted, the change is applied at once.
    explicit WorklogSender(server::Backend* backend, QObject* parent = nullptr);
    ~WorklogSender() override;

    bool sending() const { return m_sending; }
    const std::optional<QString>& error() const { return m_error; }
    void clearError();

    // Submits the entries, then calls apply and done. A call while a submission runs does
    // nothing and answers false. On failure the error is kept and neither apply nor done runs.
    bool run(std::vector<server::WorklogEntry> entries, std::function<void()> apply,
             std::function<void()> done);

signals:
    // `sending` or `error` changed.
    void changed();

private:
    QCoro::Task<> submit(std::vector<server::WorklogEntry> entries, std::function<void()> apply,
                         std::function<void()> done);

    server::Backend* m_backend;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The worklog entries of a commit: for each selection whose request still exists, the amount
// (limited to 0 … held) split over the request's days; only amounts above 0 become entries.
std::vector<server::WorklogEntry> buildEntries(const core::TrackerState& state,
                                               const std::vector<core::CommitSelection>& selections,
                                               const std::string& note);

// The amount a dialog sends for a request: its chosen amount when touched, else all it holds,
// never more than it holds now.
double amountInUse(double held, bool touched, double amount);

}  // namespace stintbar::views
