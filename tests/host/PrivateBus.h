// A D-Bus daemon of the test's own, never the machine's bus, and fake services on it: a screen
// saver and logind, each owning its well-known name as the real ones do.
#pragma once

#include <QtTest>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>

namespace stintbar::testing {

class PrivateBus {
public:
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"), QStringLiteral("--nopidfile")});
        if (!m_daemon.waitForStarted(5000) ||
            !QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 5000))
            qFatal("dbus-daemon did not start");
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // A connection of this process to the bus under its own name (one per client).
    QDBusConnection connect(const QString& name) {
        QDBusConnection c = QDBusConnection::connectToBus(address, name);
        if (!c.isConnected()) qFatal("no connection to the private bus");
        m_connections << name;
        return c;
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_connections;
};

// logind's manager: names the session of a process, or of "auto" when the process has none.
class FakeLogind : public QDBusVirtualObject {
public:
    static constexpr const char* kSessionPath = "/org/freedesktop/login1/session/_32";
    bool processHasSession = true;
    QStringList calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        const QDBusObjectPath session(QString::fromLatin1(kSessionPath));
        const QString member = message.member();
        calls << member + QLatin1Char(' ') + message.arguments().value(0).toString();
        QDBusMessage reply;
        if (member == QLatin1String("GetSessionByPID") && !processHasSession)
            reply = message.createErrorReply(
                QStringLiteral("org.freedesktop.login1.NoSessionForPID"),
                QStringLiteral("PID does not belong to any known session"));
        else if (member == QLatin1String("GetSessionByPID") ||
                 member == QLatin1String("GetSession"))
            reply = message.createReply(QVariant::fromValue(session));
        else
            return false;
        return QDBusConnection(connection).send(reply);
    }
};

// The services' side: owns names, exports the fake logind, emits their signals.
class FakeServices {
public:
    explicit FakeServices(PrivateBus& bus) : m_bus(bus.connect(QStringLiteral("fake-services"))) {}

    void own(const QString& name) {
        if (!m_bus.registerService(name)) qFatal("cannot own %s", qPrintable(name));
    }
    void startLogind() {
        own(QStringLiteral("org.freedesktop.login1"));
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind);
    }
    // A signal sent from this connection (the owner of the services' names).
    void signal(const QString& path, const QString& interface, const QString& name,
                const QVariantList& arguments = {}) {
        send(m_bus, path, interface, name, arguments);
    }
    static void send(QDBusConnection& from, const QString& path, const QString& interface,
                     const QString& name, const QVariantList& arguments = {}) {
        QDBusMessage m = QDBusMessage::createSignal(path, interface, name);
        m.setArguments(arguments);
        if (!from.send(m)) qFatal("signal not sent");
    }

    FakeLogind logind;

private:
    QDBusConnection m_bus;
};

}  // namespace stintbar::testing
