// Opening, sizing, the calendar in place of the dialog, and closing of the dialog windows.
#include "ui/views/dialogs/DialogWindowView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/bridge/Messages.h"
#include "ui/core/Selectors.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/dialogs/DayCalendar.h"
#include "ui/views/dialogs/FinishDialog.h"
#include "ui/views/dialogs/SendDialog.h"
#include "ui/views/dialogs/WorklogSender.h"

namespace stintbar::views {

// Hosts one dialog at a time and, in its place for a while, a day calendar, inside a window that
// the host shows and hides. An opening event leads to openFinish or openSend, then to present(),
// which adopts the dialog, lets current() make it the visible child and fit() size and place the
// window, and last issues the show command. Later layout requests come back through eventFilter
// and scheduleFit() to fit(). m_placed holds the last size placed, and clearing it forces a new
// placement.
DialogWindowView::DialogWindowView(ViewContext context, WindowCommand show, WindowCommand hide,
                                   const char* objectName, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_show(show),
      m_hide(hide),
      m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QString::fromLatin1(objectName));
    applyBaseStyle(this, *m_theme);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        // The stored theme changes along with the open widgets, because dialogs and calendars
        // created later are built from it.
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        retheme(this, *m_theme);
    }));
}

// Qt ignores the removal of a filter that is not installed, so this needs no look at
// m_watchingEscape.
DialogWindowView::~DialogWindowView() {
    qApp->removeEventFilter(this);
}

QSize DialogWindowView::sizeHint() const {
    // Closed: nothing to show, one pixel wide.
    if (!m_dialog) return {1, 1};
    return QWidget::sizeHint();
}

bool DialogWindowView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_dialog) {
        // The filter sits on the application, so the key may be on its way to a QWindow or to a
        // widget of another window; both pass through untouched. Returning true keeps the key from
        // the focused widget. With the calendar open, Escape closes the dialog as well.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == window()) {
            closeAll();
            return true;
        }
    }
    // While the application filter is on, one request can arrive here twice, once through it and
    // once through the child's own filter; scheduleFit() folds them into one.
    if ((watched == m_dialog || watched == m_calendar) && event->type() == QEvent::LayoutRequest)
        scheduleFit();
    return QWidget::eventFilter(watched, event);
}

void DialogWindowView::present(DialogFrame* dialog) {
    // Escape anywhere in the window closes it; a submission still completes in the background.
    // Watched only while open: an application-wide filter sees every event of every window.
    if (!m_watchingEscape) qApp->installEventFilter(this);
    m_watchingEscape = true;
    closeCalendar();
    // A kept dialog comes in as the same pointer and must be neither deleted nor added again. A
    // replaced one is deleted from the event loop, so a handler of its own that is still running
    // can return.
    if (dialog != m_dialog) {
        if (m_dialog) m_dialog->deleteLater();
        m_dialog = dialog;
        layout()->addWidget(dialog);
        dialog->installEventFilter(this);
    }
    current(m_dialog);
    m_show(m_context.host);
}

WorklogSender* DialogWindowView::newSender() {
    // The sender has no owner until a dialog adopts it, as FinishDialog does with setParent, so
    // create one only for a dialog that is built at once.
    return new WorklogSender(m_context.store, m_context.backend, m_context.auth, &m_context.host,
                             nullptr);
}

void DialogWindowView::openCalendar(const std::string& id) {
    closeCalendar();
    auto* calendar = new DayCalendar(
        id, DialogFrame::Mode::Window,
        [this] {
            // The calendar goes first: fit(), called from current(), measures the calendar for as
            // long as m_calendar is set.
            closeCalendar();
            current(m_dialog);
            m_show(m_context.host);
        },
        m_context.host.clock().today(), *m_theme, this);
    calendar->bindToStore(m_context.store, m_context.host.clock());
    m_calendar = calendar;
    layout()->addWidget(calendar);
    calendar->installEventFilter(this);
    current(calendar);
    m_show(m_context.host);
}

