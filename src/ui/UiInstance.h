// The user interface of one window: settings, role, store and view, started in that order.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/links/DeepLink.h"
#include "ui/server/ApiClient.h"
#include "ui/server/AuthConfig.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"
#include "ui/server/NameRefresh.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/StateBackend.h"
#include "ui/store/Store.h"
#include "ui/views/ViewContext.h"
#include "ui/views/widgets/UpdateOfferModel.h"

namespace stintbar::ui {

class UiInstance : public QObject {
    Q_OBJECT
public:
    // `config` is the server and sign-in configuration; the program passes its build settings.
    explicit UiInstance(bridge::HostBridge& host,
                        server::AuthConfig config = server::AuthConfig::fromBuildSettings(),
                        QObject* parent = nullptr);
    ~UiInstance() override;

    // Now builds the view at once (what tests and the preview want). Later builds it at the time
    // the view router gives its window: at start, on buildAfterFirstPaint, or when the window is
    // first shown, whichever comes first.
    enum class ViewTiming { Now, Later };
    void start(ViewTiming timing = ViewTiming::Now);
    // Builds the view now if it is one built after the first paint and is not built yet.
    void buildAfterFirstPaint();

    bridge::HostBridge& host() { return m_host; }
    store::Store& store() { return *m_store; }
    settings::SettingsSync& settings() { return *m_settings; }
    server::AuthService& auth() { return *m_auth; }
    server::Backend& backend() { return *m_backend; }
    server::NameRefresh& names() { return *m_names; }
    // The window's hourly update offer (the panel, the main window); null elsewhere.
    views::UpdateOfferModel* updates() const { return m_updates.get(); }
    // Null until built.
    QWidget* view() const { return m_view; }
    // The owner's link intake, once the store has started; null elsewhere.
    links::DeepLinkIntake* deepLinks() const { return m_deepLinks.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> startDeepLinks(QCoro::Task<> storeStarted);
    void buildView();
    views::ViewContext viewContext();
    // The owner found nothing stored: on a first start the panel opens by itself.
    void welcomeFirstStart();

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
    std::unique_ptr<views::UpdateOfferModel> m_updates;
    std::optional<std::string> m_label;
    QWidget* m_view = nullptr;
    // While the view is not built: what its window still does.
    std::unique_ptr<QObject> m_standIn;
    std::unique_ptr<links::DeepLinkIntake> m_deepLinks;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::ui
