// Start-up of one window's user interface.
#include "ui/UiInstance.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/settings/AppSettings.h"
#include "ui/store/Persistence.h"
#include "ui/views/ViewRouter.h"

namespace stintbar::ui {

UiInstance::UiInstance(bridge::HostBridge& host, server::AuthConfig config, QObject* parent)
    : QObject(parent), m_host(host), m_config(std::move(config)) {}

UiInstance::~UiInstance() = default;

void UiInstance::start(ViewTiming timing) {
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

    m_label = m_host.windowLabel();
    const auto role = store::roleForLabel(m_label);
    store::Store::Hooks hooks;
    hooks.recoveryNotice = [this](const store::LoadResult& r) {
        store::showRecoveryNotice(m_host, r);
    };
    hooks.idleThresholdSeconds = [this] { return m_settings->idleThresholdSeconds(); };
    hooks.refreshNames = [this](const std::string& scope) {
        if (m_names) m_names->refreshNamesNow(scope);
    };
    hooks.nothingStored = [this] { welcomeFirstStart(); };
    m_store = std::make_unique<store::Store>(m_host, m_backend.get(), std::move(hooks));
    m_names = std::make_unique<server::NameRefresh>(m_host, *m_store, *m_backend, *m_auth);
    // The store loads in the background; the view shows the empty state until the state arrives.
    QCoro::Task<> storeStarted = m_store->start(role);
    // The hourly check runs from start, also in a window whose view is built only when shown.
    if (views::ViewRouter::checksForUpdatesHourly(m_label))
        m_updates = std::make_unique<views::UpdateOfferModel>(
            m_host, views::UpdateOfferModel::checkWith(m_host, m_auth.get()),
            update::kUpdateCheckInterval);

    using BuildTime = views::ViewRouter::BuildTime;
    if (timing == ViewTiming::Now || views::ViewRouter::buildTime(m_label) == BuildTime::AtStart) {
        buildView();
    } else if (QWidget* surface = m_host.surface()) {
        // A window shown before its time builds its view on the way, before its first paint.
        surface->installEventFilter(this);
        m_standIn = views::ViewRouter::standIn(m_label, viewContext());
    }
    // Links into the program are the owner's, inside the desktop host, on the loaded state.
    if (role == store::StoreRole::Owner && m_host.insideHost())
        startDeepLinks(std::move(storeStarted));
}

void UiInstance::welcomeFirstStart() {
    if (!m_host.insideHost()) return;
    // No state anywhere is not enough: settings or the main window's place also tell of an
    // earlier start (its state may have been removed by hand).
    try {
        for (const char* key : {settings::kSettingsKey, placement::kMainGeometryKey}) {
            if (m_host.storage().get(key)) return;
        }
    } catch (const std::exception&) {
        return;
    }
    // The first start: the panel opens once by itself, where its empty list says how it comes
    // back and how a request is added. It hides once the pointer has been on it and left.
    bridge::commands::showPanel(m_host);
}

void UiInstance::buildAfterFirstPaint() {
    if (views::ViewRouter::buildTime(m_label) == views::ViewRouter::BuildTime::AfterFirstPaint)
        buildView();
}

void UiInstance::buildView() {
    QWidget* surface = m_host.surface();
    if (m_view || !surface || !m_store) return;
    surface->removeEventFilter(this);
    m_standIn.reset();
    m_view = views::ViewRouter::createView(m_label, viewContext(), surface);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    if (surface->isVisible()) {
        // Built while the window is being shown: in place for its first paint, not a turn later.
        layout->activate();
        m_view->show();
    }
}

views::ViewContext UiInstance::viewContext() {
    return {m_host,          *m_store,      *m_settings,    m_auth.get(),
            m_backend.get(), m_names.get(), m_updates.get()};
}

bool UiInstance::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched == m_host.surface()) buildView();
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> UiInstance::startDeepLinks(QCoro::Task<> storeStarted) {
    const auto alive = m_lifetime.watch();
    co_await std::move(storeStarted);
    if (!alive) co_return;
    m_deepLinks = std::make_unique<links::DeepLinkIntake>(
        m_host,
        [this](std::string text) {
            return links::resolveByNumber(std::move(text), m_auth.get(), *m_backend);
        },
        [this](const std::vector<server::SubRequirement>& found) {
            links::activateFound(*m_store, found);
        });
    m_deepLinks->start(m_host.deepLinks());
}

}  // namespace stintbar::ui