void DialogWindowView::closeCalendar() {
    if (!m_calendar) return;
    // Deletion waits for the event loop, so the calendar is hidden now and the pointer cleared by
    // hand; a QPointer would become null only once the object is destroyed.
    m_calendar->hide();
    m_calendar->deleteLater();
    m_calendar = nullptr;
}

void DialogWindowView::closeAll() {
    closeCalendar();
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    m_placed = {};
    if (m_watchingEscape) qApp->removeEventFilter(this);
    m_watchingEscape = false;
    m_hide(m_context.host);
}

void DialogWindowView::current(QWidget* shown) {
    // The dialog stays alive but hidden while the calendar shows, so its choices survive.
    if (m_dialog) m_dialog->setVisible(shown == m_dialog);
    if (m_calendar) m_calendar->setVisible(shown == m_calendar);
    // A default QSize is -1 by -1, which fit() cannot compute, so the call below places the window
    // even when the new content is as large as the old.
    m_placed = {};
    fit();
}

void DialogWindowView::scheduleFit() {
    // Several requests in one turn of the event loop give one fit. The flag is cleared before
    // fit() runs, so a request raised by the fit itself schedules another.
    if (m_fitPending) return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        fit();
    });
}

void DialogWindowView::fit() {
    QWidget* shown = m_calendar ? static_cast<QWidget*>(m_calendar.data()) : m_dialog.data();
    if (!shown) return;
    // A hint of 430 by 700 with a minimum width of 470 and a maximum height of 640 gives 470 by
    // 640. The height limit is applied last and wins over the minimum hint.
    QSize size = shown->sizeHint().expandedTo(shown->minimumSizeHint());
    size.setWidth(std::max(size.width(), shown->minimumWidth()));
    size.setHeight(std::min(size.height(), shown->maximumHeight()));
    // A layout request that leaves the size unchanged ends here, without placing the window again.
    if (size == m_placed) return;
    m_placed = size;
    placement::placeCentered(m_context.host, m_context.settings.currentSettings(), QSizeF(size));
}

FinishWindowView::FinishWindowView(ViewContext context, QWidget* parent)
    : DialogWindowView(context, bridge::commands::showFinish, bridge::commands::hideFinish,
                       "finishWindowView", parent) {
    m_subscriptions.push_back(
        bridge::events::onOpenFinish(context.host, [this](const Payload& payload) {
            const auto& args = payload.json();
            if (args.is_object() && args.contains("id") && args["id"].is_string())
                openFinish(args["id"].get<std::string>());
        }));
}

void FinishWindowView::openFinish(const std::string& id) {
    // A request that is gone (finished or removed elsewhere meanwhile) has nothing to show:
    // the window stays as it is.
    if (!core::findRequest(m_context.store.currentState(), id)) return;
    // The same request keeps its dialog and the choices made in it.
    auto* shown = qobject_cast<FinishDialog*>(dialog());
    // The cast gives null when no dialog is open, and a new one is built. Presenting the kept
    // dialog still closes its calendar and shows the window. A different id replaces the dialog
    // and drops the choices made in it.
    if (shown && shown->requestId() == id) {
        present(shown);
        return;
    }
    present(new FinishDialog(
        id, DialogFrame::Mode::Window, [this] { closeAll(); },
        [this](const std::string& request) { openCalendar(request); }, m_context.store, newSender(),
        theme(), this));
}

SendWindowView::SendWindowView(ViewContext context, QWidget* parent)
    : DialogWindowView(context, bridge::commands::showSend, bridge::commands::hideSend,
                       "sendWindowView", parent) {
    m_subscriptions.push_back(
        bridge::events::onOpenSend(context.host, [this](const Payload&) { openSend(); }));
}

// Unlike openFinish, this does not look at the open dialog: present() receives a new pointer and
// discards the one before.
void SendWindowView::openSend() {
    // Every opening starts fresh: all rows included, untouched, no note.
    present(new SendDialog(
        DialogFrame::Mode::Window, [this] { closeAll(); },
        [this](const std::string& request) { openCalendar(request); }, m_context.store, newSender(),
        theme(), this));
}

}  // namespace stintbar::views
