// Start-up of one window's user interface.
#include "ui/UiInstance.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/store/Persistence.h"
#include "ui/views/ViewRouter.h"

namespace stintbar::ui {

UiInstance::UiInstance(bridge::HostBridge& host, server::AuthConfig config, QObject* parent)
    : QObject(parent), m_host(host), m_config(std::move(config)) {}

UiInstance::~UiInstance() {
    *m_alive = false;
}

void UiInstance::start() {
    // Settings first: everything after them may read them.
    m_settings = std::make_unique<settings::SettingsSync>(m_host);
    m_settings->load();
    m_settings->start();

    // One sign-in and one backend per window; windows share no session. Both backends load and
    // save through the three copies of the state.
    m_states = std::make_unique<store::PersistentStateBackend>(m_host);
    m_auth = std::make_unique<server::AuthService>(m_host, m_config);
    m_api = std::make_unique<server::ApiClient>(m_config.apiBaseUrl, m_auth.get());
    m_backend = server::makeBackend(m_host, *m_api, m_states.get());

    const auto label = m_host.windowLabel();
    const auto role = store::roleForLabel(label);
    store::Store::Hooks hooks;
    hooks.recoveryNotice = [this](const store::LoadResult& r) {
        store::showRecoveryNotice(m_host, r);
    };
    hooks.idleThresholdSeconds = [this] { return m_settings->idleThresholdSeconds(); };
    hooks.refreshNames = [this](const std::string& scope) {
        if (m_names) m_names->refreshNamesNow(scope);
    };
    m_store = std::make_unique<store::Store>(m_host, m_backend.get(), std::move(hooks));
    m_names = std::make_unique<server::NameRefresh>(m_host, *m_store, *m_backend, *m_auth);
    // The store loads in the background; the view shows the empty state until the state arrives.
    QCoro::Task<> storeStarted = m_store->start(role);

    if (QWidget* surface = m_host.surface()) {
        m_view = views::ViewRouter::createView(
            label, {m_host, *m_store, *m_settings, m_auth.get(), m_backend.get(), m_names.get()},
            surface);
        auto* layout = new QVBoxLayout(surface);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
    // Links into the program are the owner's, inside the desktop host, on the loaded state.
    if (role == store::StoreRole::Owner && m_host.insideHost())
        startDeepLinks(std::move(storeStarted));
}

QCoro::Task<> UiInstance::startDeepLinks(QCoro::Task<> storeStarted) {
    auto alive = m_alive;
    co_await std::move(storeStarted);
    if (!*alive) co_return;
    m_deepLinks = std::make_unique<integration::DeepLinkIntake>(m_host, [this](std::string text) {
        return integration::activateByNumber(std::move(text), m_auth.get(), *m_backend, *m_store);
    });
    m_deepLinks->start(m_host.deepLinks());
}

}  // namespace stintbar::ui
