// The idle and away time not reviewed yet on the days a send covers, shown in the send and
// finish dialogs with the review's one-click decision, so that idle time is not sent as work.
#pragma once

#include <functional>
#include <set>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/core/PendingReview.h"
#include "ui/views/Themed.h"

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class PaintedBox;

class PendingReviewNotice : public QWidget, public Themed {
    Q_OBJECT
public:
    // `days` answers the days being sent, asked on every change of the state and on refresh.
    PendingReviewNotice(store::Store& store, std::function<std::set<core::DateKey>()> days,
                        const Theme& theme, QWidget* parent = nullptr);

    void setTheme(const Theme& theme) override;
    // Reads the state and the days again (the dialog calls it when its choice of days changes).
    void refresh();

    const core::PendingOnDays& pending() const { return m_pending; }

private:
    void subtractIdle();
    void addAway();

    store::Store& m_store;
    std::function<std::set<core::DateKey>()> m_days;
    const Theme* m_theme;
    core::PendingOnDays m_pending;
    PaintedBox* m_idleBox;
    QLabel* m_idleText;
    QPushButton* m_idleApply;
    PaintedBox* m_awayBox;
    QLabel* m_awayText;
    QPushButton* m_awayApply;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
