// The X11 idle probe against an X server of the test's own: seconds since the last input grow
// while nobody touches anything and start again from 0 after a pointer move; without a display,
// or once the display has gone for good, it measures nothing and says why.
#include <QtTest>

#include <QProcess>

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

}  // namespace

class TestIdleProbe : public QObject {
    Q_OBJECT
private slots:
    void secondsSinceTheLastInput() {
        VirtualDisplay display;
        host::X11IdleProbe probe(display.name.toStdString());
        display.movePointer(10, 10);
        const auto first = probe.idleSeconds();
        QVERIFY2(first.has_value(), probe.lostReason().c_str());
        QCOMPARE(*first, std::uint64_t(0));
        QTRY_VERIFY_WITH_TIMEOUT(probe.idleSeconds().value_or(0) >= 2, 5000);
        display.movePointer(200, 120);
        QCOMPARE(probe.idleSeconds(), std::optional<std::uint64_t>(0));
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
