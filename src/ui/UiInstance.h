// The user interface of one window: settings, role, store and view, started in that order.
#pragma once

#include <memory>

#include <QObject>

#include "ui/bridge/HostBridge.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/StateBackend.h"
#include "ui/store/Store.h"

namespace stintbar::ui {

class UiInstance : public QObject {
    Q_OBJECT
public:
    explicit UiInstance(bridge::HostBridge& host, QObject* parent = nullptr);
    ~UiInstance() override;

    void start();

    bridge::HostBridge& host() { return m_host; }
    store::Store& store() { return *m_store; }
    settings::SettingsSync& settings() { return *m_settings; }
    QWidget* view() const { return m_view; }

private:
    bridge::HostBridge& m_host;
    std::unique_ptr<settings::SettingsSync> m_settings;
    std::unique_ptr<store::StateBackend> m_backend;
    std::unique_ptr<store::Store> m_store;
    QWidget* m_view = nullptr;
};

}  // namespace stintbar::ui
