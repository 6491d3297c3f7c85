// The D-Bus away probe: which services it hears, and how their signals open and close a period.
#include "host/platform/linux/AwayProbe.h"

#include <unistd.h>

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include "host/log/Log.h"

namespace stintbar::host {

namespace {
Q_LOGGING_CATEGORY(lcAway, log::kAppTarget)

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");

// The screen savers that announce their lock screen with ActiveChanged(bool): the freedesktop
// name (KDE and others) and the desktops that use a name of their own. Each is heard on any
// object path, but only from the process that owns the name.
const char* const kScreenSavers[] = {
    "org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver", "org.mate.ScreenSaver",
    "org.cinnamon.ScreenSaver",    "org.xfce.ScreenSaver",
};
}  // namespace

std::unique_ptr<QObject> makeAwayProbe(std::shared_ptr<AwayPeriod> period) {
    return std::make_unique<DBusAwayProbe>(std::move(period), QDBusConnection::sessionBus(),
                                           QDBusConnection::systemBus());
}

DBusAwayProbe::DBusAwayProbe(std::shared_ptr<AwayPeriod> period, QDBusConnection sessionBus,
                             QDBusConnection systemBus, qint64 pid, QObject* parent)
    : QObject(parent), m_period(std::move(period)), m_session(sessionBus), m_system(systemBus) {
    listenToScreenSavers();
    listenToLogind(pid < 0 ? static_cast<qint64>(::getpid()) : pid);
}

void DBusAwayProbe::listenToScreenSavers() {
    if (!m_session.isConnected()) {
        qCWarning(lcAway, "presence: no D-Bus session bus; the screen savers' lock is not heard");
        return;
    }
    for (const char* name : kScreenSavers) {
        const QString service = QString::fromLatin1(name);
        m_session.connect(service, QString(), service, QStringLiteral("ActiveChanged"), this,
                          SLOT(onScreenSaverActiveChanged(bool)));
    }
}

void DBusAwayProbe::listenToLogind(qint64 pid) {
    if (!m_system.isConnected()) {
        qCWarning(lcAway,
                  "presence: no D-Bus system bus; session lock and sleep are not heard "
                  "from logind");
        return;
    }
    m_system.connect(kLogind, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(onPrepareForSleep(bool)));
    // Lock and Unlock are signals of the session's own object: ask logind which one is ours.
    // The answer comes later; the event loop does not wait for it.
    askForSession(QStringLiteral("GetSessionByPID"), QVariant::fromValue(static_cast<quint32>(pid)),
                  false);
}

void DBusAwayProbe::askForSession(const QString& method, const QVariant& argument, bool lastTry) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager, method);
    call << argument;
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, lastTry](QDBusPendingCallWatcher* w) { onSessionAnswer(w, lastTry); });
}

void DBusAwayProbe::onSessionAnswer(QDBusPendingCallWatcher* call, bool lastTry) {
    call->deleteLater();
    QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        // A program started outside the login session (by a service manager, for example)
        // belongs to none; "auto" is the user's graphical session then.
        if (!lastTry)
            return askForSession(QStringLiteral("GetSession"), QStringLiteral("auto"), true);
        qCWarning(lcAway).noquote()
            << QStringLiteral(
                   "presence: logind names no session of this program (%1); its lock "
                   "is heard from the screen saver only")
                   .arg(reply.error().message());
        return;
    }
    m_sessionPath = reply.value().path();
    m_system.connect(kLogind, m_sessionPath, kLogindSession, QStringLiteral("Lock"), this,
                     SLOT(onSessionLock()));
    m_system.connect(kLogind, m_sessionPath, kLogindSession, QStringLiteral("Unlock"), this,
                     SLOT(onSessionUnlock()));
    emit sessionFound(m_sessionPath);
}

// The lock has one state, whoever reports it: desktops that lock on logind's request often end
// the lock with their screen saver's ActiveChanged(false) and no Unlock, and the other way round.
// Either end of the lock ends it, so that no lock outlives the lock screen.
void DBusAwayProbe::onScreenSaverActiveChanged(bool active) {
    if (active)
        m_period->begin(AwayPeriod::Cause::Locked);
    else
        m_period->end(AwayPeriod::Cause::Locked);
}

void DBusAwayProbe::onSessionLock() {
    m_period->begin(AwayPeriod::Cause::Locked);
}

void DBusAwayProbe::onSessionUnlock() {
    m_period->end(AwayPeriod::Cause::Locked);
}

void DBusAwayProbe::onPrepareForSleep(bool start) {
    if (start)
        m_period->begin(AwayPeriod::Cause::Asleep);
    else
        m_period->end(AwayPeriod::Cause::Asleep);
}

}  // namespace stintbar::host
