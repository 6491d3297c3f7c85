// The real program in a GNOME Wayland session (Mutter with Xwayland, run-in-gnome-wayland.sh):
// idle time comes from Mutter's idle monitor, which sees the input of every window, and never
// from Xwayland's counter, which sees only the input of X windows; and the overlays behave as
// under Openbox: the strip at the top edge above other windows, clicks going through it to the
// window below, the panel opening on resting the pointer on the hotspot; with nothing tracked,
// the alert over the work area letting clicks through its band and its middle, and the strip at
// the bottom edge where the settings put it. The pointer and its clicks are real input of the
// compositor (Mutter's remote-desktop interface).
#include <QtTest>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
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

// Another application's window under the overlays that reports on standard output the screen it
// is on, every position the pointer reaches over it and every press.
class ClickTarget : public QWidget {
public:
    ClickTarget() { setMouseTracking(true); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        std::cout << "pointer at " << event->position().x() << "," << event->position().y()
                  << std::endl;
    }
    void mousePressEvent(QMouseEvent* event) override {
        std::cout << "pressed at " << event->position().x() << "," << event->position().y()
                  << std::endl;
    }
};

// The window's geometry as "x,y,width,height" after the option.
int runClickTarget(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList g = QString::fromLatin1(argc > 2 ? argv[2] : "0,0,1920,400").split(',');
    ClickTarget w;
    w.setWindowTitle("click-target");
    // Without a frame, so that it reaches the top edge under the strip.
    w.setWindowFlag(Qt::FramelessWindowHint);
    w.setGeometry(g.value(0).toInt(), g.value(1).toInt(), g.value(2).toInt(), g.value(3).toInt());
    w.show();
    std::cout << "screen " << w.screen()->name().toStdString() << std::endl;
    return app.exec();
}

