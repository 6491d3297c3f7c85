// The display taken away under the running program (a logout that ends the X server first): the
// program ends, and the time it tracked up to that moment is in the state file and the storage.
#include <QtTest>

#include <QElapsedTimer>

#include <csignal>

#include "E2e.h"
#include "support/RequestBuilder.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

std::optional<double> heldIn(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto v = nlohmann::json::parse(*text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    const auto s = core::trackerStateFromJson(v, "2000-01-01");
    if (!s || s->requests.size() != 1) return std::nullopt;
    return s->requests[0].held;
}

}  // namespace

class TestLostDisplay : public QObject {
    Q_OBJECT
private slots:
    void killedDisplayLosesNoTrackedTime() {
        // A display of this test's own: the one the other tests share must stay.
        QProcess display;
        display.start("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        QVERIFY(display.waitForStarted());
        QByteArray number;
        QVERIFY(waitFor(
            [&] {
                display.waitForReadyRead(50);
                number += display.readAllStandardOutput();
                return number.contains('\n');
            },
            10000));

        Program program;
        core::TrackerState s;
        s.requests =
            std::vector<core::TrackedRequest>{testing::request("T100").project("Projekt").on(
                QDate::currentDate().toString(Qt::ISODate).toStdString())};
        program.setStorageValue(store::kStateKey, core::toJson(s).dump());
        QProcess running;
        running.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = program.environment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        running.setProcessEnvironment(env);
        running.start(program.executable(), QStringList{});
        QVERIFY(running.waitForStarted());

        // A save with tracked time, then the next one: right after it, the longest stretch
        // until the following save begins.
        QVERIFY2(waitFor([&] { return heldIn(program.stateFile()).value_or(0) >= 1; }, 30000),
                 qPrintable(QString::fromUtf8(running.readAll())));
        const auto firstSave = program.stateFile();
        QVERIFY(waitFor([&] { return program.stateFile() != firstSave; }, 15000));
        QElapsedTimer sinceSave;
        sinceSave.start();
        const double heldAtSave = *heldIn(program.stateFile());

        // Half-way to the next save the display goes, without a word to its clients.
        QTest::qWait(5000);
        ::kill(static_cast<pid_t>(display.processId()), SIGKILL);
        const double trackedUntilKill = heldAtSave + sinceSave.elapsed() / 1000.0;
        QVERIFY(display.waitForFinished(5000));
        QVERIFY(running.waitForFinished(15000));
        const QString output = QString::fromUtf8(running.readAll());

        // Both copies hold the time up to the kill, less than 2 s short of it.
        const auto inFile = heldIn(program.stateFile());
        const auto inStorage = heldIn(program.storageValue(store::kStateKey));
        QVERIFY2(inFile && inStorage, qPrintable(output));
        QVERIFY2(*inFile > trackedUntilKill - 2.0,
                 qPrintable(QString("held %1 s in the file, %2 s tracked until the kill\n%3")
                                .arg(*inFile)
                                .arg(trackedUntilKill)
                                .arg(output)));
        QCOMPARE(*inStorage, *inFile);
        qInfo("tracked until the kill %.2f s, saved %.2f s", trackedUntilKill, *inFile);
    }
};

QTEST_GUILESS_MAIN(TestLostDisplay)
#include "TestLostDisplay.moc"
