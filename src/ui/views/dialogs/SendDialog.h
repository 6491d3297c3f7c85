// The send dialog: every request that holds time, each with its own amount and inclusion, the
// split bar above them, one note for all, and bulk or per-row sending with "commitBulk" once
// the server accepted.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/bridge/Subscription.h"
#include "ui/core/Actions.h"
#include "ui/core/TrackerState.h"
#include "ui/views/widgets/DialogFrame.h"

class QCheckBox;
class QLabel;
class QAbstractScrollArea;
class QScrollArea;

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class DialogButton;
class NoteField;
class PendingReviewNotice;
class SendRow;
class SplitBar;
class SubmissionNotice;
class WorklogSender;

class SendDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;

    // A request's choice in the dialog.
    struct Choice {
        bool include = true;
        bool touched = false;
        double amount = 0;
    };

    SendDialog(Mode mode, std::function<void()> onClose,
               std::function<void(const std::string&)> onOpenCalendar, store::Store& store,
               WorklogSender* sender, const Theme& theme, QWidget* parent = nullptr);
    ~SendDialog() override;

    // The dialog's own sender, taken over at construction.
    WorklogSender& sender() const { return m_sender; }

    void setTheme(const Theme& theme) override;
    // The rows' choices and the amounts in use, as the buttons would send them.
    std::vector<core::CommitSelection> includedSelections() const;

private:
    friend class SendRow;
    void render();
    void rebuildRows(const std::vector<const core::TrackedRequest*>& rows);
    Choice& choice(const std::string& id) { return m_choices[id]; }
    // The rows that the footer buttons would send.
    std::vector<std::string> includedIds() const;
    void send(std::vector<core::CommitSelection> selections, bool finish, bool closeAfter);

    store::Store& m_store;
    WorklogSender& m_sender;
    std::function<void()> m_onClose;
    std::function<void(const std::string&)> m_onOpenCalendar;
    const Theme* m_theme;
    std::map<std::string, Choice> m_choices;
    std::vector<std::string> m_rowIds;
    bool m_rendering = false;

    PendingReviewNotice* m_review = nullptr;
    SplitBar* m_split = nullptr;
    QLabel* m_toSend = nullptr;
    QLabel* m_discarded = nullptr;
    NoteField* m_note = nullptr;
    QCheckBox* m_all = nullptr;
    DialogButton* m_reset = nullptr;
    QWidget* m_rowsBox = nullptr;
    std::vector<SendRow*> m_rows;
    SubmissionNotice* m_notice = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_footer = nullptr;
    QAbstractScrollArea* m_scroll = nullptr;
    QLabel* m_summary = nullptr;
    DialogButton* m_cancel = nullptr;
    DialogButton* m_continue = nullptr;
    DialogButton* m_finish = nullptr;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
