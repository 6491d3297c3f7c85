// The X11 idle probe against an X server of the test's own: the server gives notice once nobody
// has touched anything for the notice's time and at the next input; the seconds since the last
// input grow from there without a question to the server and start again from 0 after a pointer
// move; without a display, or once the display has gone for good, it measures nothing and says why.
#include <QtTest>

#include <QProcess>

#include <poll.h>

#include "host/platform/linux/IdleProbe.h"

using namespace stintbar;

namespace {

// Xvfb on a display number that it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        // -noreset: without it the server starts over each time its last client leaves (the
        // xdotool of a pointer move), and a probe connecting meanwhile is refused.
        m_server.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("640x480x24")});
        if (!m_server.waitForStarted(5000) ||
            !QTest::qWaitFor([this] { return m_server.canReadLine(); }, 10000))
            qFatal("Xvfb did not start");
        name = QStringLiteral(":") + QString::fromUtf8(m_server.readLine()).trimmed();
    }
    ~VirtualDisplay() {
        m_server.terminate();
        m_server.waitForFinished(3000);
    }
    // A pointer move, as the user would make it.
    void movePointer(int x, int y) const {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0) qFatal("xdotool failed");
    }

    QString name;

private:
    QProcess m_server;
};

// Waits for the probe's notice as the idle watch does; false when none came in time.
bool noticeCame(const host::X11IdleProbe& probe, int timeoutMs) {
    pollfd fd{probe.noticeFd(), POLLIN, 0};
    return fd.fd >= 0 && ::poll(&fd, 1, timeoutMs) == 1;
}

}  // namespace

class TestIdleProbe : public QObject {
    Q_OBJECT
private slots:
    void secondsSinceTheLastInput() {
        VirtualDisplay display;
        host::X11IdleProbe probe(display.name.toStdString(), 1000);
        QCOMPARE(probe.noticeFd(), -1);  // nothing is opened before the first question
        display.movePointer(10, 10);
        const auto first = probe.idleSeconds();
        QVERIFY2(first.has_value(), probe.lostReason().c_str());
        QCOMPARE(*first, std::uint64_t(0));
        QVERIFY(probe.noticeFd() >= 0);

        // A second without input: the server's notice, then the figure grows by itself.
        QVERIFY(noticeCame(probe, 5000));
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(1));
        QTRY_VERIFY_WITH_TIMEOUT(probe.idleSeconds().value_or(0) >= 2, 5000);

        // Input: the next notice, and 0 again.
        display.movePointer(200, 120);
        QVERIFY(noticeCame(probe, 5000));
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
        // And idle once more: the alarms stay armed.
        QVERIFY(noticeCame(probe, 5000));
        QVERIFY(probe.idleSeconds().value_or(0) >= 1);
    }

    void aSessionIdleAlreadyAtTheFirstQuestion() {
        VirtualDisplay display;
        display.movePointer(10, 10);
        QElapsedTimer sinceInput;
        sinceInput.start();
        host::X11IdleProbe probe(display.name.toStdString(), 500);
        // The counter is read once at the connection: 2 s without input are 2 s at once.
        QTRY_VERIFY_WITH_TIMEOUT(sinceInput.elapsed() >= 2100, 5000);
        const auto first = probe.idleSeconds();
        QVERIFY2(first.has_value(), probe.lostReason().c_str());
        QVERIFY2(*first >= 2 && *first <= std::uint64_t(sinceInput.elapsed() / 1000),
                 qPrintable(QString::number(*first)));
    }

    void withoutADisplayNoFigureAndTheReason() {
        host::X11IdleProbe probe(":4711");
        for (int round = 0; round < 3; ++round) QVERIFY(!probe.idleSeconds().has_value());
        QCOMPARE(probe.lostReason(), std::string("no X display"));
    }

    void aDisplayThatGoesAwayIsTriedAgainThenLost() {
        std::optional<VirtualDisplay> display(std::in_place);
        host::X11IdleProbe probe(display->name.toStdString());
        QVERIFY(probe.idleSeconds().has_value());
        display.reset();
        // The end of the display is a notice too: the watch asks, and the probe finds it gone.
        QVERIFY(noticeCame(probe, 5000));
        // A few rounds for a restarting server, then the source is given up.
        int rounds = 0;
        while (probe.lostReason().empty() && rounds < 10) {
            QVERIFY(!probe.idleSeconds().has_value());
            ++rounds;
        }
        QVERIFY2(rounds > 1 && rounds < 10, qPrintable(QString::number(rounds)));
        QCOMPARE(probe.lostReason(), std::string("the X display went away"));
    }
};

QTEST_MAIN(TestIdleProbe)
#include "TestIdleProbe.moc"
