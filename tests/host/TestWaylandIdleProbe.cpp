// The ext-idle-notify-v1 probe against a compositor of the test's own (tests/fakes/
// fake_compositor_main.cpp): 0 until the compositor says "idle", then the seconds since the last
// input counting the compositor's timeout, 0 again on "resumed"; a compositor without the
// protocol, none at all, one that does not answer, or one that goes away loses the source and
// never the program.
#include <QtTest>

#include <csignal>
#include <future>

#include <QProcess>
#include <QTemporaryDir>

#include "host/platform/linux/WaylandIdleProbe.h"

using namespace stintbar;

namespace {

class FakeCompositor {
public:
    explicit FakeCompositor(bool idleNotify = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.start(qEnvironmentVariable("STINTBAR_TEST_BUILD_DIR") +
                            QStringLiteral("/tests/stintbar-fake-compositor"),
                        idleNotify ? QStringList{} : QStringList{"--without-idle-notify"});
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
    void idleFromTheCompositorsNotices() {
        FakeCompositor compositor;
        std::int64_t now = 1'000'000;
        host::WaylandIdleProbe probe(compositor.display, 5000, [&] { return now; });
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
        QVERIFY(compositor.printed("notification 5000"));

        compositor.send("idle");
        // The notice says 5 s have passed without input; from then on the clock counts.
        QTRY_COMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(5));
        now += 61'500;
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(66));

        compositor.send("resume");
        QTRY_COMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
        QVERIFY(probe.lostReason().empty());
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
        QTest::addColumn<bool>("idleNotify");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("reason");
        QTest::newRow("compositor without ext-idle-notify-v1")
            << true << false << true << "does not offer ext-idle-notify-v1";
        QTest::newRow("no compositor") << false << false << false << "no Wayland display";
        QTest::newRow("a compositor that does not answer")
            << true << true << false << "no answer from the compositor";
    }
    void noSourceWhereTheProtocolOrTheCompositorIsMissing() {
        QFETCH(bool, compositor);
        QFETCH(bool, idleNotify);
        QFETCH(bool, answers);
        QFETCH(QString, reason);
        std::optional<FakeCompositor> running;
        if (compositor) running.emplace(idleNotify);
        if (running && !answers) running->pause();
        QTemporaryDir nowhere;
        host::WaylandIdleProbe probe(running ? running->display
                                             : nowhere.filePath("wayland-9").toStdString());
        // The monitor's thread asks: the question ends, whatever the compositor does.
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
