// The real program in a GNOME Wayland session (Mutter with Xwayland, run-in-gnome-wayland.sh):
// idle time comes from Mutter's idle monitor, which sees the input of every window, and never
// from Xwayland's counter, which sees only the input of X windows; and the overlays behave as
// under Openbox: the strip at the top edge above other windows, clicks going through it to the
// window below, the panel opening on resting the pointer on the hotspot. The pointer and its
// clicks are real input of the compositor (Mutter's remote-desktop interface).
#include <QtTest>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>

#include <iostream>

#include "E2e.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

constexpr const char* kClickTarget = "--click-target";
constexpr int kBtnLeft = 0x110;  // evdev's BTN_LEFT

// Another application's window under the strip that reports every press on standard output.
class ClickTarget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* event) override {
        std::cout << "pressed at " << event->position().x() << "," << event->position().y()
                  << std::endl;
    }
};

int runClickTarget(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ClickTarget w;
    w.setWindowTitle("click-target");
    // Without a frame, so that it reaches the top edge under the strip.
    w.setWindowFlag(Qt::FramelessWindowHint);
    w.setGeometry(0, 0, 1920, 400);
    w.show();
    return app.exec();
}

// The compositor as the user's hands and the test reach it over the session bus.
class Mutter {
public:
    Mutter() : m_bus(QDBusConnection::sessionBus()) {}

    // A user working in Wayland-native windows, which no X client sees.
    bool resetIdletime() {
        return call("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                    "org.gnome.Mutter.IdleMonitor", "ResetIdletime")
                   .type() == QDBusMessage::ReplyMessage;
    }

    // A virtual pointer of the compositor's own; it lasts while this connection does.
    bool startPointer() {
        const QDBusMessage created =
            call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                 "org.gnome.Mutter.RemoteDesktop", "CreateSession");
        if (created.type() != QDBusMessage::ReplyMessage) return false;
        m_session = created.arguments().value(0).value<QDBusObjectPath>().path();
        return session("Start").type() == QDBusMessage::ReplyMessage;
    }
    // From any place to the top left corner, where the monitor stops it, then to the point.
    bool movePointer(int x, int y) {
        return session("NotifyPointerMotionRelative", {-5000.0, -5000.0}).type() ==
                   QDBusMessage::ReplyMessage &&
               session("NotifyPointerMotionRelative", {double(x), double(y)}).type() ==
                   QDBusMessage::ReplyMessage;
    }
    bool click() {
        return session("NotifyPointerButton", {kBtnLeft, true}).type() ==
                   QDBusMessage::ReplyMessage &&
               session("NotifyPointerButton", {kBtnLeft, false}).type() ==
                   QDBusMessage::ReplyMessage;
    }

private:
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
        m.setArguments(args);
        const QDBusMessage reply = m_bus.call(m, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ErrorMessage)
            qWarning("%s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
        return reply;
    }
    QDBusMessage session(const QString& method, const QVariantList& args = {}) {
        return call("org.gnome.Mutter.RemoteDesktop", m_session,
                    "org.gnome.Mutter.RemoteDesktop.Session", method, args);
    }

    QDBusConnection m_bus;
    QString m_session;
};

