// The finish dialog of one request: how much of its unlogged time to send, an optional note,
// and whether the request keeps running or goes to the archive. Sends through a sender of its
// own and commits with "commitSingle" once the server accepted.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/bridge/Subscription.h"
#include "ui/core/TrackerState.h"
#include "ui/views/widgets/DialogFrame.h"

class QLabel;
class QPushButton;
class QSlider;

namespace stintbar::views {
class TimeSlider;
}

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class DialogButton;
class ElidedLabel;
class NoteField;
class SubmissionNotice;
class WorklogSender;

class FinishDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;

    FinishDialog(std::string id, Mode mode, std::function<void()> onClose,
                 std::function<void(const std::string&)> onOpenCalendar, store::Store& store,
                 WorklogSender* sender, const Theme& theme, QWidget* parent = nullptr);
    ~FinishDialog() override;

    // The dialog's own sender, taken over at construction.
    WorklogSender& sender() const { return m_sender; }

    const std::string& requestId() const { return m_id; }
    // The amount the buttons would send now.
    double amountInUse() const;
    void setTheme(const Theme& theme) override;

private:
    void render();
    const core::TrackedRequest* live() const;
    void sendContinue();
    void sendFinish();

    std::string m_id;
    store::Store& m_store;
    WorklogSender& m_sender;
    std::function<void()> m_onClose;
    const Theme* m_theme;
    bool m_exists = false;
    bool m_touched = false;
    double m_amount = 0;
    bool m_rendering = false;

    QWidget* m_content = nullptr;
    ElidedLabel* m_project = nullptr;
    ElidedLabel* m_desc = nullptr;
    QPushButton* m_days = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_share = nullptr;
    QLabel* m_amountLabel = nullptr;
    TimeSlider* m_slider = nullptr;
    QLabel* m_held = nullptr;
    QLabel* m_discard = nullptr;
    DialogButton* m_reset = nullptr;
    NoteField* m_note = nullptr;
    SubmissionNotice* m_notice = nullptr;
    QLabel* m_error = nullptr;
    DialogButton* m_cancel = nullptr;
    DialogButton* m_continue = nullptr;
    DialogButton* m_finish = nullptr;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
