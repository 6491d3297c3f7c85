// The real program's tray and presence reports: it starts without a system tray, docks its icon
// once a tray appears, its menu opens windows and pauses tracking once, and "Konec" ends it with
// code 0 while a dialog window is open; the strip's store hears "idle-secs" then "away-secs" once
// a second.
#include <QtTest>

#include <nlohmann/json.hpp>

#include "E2e.h"
#include "TrayHost.h"

using namespace stintbar::e2e;

namespace {

// The program logs every event a window receives, with milliseconds since its start.
const char* const kTraceEvents = "stintbar.events.info=true";

// Times (ms) at which the strip window received `event`, from the program's output.
QList<qint64> receivedByStrip(const QString& output, const QString& event) {
    QList<qint64> times;
    const QRegularExpression re("strip received " + QRegularExpression::escape(event) +
                                R"( at (\d+) ms)");
    for (auto it = re.globalMatch(output); it.hasNext();)
        times << it.next().captured(1).toLongLong();
    return times;
}

// `width` 0: any width (the settings window is sized to its content).
bool mappedWindow(const QString& title, int width) {
    for (const QString& id : windowsNamed(title, true)) {
        auto g = geometry(id);
        if (g && g->mapped && (width == 0 || g->width == width)) return true;
    }
    return false;
}

}  // namespace

class TestTrayMenu : public QObject {
    Q_OBJECT
private slots:
    void trayAppearsLaterAndItsMenuWorks() {
        Program program;
        program.setEnvironment("QT_LOGGING_RULES", kTraceEvents);
        QVERIFY2(program.start(), qPrintable(program.output()));
        // The output arrives through this process's event loop.
        QVERIFY2(QTest::qWaitFor([&] { return program.output().contains("no system tray"); }, 5000),
                 qPrintable(program.output()));

        QProcess tray;
        tray.start(QCoreApplication::applicationFilePath(), {tray::kTrayHost});
        QByteArray trayOutput;
        QVERIFY2(waitFor(
                     [&] {
                         tray.waitForReadyRead(50);
                         trayOutput += tray.readAllStandardOutput();
                         return trayOutput.contains("docked");
                     },
                     10000),
                 qPrintable(QString::fromUtf8(trayOutput) + program.output()));
        QVERIFY(program.running());

        // "Otevřít aplikaci" and "Nastavení" show their windows.
        tray::choose(tray::kOpenEntry);
        QVERIFY2(waitFor([] { return mappedWindow(mainWindowTitle(), 900); }, 5000),
                 qPrintable(program.output()));
        tray::choose(tray::kSettingsEntry);
        QVERIFY(waitFor([] { return mappedWindow("Nastavení", 0); }, 5000));

        // "Pauza / Pokračovat" reaches the strip's store as one action.
        tray::choose(tray::kPauseEntry);
        QVERIFY(QTest::qWaitFor(
            [&] { return !receivedByStrip(program.output(), "cs:action").isEmpty(); }, 5000));

        // "Konec" with the settings dialog still open.
        tray::choose(tray::kQuitEntry);
        QVERIFY(QTest::qWaitFor([&] { return !program.running(); }, 10000));
        QCOMPARE(program.stop(), 0);

        // Tracking was paused exactly once: a second toggle would have resumed it.
        QCOMPARE(receivedByStrip(program.output(), "cs:action").size(), 1);
        const auto saved = program.stateFile();
        QVERIFY(saved);
        QCOMPARE(nlohmann::json::parse(*saved).value("paused", false), true);

        tray.kill();
        tray.waitForFinished();
    }

    void stripHearsIdleThenAwayEverySecond() {
        Program program;
        program.setEnvironment("QT_LOGGING_RULES", kTraceEvents);
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(QTest::qWaitFor(
            [&] { return receivedByStrip(program.output(), "away-secs").size() >= 6; }, 15000));
        QCOMPARE(program.stop(), 0);

        // In the order received: idle, away, idle, away, ... a round a second.
        const QString output = program.output();
        const QRegularExpression re(R"(strip received (idle-secs|away-secs) at (\d+) ms)");
        QStringList order;
        QList<qint64> rounds;
        for (auto it = re.globalMatch(output); it.hasNext();) {
            const auto m = it.next();
            order << m.captured(1);
            if (m.captured(1) == "idle-secs") rounds << m.captured(2).toLongLong();
        }
        QVERIFY2(rounds.size() >= 6, qPrintable(output));
        for (qsizetype i = 0; i < order.size(); ++i)
            QCOMPARE(order[i], QString(i % 2 == 0 ? "idle-secs" : "away-secs"));
        // One second of sleep between rounds. Delivery on a busy event loop may shift a single
        // round, so the rhythm is judged over all of them; a loaded machine may only stretch it.
        const double meanGap = double(rounds.last() - rounds.first()) / double(rounds.size() - 1);
        QVERIFY2(meanGap >= 950 && meanGap < 2000, qPrintable(QString::number(meanGap)));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], tray::kTrayHost) == 0) return tray::runTrayHost();
    QCoreApplication app(argc, argv);
    TestTrayMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestTrayMenu.moc"
