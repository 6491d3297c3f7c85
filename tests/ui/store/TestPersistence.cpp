// Saving to and recovering from the three copies of the state, against the real storage and the
// host's real state file commands.
#include <QtTest>

#include "host/FileCommands.h"
#include "host/Folders.h"
#include "host/StateFile.h"
#include "support/StandaloneBridge.h"
#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/core/Bounds.h"
#include "ui/core/Formats.h"
#include "ui/store/Persistence.h"
#include "ui/store/SqliteStorage.h"
#include "ui/store/StoredForms.h"

using namespace stintbar;
using core::TrackerState;
using store::kStateBackupKey;
using store::kStateKey;

namespace {

// Builds a state with one active request that differs from others only in its number and held
// time, so the loaded tno tells a test which copy was read. stateWith("T1", 100) has the id
// "id-T1", 100 s held and one day of weight 1. The request is filled by position, so these values
// must follow the order of the fields in core::TrackedRequest.
TrackerState stateWith(const std::string& tno, double held) {
    TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{{"id-" + tno,
                                                    tno,
                                                    "Projekt",
                                                    "Popis",
                                                    std::string("Úkol"),
                                                    held,
                                                    0,
                                                    {{"2026-12-15", 1}},
                                                    core::RequestStatus::Active}};
    return s;
}
// The whole state as a single JSON text. Tests plant copies in this form, while saves produce the
// form of workingOf(), so a comparison with one or the other also tells whether a copy was
// rewritten or left as it was.
std::string textOf(const TrackerState& s) {
    return core::toJson(s).dump();
}
// What the program stores now of a state without finished requests: the working part alone.
std::string workingOf(const TrackerState& s) {
    // The second argument names the archive of finished requests. It is empty here, and the rows
    // about a lost archive in recoveryTable_data() pass a reference instead.
    return store::workingText(s, std::nullopt);
}
QString qtextOf(const TrackerState& s) {
    return QString::fromStdString(textOf(s));
}

// The notices are compared with the log character by character, line breaks included. This one and
// the next differ only in the source named in brackets, which is how a test tells the two
// recoveries apart.
const QString kRecoveredFromFile = QStringLiteral(
    "Stintbar — obnova dat: Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar "
    "je obnovil ze zálohy (souboru state.json).\n\nZkontroluj prosím, že seznam požadavků a "
    "naběhané časy sedí.");
const QString kRecoveredFromBackup = QStringLiteral(
    "Stintbar — obnova dat: Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar "
    "je obnovil ze zálohy (záložní kopie).\n\nZkontroluj prosím, že seznam požadavků a naběhané "
    "časy sedí.");
const QString kNothingRecovered = QStringLiteral(
    "Stintbar — obnova dat: Uložená data byla poškozena a nepodařilo se je obnovit ze žádné "
    "zálohy.\n\nStintbar začíná s prázdným seznamem. Rozdělaný čas z minulé relace už bohužel "
    "není k dispozici.");

// Expected where the main copy itself was used but the archive it names could not be found, so it
// can come with a loaded request and without any recovery.
const QString kArchiveLost = QStringLiteral(
    "Stintbar — obnova dat: Seznam dokončených požadavků se nepodařilo celý načíst, takže může "
    "být neúplný nebo starší. Rozdělané požadavky a jejich naběhaný čas zůstaly zachovány.\n\n"
    "Zkontroluj prosím, že seznam požadavků a naběhané časy sedí.");

// The notices the host writes to the log under "app_lib", and the views' warnings.
QStringList g_notices;
QStringList g_warnings;
// Qt takes a plain function as its message handler, which cannot reach the members of the test
// object, hence the lists at file level. Nothing is passed on to the previous handler, and
// warnings of other categories are dropped, so they cannot upset the exact comparisons of
// g_notices.
void recordNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtWarningMsg) return;
    if (qstrcmp(context.category, "app_lib") == 0) g_notices << text;
    if (qstrcmp(context.category, "webview") == 0) g_warnings << text;
}

// A state nested `levels` deep, far beyond anything the program writes.
QString deeplyNested(int levels) {
    // The brackets balance, so the text is well-formed JSON and not merely cut off:
    // deeplyNested(2) gives {"requests":[[]]}.
    return "{\"requests\":" + QString(levels, '[') + QString(levels, ']') + "}";
}

}  // namespace

