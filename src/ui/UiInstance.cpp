// Start-up of one window's user interface.
#include "ui/UiInstance.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/store/Persistence.h"
#include "ui/views/ViewRouter.h"

namespace stintbar::ui {

UiInstance::UiInstance(bridge::HostBridge& host, QObject* parent) : QObject(parent), m_host(host) {}

UiInstance::~UiInstance() = default;

void UiInstance::start() {
    // Settings first: everything after them may read them.
    m_settings = std::make_unique<settings::SettingsSync>(m_host);
    m_settings->load();
    m_settings->start();

    const auto label = m_host.windowLabel();
    const auto role = store::roleForLabel(label);
    m_backend = std::make_unique<store::PersistentStateBackend>(m_host);
    store::Store::Hooks hooks;
    hooks.recoveryNotice = [this](const store::LoadResult& r) {
        store::showRecoveryNotice(m_host, r);
    };
    hooks.idleThresholdSeconds = [this] { return m_settings->idleThresholdSeconds(); };
    m_store = std::make_unique<store::Store>(m_host, m_backend.get(), std::move(hooks));
    // The store loads in the background; the view shows the empty state until the state arrives.
    m_store->start(role);

    if (QWidget* surface = m_host.surface()) {
        m_view = views::ViewRouter::createView(label, {m_host, *m_store, *m_settings}, surface);
        auto* layout = new QVBoxLayout(surface);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
}

}  // namespace stintbar::ui
