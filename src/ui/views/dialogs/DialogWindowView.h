// The finish and send windows: hidden and empty until their window event opens a dialog; the
// window is then sized to the dialog (or to the day calendar that replaces it for a while) and
// centred, and closing drops both and hides the window. Each opened dialog sends through a
// sender of its own, which outlives the dialog while its submission runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "ui/views/ViewContext.h"
#include "ui/views/dialogs/DayCalendar.h"
#include "ui/views/dialogs/WorklogSender.h"
#include "ui/views/widgets/DialogFrame.h"

namespace stintbar::views {

class DialogWindowView : public QWidget {
    Q_OBJECT
public:
    ~DialogWindowView() override;

    // The dialog and the calendar as they are now (null when not open).
    DialogFrame* dialog() const { return m_dialog; }
    DayCalendar* calendar() const { return m_calendar; }
    // Closes the calendar and the dialog and hides the window.
    void closeAll();
    QSize sizeHint() const override;

protected:
    // The host commands that show and hide this window (bridge::commands).
    using WindowCommand = void (*)(bridge::HostBridge&);
    DialogWindowView(ViewContext context, WindowCommand show, WindowCommand hide,
                     const char* objectName, QWidget* parent);
    // Shows `dialog` (fresh or kept), closing any calendar; centres and shows the window.
    void present(DialogFrame* dialog);
    void openCalendar(const std::string& id);
    // A fresh sender for a dialog about to open; the dialog takes it over.
    WorklogSender* newSender();
    const Theme& theme() const { return *m_theme; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    ViewContext m_context;
    std::vector<bridge::Subscription> m_subscriptions;

private:
    void closeCalendar();
    void current(QWidget* shown);
    void scheduleFit();
    void fit();

    WindowCommand m_show;
    WindowCommand m_hide;
    const Theme* m_theme;
    QPointer<DialogFrame> m_dialog;
    QPointer<DayCalendar> m_calendar;
    QSize m_placed;
    bool m_fitPending = false;
    bool m_watchingEscape = false;
};

class FinishWindowView : public DialogWindowView {
    Q_OBJECT
public:
    explicit FinishWindowView(ViewContext context, QWidget* parent = nullptr);
    // What "open-finish" does.
    void openFinish(const std::string& id);
};

class SendWindowView : public DialogWindowView {
    Q_OBJECT
public:
    explicit SendWindowView(ViewContext context, QWidget* parent = nullptr);
    // What "open-send" does.
    void openSend();
};

}  // namespace stintbar::views