// Each test plants some of the three copies by hand, runs a load, a save or a whole UiInstance
// over them, and then reads the copies back as raw text. The main copy and the backup are two keys
// of one SQLite storage, and the third copy is state.json in the data folder. Everything lives in
// a temporary home made anew by init(), so tests and table rows do not see each other's copies.
class TestPersistence : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QtMessageHandler m_previousHandler = nullptr;

    QString dataFolder() const { return host::appDataFolder(); }
    std::string stateFileText() const {
        host::StateFileText r = host::readStateFile(dataFolder());
        return r.text.value_or("<none>");
    }
    // Opens a real database file in the temporary home, so it may be called only after init() has
    // made that folder.
    std::unique_ptr<store::SqliteStorage> openStorage() const {
        QDir().mkpath(m_home->path());
        return std::make_unique<store::SqliteStorage>(
            QDir(m_home->path()).filePath("storage.sqlite3").toStdString());
    }

private slots:
    // Runs before each test and each table row. Replacing m_home deletes the previous folder with
    // all its copies, and the variable is set before the test asks for the data folder. The lists
    // are emptied too, since the tests compare their whole content or count.
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
        g_notices.clear();
        g_warnings.clear();
        m_previousHandler = qInstallMessageHandler(recordNotice);
    }
    // Qt Test runs this after a failed test as well, so the recorder does not stay installed.
    void cleanup() { qInstallMessageHandler(m_previousHandler); }

    void recoveryTable_data() {
        QTest::addColumn<QString>("main");    // null: no key
        QTest::addColumn<QString>("file");    // null: no file; "<folder>": a folder in its place
        QTest::addColumn<QString>("backup");  // null: no key
        QTest::addColumn<QString>("loaded");  // number of the loaded request; empty: no state
        QTest::addColumn<QString>("recovered");
        QTest::addColumn<bool>("corrupted");
        QTest::addColumn<QString>("notice");  // empty: none

        // The number shows the origin of what was loaded: T1 can come only from the main copy, T2
        // from the file and T3 from the backup.
        const QString a = qtextOf(stateWith("T1", 100));
        const QString b = qtextOf(stateWith("T2", 200));
        const QString c = qtextOf(stateWith("T3", 300));
        // A default QString is null, while one made from "" is empty but not null. The test asks
        // isNull(), so `none` leaves a copy out and "" plants an empty one.
        const QString none;
        // clang-format off
        QTest::newRow("first start") << none << none << none << "" << "" << false << "";
        // All three copies are readable and differ, so this row fixes the order of reading: main
        // first. The rows with a missing or broken main show the file coming next and the backup
        // last.
        QTest::newRow("main wins over the others") << a << b << c << "T1" << "" << false << "";
        // A main copy holding null has nothing in it: the copies behind it are read as if it
        // were missing, so the first save cannot overwrite them with an empty state.
        QTest::newRow("main null, good file") << "null" << b << c << "T2" << "file" << false << kRecoveredFromFile;
        QTest::newRow("main null, no file, good backup") << "null" << none << c << "T3" << "backup" << false << kRecoveredFromBackup;
        // With nothing behind it, a null main copy counts as a first start, not as damage: nothing
        // is flagged and the user is told nothing. Compare the broken main with nothing else,
        // where the loss is told.
        QTest::newRow("main null, nothing else: empty, no notice") << "null" << none << none << "" << "" << false << "";
        QTest::newRow("broken main, good file") << "{\"requests\":[" << b << c << "T2" << "file" << true << kRecoveredFromFile;
        QTest::newRow("broken main, no file, good backup") << "{broken" << none << c << "T3" << "backup" << true << kRecoveredFromBackup;
        QTest::newRow("broken main, nothing else") << "{broken" << none << none << "" << "" << true << kNothingRecovered;
        // A missing main copy is not a corrupted one. The state is recovered and the user told,
        // but the flag stays false, here and in the next row.
        QTest::newRow("storage lost, file kept") << none << b << none << "T2" << "file" << false << kRecoveredFromFile;
        QTest::newRow("storage lost, backup kept") << none << none << c << "T3" << "backup" << false << kRecoveredFromBackup;
        // This and the next two rows are valid JSON of the wrong shape. Parsing alone is not
        // enough to accept a copy, so the loader must go on to the next one.
        QTest::newRow("main not an object") << "[1,2]" << none << c << "T3" << "backup" << true << kRecoveredFromBackup;
        QTest::newRow("main requests not a list") << R"({"requests":{"a":1}})" << b << c << "T2" << "file" << true << kRecoveredFromFile;
        // The list of requests is fine here, yet a history that is present and not a list makes
        // the whole copy unreadable.
        QTest::newRow("main history null") << R"({"requests":[],"history":null})" << none << c << "T3" << "backup" << true << kRecoveredFromBackup;
        QTest::newRow("broken main, broken file") << "{broken" << "{\"req" << c << "T3" << "backup" << true << kRecoveredFromBackup;
        // The file exists but is empty. It must be passed over like a broken one and not end the
        // search before the backup.
        QTest::newRow("broken main, empty file") << "{broken" << "" << c << "T3" << "backup" << true << kRecoveredFromBackup;
        QTest::newRow("broken main, file false") << "{broken" << "false" << c << "T3" << "backup" << true << kRecoveredFromBackup;
        QTest::newRow("broken main, file a number") << "{broken" << "42" << c << "T3" << "backup" << true << kRecoveredFromBackup;
        // A folder named state.json makes the read itself fail, unlike the rows above, where the
        // text is read and then refused. The backup must still be tried.
        QTest::newRow("broken main, file unreadable") << "{broken" << "<folder>" << c << "T3" << "backup" << true << kRecoveredFromBackup;
        // A null backup holds nothing to recover, so the broken main decides the outcome:
        // corrupted, with the notice that nothing was left.
        QTest::newRow("broken main, backup null") << "{broken" << none << "null" << "" << "" << true << kNothingRecovered;
        QTest::newRow("broken everything") << "{broken" << "[" << "nul" << "" << "" << true << kNothingRecovered;
        // Depth alone must make the copy count as broken. Code that went one call deeper for each
        // level could run out of stack here and end the program instead of reaching the next copy.
        QTest::newRow("main nested 40,000 deep, good file") << deeplyNested(40000) << b << c << "T2" << "file" << true << kRecoveredFromFile;
        QTest::newRow("broken main, file nested 40,000 deep") << "{broken" << deeplyNested(40000) << c << "T3" << "backup" << true << kRecoveredFromBackup;
        // A working part naming an archive that is nowhere: its requests and their time count
        // more than the list of finished ones, unless another copy is whole.
        const QString lostArchive = QString::fromStdString(store::workingText(
            stateWith("T1", 100), store::ArchiveRef{0, 3, "0123456789abcdef"}));
        // The main copy is still used, so nothing is recovered or flagged as corrupted. Only the
        // notice tells that the finished requests may be incomplete.
        QTest::newRow("main's archive lost, nothing else") << lostArchive << none << none << "T1" << "" << false << kArchiveLost;
        // The same main copy loses to a whole state file, and now counts as corrupted.
        QTest::newRow("main's archive lost, good file") << lostArchive << b << c << "T2" << "file" << true << kRecoveredFromFile;
        // Bad records are dropped one by one without condemning the copy. The first has no id and
        // the second has a text as its held time, so only T7 stays, which also shows that held may
        // be missing. The copy still counts as good, so neither the file nor the backup is used.
        QTest::newRow("main with a record that cannot be a request")
            << R"({"requests":[{"tno":"T9"},{"id":"x","tno":"T8","held":"1h"},{"id":"y","tno":"T7"}]})"
            << b << c << "T7" << "" << false << "";
        // clang-format on
    }
    // Plants the copies of one row, loads once, and checks the state, its origin, the flag and the
    // notice.
    void recoveryTable() {
        QFETCH(QString, main);
        QFETCH(QString, file);
        QFETCH(QString, backup);
        QFETCH(QString, loaded);
        QFETCH(QString, recovered);
        QFETCH(bool, corrupted);
        QFETCH(QString, notice);

        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        if (!main.isNull()) storage->set(kStateKey, main.toStdString());
        if (!backup.isNull()) storage->set(kStateBackupKey, backup.toStdString());
        // "<folder>" is a marker of the table, not a text to write. For the file itself,
        // writeStateFile() gives back something only on failure, hence the negation.
        if (file == "<folder>")
            QVERIFY(QDir().mkpath(QDir(dataFolder()).filePath("state.json")));
        else if (!file.isNull())
            QVERIFY(!host::writeStateFile(dataFolder(), file.toStdString()));

        // Loading is a coroutine. waitFor() runs the event loop until it ends, so the test can
        // remain an ordinary function.
        store::LoadResult result = QCoro::waitFor(store::loadTrackerState(bridge));
        QCOMPARE(result.state.has_value(), !loaded.isEmpty());
        if (result.state) {
            // Every row that loads a state expects exactly one request, which also guards the
            // access to the first one.
            QCOMPARE(result.state->requests.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(result.state->requests[0].tno), loaded);
        }
        QCOMPARE(QString::fromStdString(result.recovered.value_or("")), recovered);
        QCOMPARE(result.corrupted, corrupted);

        // Telling the user is a step of its own after the load. Comparing the whole list proves
        // that there was exactly one notice, or none.
        store::showRecoveryNotice(bridge, result);
        QCOMPARE(g_notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        // Loading never writes: every copy is as it was.
        QCOMPARE(storage->get(kStateKey).has_value(), !main.isNull());
        QCOMPARE(storage->get(kStateBackupKey).has_value(), !backup.isNull());
    }

    void ownerLoadsOnStartAndShowsTheNotice() {
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        TrackerState onDisk = stateWith("T42", 5400);
        // Idle time of the day before is planted along with the request. The checks below expect
        // it to be gone after the start, while the 5400 s held are kept.
        onDisk.idleDays = {{"2026-12-14", 60}};
        // A text cut off in the middle, as the main copy, forces the owner to take the state file.
        storage->set(kStateKey, "{\"requests\":[{\"id\":");
        QVERIFY(!host::writeStateFile(dataFolder(), textOf(onDisk)));

        ui::UiInstance owner(bridge);
        owner.start();
        // start() returns before the state is loaded, so the test has to poll. The checks after
        // this line rely on the request being there.
        QTRY_COMPARE(owner.store().currentState().requests.size(), std::size_t(1));
        QCOMPARE(owner.store().currentState().requests[0].held, 5400.0);
        QVERIFY(owner.store().currentState().idleDays.empty());
        QCOMPARE(g_notices, QStringList{kRecoveredFromFile});

        // A mirror neither loads nor tells.
        app::HostBridgeAdapter panelBridge(host.shell, "panel", *storage, host.clock);
        // The mirror gets its own bridge on the same shell. The notices are counted only after its
        // state has arrived, when a notice of its own would already be in the list.
        ui::UiInstance mirror(panelBridge);
        mirror.start();
        QTRY_COMPARE(mirror.store().currentState().requests.size(), std::size_t(1));
        QCOMPARE(g_notices.size(), 1);
    }

    // A main copy holding null once started the owner empty, and its first save replaced the
    // state file's 1,000 s with nothing.
    void aNullMainCopyLeavesTheStateFilesTime() {
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        storage->set(kStateKey, "null");
        QVERIFY(!host::writeStateFile(dataFolder(), textOf(stateWith("T1", 1000))));
        {
            // The owner lives only in this block, so it has stopped writing when the copies are
            // read below.
            ui::UiInstance owner(bridge);
            owner.start();
            // The save must be of the loaded state, so the load has to finish first.
            QTRY_VERIFY(owner.store().started());
            owner.store().saveNow();
            owner.store().flushSaves();
        }
        // Both the state file and the main copy are checked, since the save writes both and either
        // could have lost the 1,000 s.
        for (const std::string& text : {stateFileText(), storage->get(kStateKey).value_or("")}) {
            std::vector<std::string> problems;
            auto saved =
                core::trackerStateFromJson(nlohmann::json::parse(text), "2026-12-15", &problems);
            QVERIFY2(saved && saved->requests.size() == 1, text.c_str());
            QCOMPARE(saved->requests[0].held, 1000.0);
        }
    }

    void amountsOutOfRangeLoadHeldWithAWarning() {
        testing::TestHost host;
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        // Each of the four amounts lies far above its limit, but all are finite numbers, so the
        // text still parses and the request must be kept with its amounts cut.
        storage->set(kStateKey, R"({"requests":[{"id":"a","tno":"T1","held":1e300,"logged":1e19,
            "days":[{"date":"2026-12-15","weight":1e300}]}],"snoozeUntil":1e300})");
        store::LoadResult result = QCoro::waitFor(store::loadTrackerState(bridge));
        QVERIFY(result.state);
        const core::TrackedRequest& r = result.state->requests[0];
        QCOMPARE(r.held, core::kMaxSeconds);
        QCOMPARE(r.logged, core::kMaxSeconds);
        QCOMPARE(r.days[0].weight, core::kMaxWeight);
        QCOMPARE(result.state->snoozeUntil, std::optional<double>(core::kMaxInstantMs));
        // Shows the limit as a clock: 277777 h, 46 min and 40 s are 999,997,200 + 2,760 + 40 =
        // 1,000,000,000 s.
        QCOMPARE(QString::fromStdString(core::formatClock(r.held)), QString("277777:46:40"));
        QVERIFY2(g_warnings.filter("held 1e+300 held to").size() == 1,
                 qPrintable(g_warnings.join('|')));
        // One warning for each amount cut: held, logged, the day's weight and snoozeUntil.
        QCOMPARE(g_warnings.filter("held to").size(), 4);
    }

    // Two away amounts at the top of the double range once made held infinite: the save wrote
    // null and the next start dropped the request with all its time.
    void hugeAwayAmountsSurviveARestart() {
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        storage->set(kStateKey, textOf(stateWith("T1", 60)));
        {
            ui::UiInstance owner(bridge);
            owner.start();
            QTRY_COMPARE(owner.store().currentState().requests.size(), std::size_t(1));
            // The largest double is about 1.8e308, so the sum of the two amounts would be
            // infinite, which JSON cannot express. Each call must therefore leave held at the
            // limit.
            owner.store().applyAway(1.7e308);
            owner.store().applyAway(1.7e308);
            QCOMPARE(owner.store().currentState().requests[0].held, core::kMaxSeconds);
            // No flush follows: the save must be complete once the owner is gone at the end of the
            // block, because the next instance reads the same storage.
            owner.store().saveNow();
        }
        ui::UiInstance restarted(bridge);
        restarted.start();
        QTRY_COMPARE(restarted.store().currentState().requests.size(), std::size_t(1));
        QCOMPARE(restarted.store().currentState().requests[0].held, core::kMaxSeconds);
        // Silence shows that the restart read the main copy itself and did not fall back on
        // another one.
        QVERIFY(g_notices.isEmpty());
        QCOMPARE(g_warnings.filter("action applyAway: amount").size(), 2);
    }

    void ownerSavesAfterAChangeAndAtOnceOnUnload() {
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        const TrackerState a = stateWith("T1", 10);
        storage->set(kStateKey, textOf(a));

        ui::UiInstance owner(bridge);
        owner.start();
        QTRY_COMPARE(owner.store().currentState(), a);
        QCOMPARE(stateFileText(), std::string("<none>"));  // loading saves nothing

        const TrackerState b = stateWith("T2", 20);
        owner.store().setTrackerState(b);
        // Read in the same turn of the event loop as the change, so this shows that the save is
        // put off and not done inside setTrackerState().
        QCOMPARE(storage->get(kStateKey).value(), textOf(a));  // not within the turn
        // The file comes after the storage; each write waits for the disk, which a loaded
        // machine can take seconds to confirm.
        QTRY_COMPARE_WITH_TIMEOUT(stateFileText(), workingOf(b), 20000);
        // No waiting is needed here: the file is written last, so once it holds the new state the
        // storage does too.
        QCOMPARE(storage->get(kStateKey).value(), workingOf(b));
        // The backup is the old main text, carried over as it stood and not converted to the
        // working form.
        QCOMPARE(storage->get(kStateBackupKey).value(),
                 textOf(a));  // as an earlier version wrote it

        // The unload save needs no event loop that will not run again: both copies are written
        // before the flush returns.
        const TrackerState c = stateWith("T3", 30);
        // A third state, so that the checks below cannot be met by what the earlier save of T2
        // left behind.
        owner.store().setTrackerState(c, false, false);
        owner.store().saveNow();
        owner.store().flushSaves();
        QCOMPARE(stateFileText(), workingOf(c));
        QCOMPARE(storage->get(kStateKey).value(), workingOf(c));
    }

    void backupKeepsTheLastDifferentReadableState() {
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        const TrackerState a = stateWith("T1", 1), b = stateWith("T2", 2);

        // Called directly, without an owner, the save is finished when the call returns. The
        // copies can be compared at once.
        store::saveTrackerState(bridge, a);
        QCOMPARE(storage->get(kStateKey).value(), workingOf(a));
        // The first save finds no main copy that it could move to the backup.
        QVERIFY(!storage->get(kStateBackupKey));
        QCOMPARE(stateFileText(), workingOf(a));
        store::saveTrackerState(bridge, a);
        QVERIFY(!storage->get(kStateBackupKey));  // the same state twice: no backup

        store::saveTrackerState(bridge, b);
        QCOMPARE(storage->get(kStateBackupKey).value(), workingOf(a));
        // Saving b again must not push b into the backup. Both keys would then hold the same
        // state, and a, the last different one, would be lost.
        store::saveTrackerState(bridge, b);
        QCOMPARE(storage->get(kStateBackupKey).value(), workingOf(a));
        QCOMPARE(storage->get(kStateKey).value(), workingOf(b));
        QCOMPARE(stateFileText(), workingOf(b));
    }

    // Main copies that no state can be read from: cut-off text, two wrong shapes, and null, which
    // is valid JSON but holds nothing.
    void unreadableMainNeverReachesTheBackup_data() {
        QTest::addColumn<QString>("main");
        QTest::newRow("broken JSON") << "{\"requests\":[{\"id\":\"a\",";
        QTest::newRow("not an object") << "[1,2,3]";
        QTest::newRow("requests not a list") << R"({"requests":"T1"})";
        QTest::newRow("null") << "null";
    }
    void unreadableMainNeverReachesTheBackup() {
        QFETCH(QString, main);
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto storage = openStorage();
        app::HostBridgeAdapter bridge(host.shell, "strip", *storage, host.clock);
        const TrackerState old = stateWith("T0", 1), next = stateWith("T1", 2);
        storage->set(kStateKey, main.toStdString());
        storage->set(kStateBackupKey, textOf(old));

        // The save replaces the unreadable main copy without moving it on, so the older good state
        // stays in the backup, unchanged to the letter.
        store::saveTrackerState(bridge, next);
        QCOMPARE(storage->get(kStateBackupKey).value(), textOf(old));
        QCOMPARE(storage->get(kStateKey).value(), workingOf(next));
        QCOMPARE(stateFileText(), workingOf(next));
    }

    void failingStorageNeverStopsTheFileCopy() {
        testing::TestHost host;
        host::registerFileCommands(host.shell.commands());
        auto& bridge = host.bridge("strip");
        // From here on the storage of the test host fails, so neither the save nor the load below
        // can count on it. Only the state file is left.
        host.storage.failing = true;

        store::saveTrackerState(bridge, stateWith("T5", 50));
        QCOMPARE(stateFileText(), workingOf(stateWith("T5", 50)));

        store::LoadResult result = QCoro::waitFor(store::loadTrackerState(bridge));
        QVERIFY(result.state);
        QCOMPARE(result.state->requests[0].tno, std::string("T5"));
        QCOMPARE(result.recovered.value_or(""), std::string("file"));
        // A storage that cannot be read counts as corrupted, unlike one that merely lacks the key,
        // as in the "storage lost" rows of recoveryTable_data().
        QVERIFY(result.corrupted);
    }

    void outsideTheHostOnlyTheStorageIsUsed() {
        testing::MemoryStorage storage;
        core::ManualClock clock(testing::kTestNowMs, "2026-12-15");
        testing::StandaloneBridge bridge(storage, clock);
        storage.values[kStateKey] = "{broken";
        storage.values[kStateBackupKey] = textOf(stateWith("T3", 3));
        // Inside the host this file would be preferred to the backup. Loading T3 below therefore
        // proves that it was skipped.
        QVERIFY(!host::writeStateFile(dataFolder(), textOf(stateWith("T2", 2))));

        store::LoadResult result = QCoro::waitFor(store::loadTrackerState(bridge));
        QVERIFY(result.state);
        QCOMPARE(result.state->requests[0].tno, std::string("T3"));  // the file is not read
        QCOMPARE(result.recovered.value_or(""), std::string("backup"));
        store::showRecoveryNotice(bridge, result);
        store::saveTrackerState(bridge, stateWith("T4", 4));
        QCOMPARE(storage.values[kStateKey], workingOf(stateWith("T4", 4)));
        // The save left the file alone as well: it still holds T2 and not T4.
        QCOMPARE(stateFileText(), textOf(stateWith("T2", 2)));
        QVERIFY(bridge.hostUse.empty());
        QVERIFY(g_notices.isEmpty());
    }
};

// The tests need an application object, because loading and the delayed saves run on the event
// loop.
QTEST_MAIN(TestPersistence)
#include "TestPersistence.moc"
