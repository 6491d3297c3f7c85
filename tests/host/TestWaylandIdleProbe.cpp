// The Wayland idle probes (ext-idle-notify-v1 and KDE's org_kde_kwin_idle) against a compositor
// of the test's own (tests/fakes/fake_compositor_main.cpp): 0 until the compositor says "idle",
// then the seconds since the last input counting the compositor's timeout, 0 again on "resumed";
// a compositor without the protocol, none at all, one that does not answer, or one that goes away
// loses the source and never the program; a compositor that offers only KDE's protocol (sway 1.7)
// is the session's source.
#include <QtTest>

#include <csignal>
#include <future>

#include <QProcess>
#include <QTemporaryDir>

#include "host/IdleSourceChain.h"
#include "host/platform/linux/IdleSources.h"
#include "host/platform/linux/WaylandIdleProbe.h"

using namespace stintbar;
using Protocol = host::WaylandIdleProbe::Protocol;

Q_DECLARE_METATYPE(Protocol)

namespace {

const QStringList kOnlyKdeIdle{"--without-idle-notify", "--kde-idle"};

class FakeCompositor {
public:
    explicit FakeCompositor(const QStringList& offers = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.start(qEnvironmentVariable("STINTBAR_TEST_BUILD_DIR") +
                            QStringLiteral("/tests/stintbar-fake-compositor"),
                        offers);
        if (!m_process.waitForStarted(5000) ||
            !QTest::qWaitFor([this] { return m_process.canReadLine(); }, 5000))
            qFatal("the fake compositor did not start");
        display =
            m_runtime.filePath(QString::fromUtf8(m_process.readLine()).trimmed()).toStdString();
    }
    ~FakeCompositor() { quit(); }

    void send(const char* command) {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(1000);
    }
    // Waits until the compositor has printed `text` (what its clients asked for).
    bool printed(const QString& text) {
        return QTest::qWaitFor(
            [&] {
                m_process.waitForReadyRead(20);
                m_output += QString::fromUtf8(m_process.readAll());
                return m_output.contains(text);
            },
            5000);
    }
    // Stops the compositor's process: its socket still takes connections, nothing answers.
    void pause() { ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT); }
    void quit() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    std::string display;  // the socket's full path

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    QString m_output;
};

}  // namespace

class TestWaylandIdleProbe : public QObject {
    Q_OBJECT
private slots:
    void idleFromTheCompositorsNotices_data() {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<QString>("asked");
        QTest::newRow("ext-idle-notify-v1")
            << Protocol::ExtIdleNotify << QStringList{"--kde-idle"} << "notification 5000";
        QTest::newRow("org_kde_kwin_idle")
            << Protocol::KdeIdle << QStringList{"--kde-idle"} << "kde timeout 5000";
    }
    void idleFromTheCompositorsNotices() {
        QFETCH(Protocol, protocol);
        QFETCH(QStringList, offers);
        QFETCH(QString, asked);
        FakeCompositor compositor(offers);
        std::int64_t now = 1'000'000;
        host::WaylandIdleProbe probe(
            compositor.display, 5000, [&] { return now; }, protocol);
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
        QVERIFY(compositor.printed(asked));

        compositor.send("idle");
        // The notice says 5 s have passed without input; from then on the clock counts.
        QTRY_COMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(5));
        now += 61'500;
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(66));

        compositor.send("resume");
        QTRY_COMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
        QVERIFY(probe.lostReason().empty());
    }

    // sway 1.7: the session's chain passes over ext-idle-notify-v1 to KDE's protocol.
    void onlyKdeIdleOfferedIsTheSessionsSource() {
        FakeCompositor compositor(kOnlyKdeIdle);
        host::IdleSession session;
        session.wayland = true;
        session.waylandDisplay = compositor.display;
        std::vector<std::string> sources;
        // No session bus: the services on it are not there.
        host::IdleSourceChain chain(
            host::idleCandidates(session, QDBusConnection(QStringLiteral("unused"))),
            session.describe(), [&](const std::string& s) { sources.push_back(s); });
        auto ask = [&] {
            auto f = std::async(std::launch::async, [&] { return chain.idleSeconds(); });
            return f.get();
        };
        QCOMPARE(ask(), std::optional<std::uint64_t>(0));
        QCOMPARE(QString::fromStdString(chain.source()),
                 QStringLiteral("the compositor's org_kde_kwin_idle"));
        QVERIFY(compositor.printed("kde timeout 5000"));
        compositor.send("idle");
        QTRY_COMPARE(ask(), std::optional<std::uint64_t>(5));
    }

    void aCompositorThatGoesAwayLosesTheSource() {
        FakeCompositor compositor;
        host::WaylandIdleProbe probe(compositor.display);
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
        compositor.quit();
        QTRY_VERIFY(!probe.idleSeconds().has_value());
        QVERIFY2(probe.lostReason().find("closed the connection") != std::string::npos,
                 probe.lostReason().c_str());
        QVERIFY(!probe.idleSeconds().has_value());
    }

    void noSourceWhereTheProtocolOrTheCompositorIsMissing_data() {
        QTest::addColumn<bool>("compositor");
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("reason");
        QTest::newRow("compositor without ext-idle-notify-v1")
            << true << kOnlyKdeIdle << Protocol::ExtIdleNotify << true
            << "does not offer ext-idle-notify-v1";
        QTest::newRow("compositor without org_kde_kwin_idle")
            << true << QStringList{} << Protocol::KdeIdle << true
            << "does not offer org_kde_kwin_idle";
        QTest::newRow("no compositor")
            << false << QStringList{} << Protocol::KdeIdle << false << "no Wayland display";
        QTest::newRow("a compositor that does not answer")
            << true << kOnlyKdeIdle << Protocol::KdeIdle << false
            << "no answer from the compositor";
    }
    void noSourceWhereTheProtocolOrTheCompositorIsMissing() {
        QFETCH(bool, compositor);
        QFETCH(QStringList, offers);
        QFETCH(Protocol, protocol);
        QFETCH(bool, answers);
        QFETCH(QString, reason);
        std::optional<FakeCompositor> running;
        if (compositor) running.emplace(offers);
        if (running && !answers) running->pause();
        QTemporaryDir nowhere;
        host::WaylandIdleProbe probe(
            running ? running->display : nowhere.filePath("wayland-9").toStdString(),
            host::WaylandIdleProbe::kNoticeAfterMs, {}, protocol);
        // The idle watch's thread asks: the question ends, whatever the compositor does.
        auto figure = std::async(std::launch::async, [&] { return probe.idleSeconds(); });
        const bool ended = figure.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (running) running->resume();
        QVERIFY2(ended, "the question waits for a compositor that does not answer");
        QVERIFY(!figure.get().has_value());
        QVERIFY2(QString::fromStdString(probe.lostReason()).contains(reason),
                 probe.lostReason().c_str());
    }
};

QTEST_MAIN(TestWaylandIdleProbe)
#include "TestWaylandIdleProbe.moc"
