// What the finish and send dialogs say about time on its way: the sign-in in the browser a send
// waits for, sends of other windows still waiting for the server, and submissions whose outcome
// is unknown ("možná už odesláno"), with the user's way to settle them: it arrived (commit it),
// or it did not (post the same record again, or just drop the mark).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/views/Themed.h"

class QLabel;
class QVBoxLayout;

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class WorklogSender;

class SubmissionNotice : public QWidget, public Themed {
    Q_OBJECT
public:
    // `requestId`: only the records that hold this request's time (the finish dialog); nullopt:
    // every record (the send dialog). `afterSettled` runs once a record was committed by the
    // user's word or by a resend the server accepted.
    SubmissionNotice(store::Store& store, WorklogSender& sender,
                     std::optional<std::string> requestId, std::function<void()> afterSettled,
                     const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

private:
    void render();
    QWidget* line(const QString& name, const QString& text, bool warning);

    store::Store& m_store;
    WorklogSender& m_sender;
    std::optional<std::string> m_requestId;
    std::function<void()> m_afterSettled;
    const Theme* m_theme;
    // The record whose "Nedorazilo" was pressed: it asks what to do instead.
    std::string m_confirming;
    QString m_shown;  // what the lines say now, so that a tick rebuilds nothing
    QVBoxLayout* m_lines;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
