// A real secret store for tests: a private session bus of our own (nothing on it starts on
// demand) with gnome-keyring-daemon on it, its login keyring unlocked with a test password, all
// under a fresh home folder. The test process is pointed at that bus and home before anything in
// it talks to a bus; the daemons end with the test, even when it crashes.
#pragma once

#include <sys/prctl.h>

#include <csignal>
#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace stintbar::testing {

class PrivateKeyring {
public:
    // Prepares the home folder and the bus; call before the first secret-store call.
    PrivateKeyring() {
        const QString home = m_home.path();
        const QString runtime = home + "/run";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
        qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
        qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        // No display: neither a bus nor an unlock prompt is started behind the test's back.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");

        const QString config = home + "/bus.conf";
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=" +
            runtime.toUtf8() +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        f.close();
        start(m_bus, "dbus-daemon", {"--config-file=" + config, "--print-address=1", "--nofork"});
        if (!m_bus.waitForReadyRead(5000)) return;
        const QByteArray address = m_bus.readLine().trimmed();
        if (address.isEmpty()) return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_busReady = true;
    }

    ~PrivateKeyring() {
        stopKeyring();
        m_bus.terminate();
        m_bus.waitForFinished(3000);
    }

    bool busReady() const { return m_busReady; }
    QString home() const { return m_home.path(); }

    // Starts the keyring daemon, unlocked, and waits until it serves the Secret Service.
    bool startKeyring() {
        if (!m_busReady) return false;
        start(m_keyring, "gnome-keyring-daemon",
              {"--foreground", "--unlock", "--components=secrets"});
        m_keyring.write("test-keyring-password");
        m_keyring.closeWriteChannel();
        return QTest::qWaitFor([] { return serviceOnBus(); }, 10000);
    }

    // Locks the login keyring, as the desktop does after a while or on a lock of the session.
    // With no display, its unlock prompt can never be answered.
    static bool lockKeyring() {
        QProcess p;
        p.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                              "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                              "array:objpath:/org/freedesktop/secrets/collection/login"});
        p.waitForFinished(5000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Ends the daemon: from now on no store answers on the bus.
    void stopKeyring() {
        if (m_keyring.state() == QProcess::NotRunning) return;
        m_keyring.terminate();
        m_keyring.waitForFinished(3000);
        [[maybe_unused]] const bool gone = QTest::qWaitFor([] { return !serviceOnBus(); }, 5000);
    }

    // The entry as another program sees it: QtKeychain files the key as "user" and the service
    // as "server". Empty when there is none.
    static QByteArray lookup(const QString& service, const QString& key) {
        QProcess p;
        p.start("secret-tool", {"lookup", "server", service, "user", key});
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }

private:
    static void start(QProcess& p, const QString& program, const QStringList& args) {
        p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program, args);
        p.waitForStarted(5000);
    }

    static bool serviceOnBus() {
        QProcess p;
        p.start("dbus-send",
                {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
        p.waitForFinished(3000);
        return p.readAllStandardOutput().contains("boolean true");
    }

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    bool m_busReady = false;
};

// Whether any file below `folder` holds `needle` (as a grep over the home folder would find it).
inline QStringList filesHolding(const QString& folder, const QByteArray& needle) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) found << path;
    }
    return found;
}

}  // namespace stintbar::testing
