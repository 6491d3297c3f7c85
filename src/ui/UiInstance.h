// The user interface of one window: settings, role, store and view, started in that order.
#pragma once

#include <memory>

#include <QObject>

#include "ui/bridge/HostBridge.h"
#include "ui/integration/DeepLink.h"
#include "ui/server/ApiClient.h"
#include "ui/server/AuthConfig.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"
#include "ui/server/NameRefresh.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/StateBackend.h"
#include "ui/store/Store.h"

namespace stintbar::ui {

class UiInstance : public QObject {
    Q_OBJECT
public:
    // `config` is the server and sign-in configuration; the program passes its build settings.
    explicit UiInstance(bridge::HostBridge& host,
                        server::AuthConfig config = server::AuthConfig::fromBuildSettings(),
                        QObject* parent = nullptr);
    ~UiInstance() override;

    void start();

    bridge::HostBridge& host() { return m_host; }
    store::Store& store() { return *m_store; }
    settings::SettingsSync& settings() { return *m_settings; }
    server::AuthService& auth() { return *m_auth; }
    server::Backend& backend() { return *m_backend; }
    server::NameRefresh& names() { return *m_names; }
    QWidget* view() const { return m_view; }
    // The owner's link intake, once the store has started; null elsewhere.
    integration::DeepLinkIntake* deepLinks() const { return m_deepLinks.get(); }

private:
    QCoro::Task<> startDeepLinks(QCoro::Task<> storeStarted);

    bridge::HostBridge& m_host;
    server::AuthConfig m_config;
    // Declared in the order they depend on each other, so they are destroyed the other way round.
    std::unique_ptr<settings::SettingsSync> m_settings;
    std::unique_ptr<store::StateBackend> m_states;
    std::unique_ptr<server::AuthService> m_auth;
    std::unique_ptr<server::ApiClient> m_api;
    std::unique_ptr<server::Backend> m_backend;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<server::NameRefresh> m_names;
    QWidget* m_view = nullptr;
    std::unique_ptr<integration::DeepLinkIntake> m_deepLinks;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace stintbar::ui
