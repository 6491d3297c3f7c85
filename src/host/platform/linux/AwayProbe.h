// Screen lock and sleep on Linux, heard on D-Bus: the screen savers' ActiveChanged on the session
// bus, and logind's Lock and Unlock of this session and PrepareForSleep on the system bus.
#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "host/AwayPeriod.h"

class QDBusPendingCallWatcher;

namespace stintbar::host {

class DBusAwayProbe : public QObject {
    Q_OBJECT
public:
    // Signals are taken only from the current owner of each service's well-known name, never from
    // any other client of the bus. `pid` picks the login session (this process's by default).
    DBusAwayProbe(std::shared_ptr<AwayPeriod> period, QDBusConnection sessionBus,
                  QDBusConnection systemBus, qint64 pid = -1, QObject* parent = nullptr);

    // The object path of this process's login session once logind named it; empty until then,
    // and when there is none.
    QString sessionPath() const { return m_sessionPath; }

signals:
    // logind named the session and its Lock and Unlock are heard from now on.
    void sessionFound(const QString& path);

private slots:
    void onScreenSaverActiveChanged(bool active);
    void onSessionLock();
    void onSessionUnlock();
    void onPrepareForSleep(bool start);

private:
    void listenToScreenSavers();
    void listenToLogind(qint64 pid);
    void askForSession(const QString& method, const QVariant& argument, bool lastTry);
    void onSessionAnswer(QDBusPendingCallWatcher* call, bool lastTry);

    std::shared_ptr<AwayPeriod> m_period;
    QDBusConnection m_session;
    QDBusConnection m_system;
    QString m_sessionPath;
};

}  // namespace stintbar::host
