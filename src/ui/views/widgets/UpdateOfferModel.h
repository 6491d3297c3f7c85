// The update offer of a view: checked when the view starts and, where the view asks for it, again
// at an interval; installed or dismissed by the user.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/server/AuthService.h"
#include "ui/update/UpdateCheck.h"

namespace stintbar::views {

class UpdateOfferModel : public QObject {
    Q_OBJECT
public:
    using Check = std::function<QCoro::Task<std::optional<update::UpdateOffer>>()>;

    // checkForUpdate through the window's updater, authorised by a silent sign-in of `auth`.
    static Check checkWith(bridge::HostBridge& host, server::AuthService* auth);

    // Checks once at once, then every `interval` when one is given.
    UpdateOfferModel(bridge::HostBridge& host, Check check,
                     std::optional<std::chrono::milliseconds> interval, QObject* parent = nullptr);
    ~UpdateOfferModel() override;

    const std::optional<update::UpdateOffer>& update() const { return m_update; }
    // The time between checks; nothing for a model that checks only once.
    std::optional<std::chrono::milliseconds> interval() const { return m_interval; }
    bool busy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }

    // Installs the offered update, which restarts the program; a failure stays on the offer as
    // its error. Ignored without an offer, for one the package manager installs, or while
    // installing.
    QCoro::Task<> apply();
    // Forgets the offer and its error until a later check finds the update again; an offer the
    // package manager installs does not come back for the same version.
    void dismiss();

signals:
    void changed();

private:
    QCoro::Task<> runCheck();

    bridge::HostBridge& m_host;
    Check m_check;
    std::optional<std::chrono::milliseconds> m_interval;
    QTimer m_timer;
    std::optional<update::UpdateOffer> m_update;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<std::string> m_dismissedPackageVersion;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
