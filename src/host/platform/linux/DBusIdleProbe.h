// Input idleness from a desktop's service on the session bus: GNOME's and Cinnamon's idle monitor
// (GetIdletime) or the freedesktop screen saver of KDE Plasma and others (GetSessionIdleTime),
// each answering milliseconds since the last input the compositor saw.
#pragma once

#include <QDBusConnection>
#include <QString>

#include "host/PresenceMonitor.h"

namespace stintbar::host {

struct DBusIdleService {
    QString service;
    QString path;
    QString interface;
    QString method;

    static DBusIdleService mutter();
    static DBusIdleService muffin();
    static DBusIdleService screenSaver();
};

class DBusIdleProbe final : public IdleProbe {
public:
    // Rounds in a row without an answer after which the service counts as gone.
    static constexpr int kMaxSilentRounds = 3;
    // How long one round waits for the answer: the report goes on every second.
    static constexpr int kAnswerTimeoutMs = 700;

    // The calls go to the current owner of the service's name only; a service that is not
    // running is not started for them.
    DBusIdleProbe(DBusIdleService service, QDBusConnection bus);

    std::optional<std::uint64_t> idleSeconds() override;
    std::string lostReason() const override { return m_lostReason; }

private:
    DBusIdleService m_service;
    QDBusConnection m_bus;
    int m_silentRounds = 0;
    std::string m_lostReason;
};

}  // namespace stintbar::host