// The click target as another process: what it reported, and waits for one report.
class Target {
public:
    explicit Target(const QString& geometry) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(), {kClickTarget, geometry});
    }
    ~Target() {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Waits until the target has reported `line` since the last call that found one.
    bool reported(const QString& line, int timeoutMs = 3000) {
        return waitFor(
            [&] {
                m_process.waitForReadyRead(50);
                m_output += QString::fromUtf8(m_process.readAll());
                const qsizetype at = m_output.indexOf(line + '\n');
                if (at < 0) return false;
                m_output.remove(0, at + line.size() + 1);
                return true;
            },
            timeoutMs);
    }
    // The rest of the first whole report line that starts with `prefix` ("screen ").
    QString value(const QString& prefix, int timeoutMs = 10000) {
        const QRegularExpression line("^" + QRegularExpression::escape(prefix) + "(.+)$",
                                      QRegularExpression::MultilineOption);
        QString found;
        waitFor(
            [&] {
                m_process.waitForReadyRead(50);
                m_output += QString::fromUtf8(m_process.readAll());
                const qsizetype whole = m_output.lastIndexOf('\n');
                const QRegularExpressionMatch m =
                    line.match(whole < 0 ? QString() : m_output.left(whole));
                if (m.hasMatch()) found = m.captured(1);
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
    QString output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

// The compositor as the user's hands and the test reach it over the session bus.
class Mutter {
public:
    Mutter() : m_bus(QDBusConnection::sessionBus()) {}
    // The pointer goes with the object, not with the connection that the whole test shares.
    ~Mutter() {
        if (!m_session.isEmpty()) session("Stop");
    }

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

// The work area that the window manager gives X clients (_NET_WORKAREA of the first desktop).
std::optional<Geometry> workArea() {
    const QString out = run("xprop", {"-root", "_NET_WORKAREA"});
    const QRegularExpressionMatch m =
        QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(out);
    if (!m.hasMatch()) return std::nullopt;
    return Geometry{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                    m.captured(4).toInt(), true};
}

// The program in this session as a program started in it: its Wayland display and session type,
// and the session's private bus standing in for the system bus (logind is not there).
void inTheSession(Program& program) {
    for (const char* name :
         {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR"})
        program.setEnvironment(name, qEnvironmentVariable(name));
    program.setEnvironment("DBUS_SYSTEM_BUS_ADDRESS",
                           qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
}

// Moves the compositor's pointer to `at` and clicks once the window below has seen it arrive
// there; true when the press reached that window at that point.
bool clickThrough(Mutter& mutter, Target& target, const Geometry& below, QPoint at) {
    const QString local = QStringLiteral("%1,%2").arg(at.x() - below.x).arg(at.y() - below.y);
    return mutter.movePointer(at.x(), at.y()) && target.reported("pointer at " + local) &&
           mutter.click() && target.reported("pressed at " + local);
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

        Target target("0,0,1920,400");
        QVERIFY(waitFor([] { return shownWindow("click-target").has_value(); }, 10000));

        Program program;
        inTheSession(program);
        program.setStorageValue("cs:settings", nlohmann::json({{"idleThresholdMin", 1}}).dump());
        program.setStorageValue(store::kStateKey, oneRequestState(false));
        QVERIFY2(program.start(), qPrintable(program.output()));
        QElapsedTimer working;
        working.start();

        // The strip at the top edge, above the other windows.
        std::optional<Geometry> strip;
        QVERIFY2(waitFor(
                     [&] {
                         strip = shownWindow("Stintbar", kBarHeight);
                         return strip && strip->y == 0 && strip->width < 760;
                     },
                     5000),
                 qPrintable(program.output()));
        // Unmanaged, so that no window the compositor stacks comes over it.
        QVERIFY(unmanaged(shownWindowId("Stintbar", kBarHeight)));
        QVERIFY(stackedAbove(shownWindowId("Stintbar", kBarHeight), shownWindowId("click-target")));

        // A click on the strip reaches the window below it.
        const std::optional<Geometry> below = shownWindow("click-target");
        QVERIFY(below && below->y <= strip->y && below->x <= strip->x);
        QVERIFY2(
            clickThrough(mutter, target, *below,
                         QPoint(strip->x + strip->width / 2, strip->y + strip->height / 2 + 1)),
            qPrintable("the click on the strip did not reach the window below: " +
                       target.output()));

        // Resting on the hotspot opens the panel; leaving closes it.
        const std::optional<Geometry> hotspot = shownWindow("hotspot");
        QVERIFY(hotspot);
        QVERIFY(mutter.movePointer(hotspot->x + 10, hotspot->y + 1));
        QVERIFY2(waitFor([] { return shownWindow("panel").has_value(); }, 5000),
                 qPrintable(program.output()));
        QVERIFY(mutter.movePointer(960, 900));
        QVERIFY(waitFor([] { return !shownWindow("panel").has_value(); }, 5000));

        // 80 s of work in Wayland-native windows, which Xwayland never sees: no idle time.
        auto work = [&](qint64 untilMs) {
            while (working.elapsed() < untilMs) {
                if (!mutter.resetIdletime()) return false;
                QThread::msleep(4000);
                const std::optional<core::TrackerState> s = storedState(program);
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
        const std::optional<core::TrackerState> afterWork = storedState(program);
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
                         s = storedState(program);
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
                         s = storedState(program);
                         return s && s->idleLive == 0 && s->idleDays.count(today());
                     },
                     25000),
                 qPrintable(program.output()));
        QVERIFY2(s->idleDays.at(today()) >= 60,
                 qPrintable(QString::number(s->idleDays.at(today()))));
        QVERIFY2(!logOf(program).contains("presence: no source"), qPrintable(logOf(program)));
        QCOMPARE(program.stop(), 0);
    }

    // A short second start with nothing tracked and the strip at the bottom edge.
    void alertOverTheWorkAreaLetsClicksThrough() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                 "no Wayland session: run through tests/e2e/run-in-gnome-wayland.sh");
        Mutter mutter;
        QVERIFY(mutter.startPointer());
        QVERIFY(mutter.movePointer(960, 540));
        Target target("60,120,1800,840");
        const QString screen = target.value("screen ");
        QVERIFY2(!screen.isEmpty(), qPrintable(target.output()));
        std::optional<Geometry> below;
        QVERIFY(waitFor([&] { return (below = shownWindow("click-target")).has_value(); }, 10000));
        const std::optional<Geometry> area = workArea();
        QVERIFY(area);

        Program program;
        inTheSession(program);
        program.setStorageValue(
            "cs:settings",
            nlohmann::json({{"anchorByDisplay", {{screen.toStdString(), "bottom"}}}}).dump());
        program.setStorageValue(store::kStateKey, oneRequestState(/*paused=*/true));
        QVERIFY2(program.start(), qPrintable(program.output()));

        QVERIFY2(waitFor(
                     [&] {
                         const std::optional<Geometry> strip = shownWindow("Stintbar", kBarHeight);
                         return strip && strip->y + strip->height == area->y + area->height;
                     },
                     5000),
                 qPrintable(program.output()));
        auto coversTheWorkArea = [&] {
            const std::optional<Geometry> alert = shownWindow("alert");
            return alert && alert->x == area->x && alert->y == area->y &&
                   alert->width == area->width && alert->height == area->height;
        };
        QVERIFY2(waitFor(coversTheWorkArea, 5000), qPrintable(program.output()));
        // Over the window below, so that a press there reaches it only through the alert.
        QVERIFY(stackedAbove(shownWindowId("alert"), shownWindowId("click-target")));

        // In the frame's band (its glow reaches 107 px in) and in the middle: both presses reach
        // the window below.
        for (QPoint at : {QPoint(below->x + 20, below->y + 300),
                          QPoint(area->x + area->width / 2, area->y + area->height / 2)})
            QVERIFY2(clickThrough(mutter, target, *below, at),
                     qPrintable(QStringLiteral("no press at %1,%2 through the alert: %3")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(target.output())));
        QVERIFY(coversTheWorkArea());
        QCOMPARE(program.stop(), 0);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kClickTarget) == 0) return runClickTarget(argc, argv);
    QCoreApplication app(argc, argv);
    TestGnomeWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestGnomeWayland.moc"