std::string today() {
    return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

std::string oneActiveRequest() {
    core::TrackedRequest r;
    r.id = "id-T500";
    r.tno = "T500";
    r.project = "Kartex";
    r.desc = "Import objednávek";
    r.held = 600;
    r.days = {{today(), 1}};
    core::TrackerState s;
    s.requests = {r};
    return core::toJson(s).dump();
}

std::optional<core::TrackerState> saved(const Program& program) {
    const auto text = program.storageValue(store::kStateKey);
    if (!text) return std::nullopt;
    auto v = nlohmann::json::parse(*text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return core::trackerStateFromJson(v, today());
}

std::optional<Geometry> shown(const QString& title, bool bar = false) {
    for (const QString& id : windowsNamed(title, true)) {
        auto g = geometry(id);
        if (g && g->mapped && (!bar || g->height < 100)) return g;
    }
    return std::nullopt;
}

QString logOf(const Program& program) {
    QFile log(QDir(program.logFolder()).filePath("Stintbar.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString stripId() {
    for (const QString& id : windowsNamed("Stintbar", true)) {
        auto g = geometry(id);
        if (g && g->mapped && g->height < 100) return id;
    }
    return {};
}

}  // namespace

class TestGnomeWayland : public QObject {
    Q_OBJECT
private slots:
    void idleFromTheCompositorAndOverlaysAsUnderOpenbox() {
        // The subject is the Wayland session: without one this test fails rather than passing.
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                 "no Wayland session: run through tests/e2e/run-in-gnome-wayland.sh");
        Mutter mutter;
        QVERIFY(mutter.resetIdletime());
        QVERIFY(mutter.startPointer());
        QVERIFY(mutter.movePointer(960, 800));

        QProcess target;
        target.setProcessChannelMode(QProcess::MergedChannels);
        target.start(QCoreApplication::applicationFilePath(), {kClickTarget});
        QVERIFY(waitFor([] { return shown("click-target").has_value(); }, 10000));

        Program program;
        for (const char* name :
             {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR"})
            program.setEnvironment(name, qEnvironmentVariable(name));
        // logind is not there: the session's private bus stands in for the system bus.
        program.setEnvironment("DBUS_SYSTEM_BUS_ADDRESS",
                               qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        program.setStorageValue("cs:settings", nlohmann::json({{"idleThresholdMin", 1}}).dump());
        program.setStorageValue(store::kStateKey, oneActiveRequest());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QElapsedTimer working;
        working.start();

        // The strip at the top edge, above the other windows.
        std::optional<Geometry> strip;
        QVERIFY2(waitFor(
                     [&] {
                         strip = shown("Stintbar", true);
                         return strip && strip->y == 0 && strip->width < 760;
                     },
                     5000),
                 qPrintable(program.output()));
        QVERIFY(run("xprop", {"-id", stripId(), "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));

        // A click on the strip reaches the window below it.
        const std::optional<Geometry> below = shown("click-target");
        QVERIFY(below && below->y <= strip->y && below->x <= strip->x);
        QVERIFY(mutter.movePointer(strip->x + strip->width / 2, strip->y + strip->height / 2 + 1));
        QThread::msleep(200);
        QVERIFY(mutter.click());
        QVERIFY2(waitFor(
                     [&] {
                         target.waitForReadyRead(50);
                         return target.peek(4096).contains("pressed at");
                     },
                     3000),
                 "the click on the strip did not reach the window below");

        // Resting on the hotspot opens the panel; leaving closes it.
        const std::optional<Geometry> hotspot = shown("hotspot");
        QVERIFY(hotspot);
        QVERIFY(mutter.movePointer(hotspot->x + 10, hotspot->y + 1));
        QVERIFY2(waitFor([] { return shown("panel").has_value(); }, 5000),
                 qPrintable(program.output()));
        QVERIFY(mutter.movePointer(960, 900));
        QVERIFY(waitFor([] { return !shown("panel").has_value(); }, 5000));

        // 80 s of work in Wayland-native windows, which Xwayland never sees: no idle time.
        auto work = [&](qint64 untilMs) {
            while (working.elapsed() < untilMs) {
                if (!mutter.resetIdletime()) return false;
                QThread::msleep(4000);
                const std::optional<core::TrackerState> s = saved(program);
                if (!s || s->idleLive != 0 || !s->idleDays.empty()) {
                    qWarning("idle %g s after %lld s of work", s ? s->idleLive : -1.0,
                             working.elapsed() / 1000);
                    return false;
                }
            }
            return true;
        };
        QVERIFY(work(30000));
        // In between, GNOME's screen saver locks the screen for a while: away time, heard on the
        // session bus as in an X11 session.
        QDBusConnection screenSaver = QDBusConnection::sessionBus();
        QVERIFY(screenSaver.registerService("org.gnome.ScreenSaver"));
        auto lock = [&](bool active) {
            QDBusMessage m = QDBusMessage::createSignal("/org/gnome/ScreenSaver",
                                                        "org.gnome.ScreenSaver", "ActiveChanged");
            m << active;
            return screenSaver.send(m);
        };
        QVERIFY(lock(true));
        QVERIFY(work(working.elapsed() + 6000));
        QVERIFY(lock(false));
        QVERIFY(work(80000));
        const std::optional<core::TrackerState> afterWork = saved(program);
        QVERIFY(afterWork && afterWork->awayDays.count(today()));
        QVERIFY2(afterWork->awayDays.at(today()) >= 5,
                 qPrintable(QString::number(afterWork->awayDays.at(today()))));
        QVERIFY2(logOf(program).contains("idle time from GNOME's idle monitor"),
                 qPrintable(logOf(program)));

        // 80 s without any input: an idle period that the saved state shows running.
        QElapsedTimer away;
        away.start();
        std::optional<core::TrackerState> s;
        QVERIFY2(waitFor(
                     [&] {
                         s = saved(program);
                         return away.elapsed() >= 80000 && s && s->idleLive >= 50;
                     },
                     100000),
                 qPrintable(QStringLiteral("idle %1 s after %2 s without input\n")
                                .arg(s ? s->idleLive : -1)
                                .arg(away.elapsed() / 1000) +
                            program.output()));
        QVERIFY(s->idleDays.empty());

        // Back at work: the period is booked on today.
        QVERIFY(mutter.resetIdletime());
        QVERIFY2(waitFor(
                     [&] {
                         s = saved(program);
                         return s && s->idleLive == 0 && s->idleDays.count(today());
                     },
                     25000),
                 qPrintable(program.output()));
        QVERIFY2(s->idleDays.at(today()) >= 60,
                 qPrintable(QString::number(s->idleDays.at(today()))));
        QVERIFY2(!logOf(program).contains("presence: no source"), qPrintable(logOf(program)));
        QCOMPARE(program.stop(), 0);
        target.kill();
        target.waitForFinished();
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kClickTarget) == 0) return runClickTarget(argc, argv);
    QCoreApplication app(argc, argv);
    TestGnomeWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestGnomeWayland.moc"
