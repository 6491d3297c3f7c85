// Opening and closing the add window.
#include "ui/views/add/AddWindowView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/bridge/Messages.h"
#include "ui/views/Theme.h"
#include "ui/views/add/AddRequestDialog.h"

namespace stintbar::views {

AddWindowView::AddWindowView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("addWindowView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    applyBaseStyle(this, Theme::named(context.settings.appliedTheme()));

    m_subscriptions.push_back(
        bridge::events::onOpenAdd(context.host, [this](const Payload&) { open(); }));
    // The system's close would destroy the window: it only hides it, as the dialog's close does.
    if (bridge::WindowHandle* window = context.host.ownWindow()) {
        m_subscriptions.push_back(window->onCloseRequested([this] {
            dismiss();
            return false;
        }));
    }
}

AddWindowView::~AddWindowView() = default;

bool AddWindowView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_open &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        dismiss();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AddWindowView::open() {
    ++m_openings;
    // Escape anywhere in the window closes it, whichever control has the keyboard. Only while
    // open: an application-wide filter sees every event of every window.
    if (!m_open) qApp->installEventFilter(this);
    m_open = true;
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    m_dialog = new AddRequestDialog(
        m_context, true, [this] { dismiss(); }, this);
    layout()->addWidget(m_dialog);
    m_dialog->show();
    bridge::commands::showAdd(m_context.host);
}

void AddWindowView::dismiss() {
    if (m_open) qApp->removeEventFilter(this);
    m_open = false;
    if (m_context.auth) m_context.auth->cancel();
    bridge::commands::hideAdd(m_context.host);
    // The dialog goes with the closing: its searches and texts do not outlive it.
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
}

}  // namespace stintbar::views
