// Saving and recovery with the real program: the recovery notices, the backup rules across
// restarts, and a program killed at random moments losing no more than its unsaved time.
#include <QtTest>

#include <random>

#include "E2e.h"
#include "support/RequestBuilder.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;
using store::kStateBackupKey;
using store::kStateKey;

namespace {

core::TrackerState stateWith(const std::string& tno, double held,
                             core::RequestStatus status = core::RequestStatus::Active) {
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{
        testing::request(tno)
            .project("Projekt")
            .desc("Popis")
            .task("Úkol")
            .held(held)
            .on(QDate::currentDate().toString(Qt::ISODate).toStdString())
            .status(status)};
    return s;
}
std::string textOf(const core::TrackerState& s) {
    return core::toJson(s).dump();
}

std::optional<core::TrackerState> parse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto v = nlohmann::json::parse(*text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return core::trackerStateFromJson(v, "2000-01-01");
}

// What the program has logged so far: its log files, or its output while it has no log file
// (every record goes to both).
QString logText(const Program& program) {
    // The program's output reaches the process buffer only through the event loop.
    QCoreApplication::processEvents();
    QString text;
    QDir logs(program.logFolder());
    for (const QString& name : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
    }
    return text.isEmpty() ? program.output() : text;
}

const QString kNotice = QStringLiteral("Stintbar — obnova dat: ");
const QString kFromFile = QStringLiteral(
    "Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar je obnovil ze zálohy "
    "(souboru state.json).");
const QString kFromBackup = QStringLiteral(
    "Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar je obnovil ze zálohy "
    "(záložní kopie).");
const QString kNothing =
    QStringLiteral("Uložená data byla poškozena a nepodařilo se je obnovit ze žádné zálohy.");

}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void recoveryTable_data() {
        QTest::addColumn<QString>("main");  // "<damaged storage>": the storage file is no database
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("loaded");  // the request number after loading; empty: none
        QTest::addColumn<QString>("notice");  // first paragraph; empty: no notice

        // Paused, so that nothing changes the loaded state while the program runs.
        const auto paused = core::RequestStatus::Paused;
        const QString none;
        const QString fileState = QString::fromStdString(textOf(stateWith("T200", 7200, paused)));
        const QString backupState = QString::fromStdString(textOf(stateWith("T300", 3600, paused)));
        // clang-format off
        QTest::newRow("broken main, good file") << "{\"requests\":[{\"id\"" << fileState << backupState << "T200" << kFromFile;
        QTest::newRow("broken main, no file, good backup") << "{broken" << none << backupState << "T300" << kFromBackup;
        QTest::newRow("nothing readable") << "{broken" << "[\"x\"" << "{" << "" << kNothing;
        QTest::newRow("first start") << none << none << none << "" << "";
        QTest::newRow("damaged storage, good file") << "<damaged storage>" << fileState << none << "T200" << kFromFile;
        // clang-format on
    }
    void recoveryTable() {
        QFETCH(QString, main);
        QFETCH(QString, file);
        QFETCH(QString, backup);
        QFETCH(QString, loaded);
        QFETCH(QString, notice);

        Program program;
        if (main == "<damaged storage>") {
            QDir().mkpath(program.dataFolder());
            QFile damaged(QDir(program.dataFolder()).filePath("storage.sqlite3"));
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray("not a database, ").repeated(400));
        } else if (!main.isNull()) {
            program.setStorageValue(kStateKey, main.toStdString());
        }
        if (!backup.isNull()) program.setStorageValue(kStateBackupKey, backup.toStdString());
        if (!file.isNull()) program.writeStateFile(file.toStdString());

        QVERIFY2(program.start(), qPrintable(program.output()));
        if (notice.isEmpty()) {
            QVERIFY2(holdsFor([&] { return !logText(program).contains(kNotice); }, 1500),
                     qPrintable(logText(program)));
        } else {
            QVERIFY2(waitFor([&] { return logText(program).contains(kNotice + notice); }, 10000),
                     qPrintable(logText(program)));
            QCOMPARE(logText(program).count(kNotice), 1);
        }
        QCOMPARE(program.stop(SIGTERM), 0);

        // The orderly end saved what was loaded, to the storage and to the file.
        auto saved = parse(program.storageValue(kStateKey));
        QVERIFY(saved);
        QCOMPARE(saved->requests.empty(), loaded.isEmpty());
        if (!loaded.isEmpty()) QCOMPARE(QString::fromStdString(saved->requests[0].tno), loaded);
        QCOMPARE(program.stateFile(), program.storageValue(kStateKey));
        // A broken main copy never reaches the backup.
        QCOMPARE(program.storageValue(kStateBackupKey),
                 backup.isNull() ? std::nullopt : std::optional(backup.toStdString()));

        // A second run saves the same state again: the backup stays as it was, no notice.
        const auto backupBefore = program.storageValue(kStateBackupKey);
        const auto mainBefore = program.storageValue(kStateKey);
        QVERIFY(program.start());
        QTest::qWait(1000);
        QCOMPARE(program.stop(SIGTERM), 0);
        QCOMPARE(logText(program).count(kNotice), notice.isEmpty() ? 0 : 1);
        QCOMPARE(program.storageValue(kStateBackupKey), backupBefore);
        QCOMPARE(program.storageValue(kStateKey), mainBefore);
    }

    void killedAtRandomMomentsLosesOnlyUnsavedTime() {
        Program program;
        program.setStorageValue(kStateKey, textOf(stateWith("T100", 0)));

        // An orderly run first, until the active request has collected a second for sure: its
        // first save shows it. Without that the kills below would measure nothing.
        QVERIFY(program.start());
        QVERIFY2(waitFor(
                     [&] {
                         auto saved = parse(program.stateFile());
                         return saved && saved->requests.size() == 1 &&
                                saved->requests[0].held >= 1.0;
                     },
                     30000),
                 "no save with accrued time within 30 s of the start");
        QCOMPARE(program.stop(SIGTERM), 0);
        auto first = parse(program.storageValue(kStateKey));
        QVERIFY(first && first->requests.size() == 1);
        QVERIFY2(first->requests[0].held >= 1.0,
                 qPrintable(QString::number(first->requests[0].held)));

        constexpr int kCycles = 20;
        constexpr double kMaxSaveGapS = 10.4;
        // The program starts ticking a little after it was started; this covers that delay.
        constexpr double kStartSlackS = 4.0;
        std::mt19937 random(20261215);
        // Some kills come later than the longest gap between saves, so a missing save shows.
        std::uniform_real_distribution<double> killAfter(0.2, 14.0);
        double worstLoss = 0, totalLoss = 0;
        int savesSeen = 0;

        for (int cycle = 0; cycle < kCycles; ++cycle) {
            auto before = parse(program.storageValue(kStateKey));
            QVERIFY(before && before->requests.size() == 1);
            const double heldBefore = before->requests[0].held;
            const double killAt = killAfter(random);

            QElapsedTimer clock;
            clock.start();
            QVERIFY2(program.start(), qPrintable(program.output()));
            // Watches the state file for saves until the kill.
            auto lastFile = program.stateFile();
            double lastSaveAt = 0;
            double longestGap = 0;
            int savesThisCycle = 0;
            while (clock.elapsed() / 1000.0 < killAt) {
                QThread::msleep(25);
                auto now = program.stateFile();
                if (now != lastFile) {
                    lastFile = now;
                    const double at = clock.elapsed() / 1000.0;
                    if (savesThisCycle++ > 0) longestGap = std::max(longestGap, at - lastSaveAt);
                    lastSaveAt = at;
                    ++savesSeen;
                }
            }
            const double killedAt = clock.elapsed() / 1000.0;
            program.kill();  // SIGKILL
            QVERIFY2(!logText(program).contains(kNotice), qPrintable(logText(program)));

            // Every copy is whole after the kill, and the main copy still holds the request.
            auto after = parse(program.storageValue(kStateKey));
            QVERIFY2(after, "the main copy is unreadable after a kill");
            QCOMPARE(after->requests.size(), std::size_t(1));
            QCOMPARE(after->requests[0].tno, std::string("T100"));
            if (auto file = program.stateFile()) QVERIFY(parse(file));
            if (auto backup = program.storageValue(kStateBackupKey)) QVERIFY(parse(backup));
            const double heldAfter = after->requests[0].held;
            QVERIFY(heldAfter >= heldBefore);

            // Nothing that reached the state file before the kill is lost: the main copy is at
            // least as new as the last save seen.
            if (savesThisCycle > 0) {
                auto lastSaved = parse(lastFile);
                QVERIFY(lastSaved && lastSaved->requests.size() == 1);
                QVERIFY2(heldAfter + 1e-6 >= lastSaved->requests[0].held,
                         qPrintable(QString("cycle %1: held %2 s after the kill, %3 s saved")
                                        .arg(cycle)
                                        .arg(heldAfter)
                                        .arg(lastSaved->requests[0].held)));
            }
            // Saves come at least every 10.4 s (with room for a loaded machine's timers).
            QVERIFY2(longestGap <= kMaxSaveGapS + 1.0, qPrintable(QString::number(longestGap)));
            // The time lost, from the program's start: bounded by the save gap plus start-up.
            const double lost = heldBefore + killedAt - heldAfter;
            QVERIFY2(lost <= kMaxSaveGapS + kStartSlackS, qPrintable(QString::number(lost)));
            worstLoss = std::max(worstLoss, lost);
            totalLoss += lost;
        }

        // An orderly end after all that still loads and saves the same request.
        QVERIFY(program.start());
        QCOMPARE(program.stop(SIGTERM), 0);
        auto last = parse(program.storageValue(kStateKey));
        QVERIFY(last && last->requests.size() == 1);
        qInfo("%d kills: worst loss %.2f s, mean %.2f s (upper estimates), %d saves seen", kCycles,
              worstLoss, totalLoss / kCycles, savesSeen);
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "TestRecovery.moc"
