// The working state and the archive stored apart: what each save writes, the forms earlier
// versions wrote, and a crash between two writes, against the real SQLite file and the host's
// real file commands.
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/FileCommands.h"
#include "host/Folders.h"
#include "host/StateFile.h"
#include "support/RequestBuilder.h"
#include "support/TestHost.h"
#include "ui/store/ArchiveReader.h"
#include "ui/store/PartsWriter.h"
#include "ui/store/Persistence.h"
#include "ui/store/SqliteStorage.h"
#include "ui/store/StoredForms.h"

using namespace stintbar;
using core::TrackerState;
using store::PartsWriter;

namespace {

const core::DateKey kToday = "2026-12-15";

std::vector<core::HistoryEntry> archiveOf(int entries) {
    std::vector<core::HistoryEntry> history;
    for (int i = 0; i < entries; ++i)
        history.push_back({"T" + std::to_string(5000 + i), "Projekt", "Hotová práce", std::nullopt,
                           1800, "2026-11-30"});
    return history;
}

// T1 collecting time beside a long archive.
TrackerState working(int entries, double held = 100) {
    TrackerState s;
    s.requests = {testing::request("T1").held(held).build(), testing::request("T2").held(5)};
    s.history = archiveOf(entries);
    return s;
}

// The state after T1 was finished: it leaves the requests and joins the archive.
TrackerState finishedT1(const TrackerState& s) {
    TrackerState next = s;
    next.requests = {s.requests[1]};
    std::vector<core::HistoryEntry> history = s.history.copy();
    history.push_back({"T1", "", "", std::nullopt, s.requests[0].held, kToday});
    next.history = std::move(history);
    return next;
}

int countOf(const TrackerState& s, const std::string& tno) {
    int n = 0;
    for (const auto& r : s.requests) n += r.tno == tno;
    for (const auto& h : s.history) n += h.tno == tno;
    return n;
}

// The storage as the writer sees it, counting what each key is given.
class CountingStorage final : public bridge::KeyValueStorage {
public:
    explicit CountingStorage(bridge::KeyValueStorage& inner) : m_inner(inner) {}
    std::optional<std::string> get(const std::string& key) override { return m_inner.get(key); }
    void set(const std::string& key, const std::string& value) override {
        ++writes[key];
        bytes += value.size();
        m_inner.set(key, value);
    }
    void remove(const std::string& key) override { m_inner.remove(key); }
    std::map<std::string, int> writes;
    std::size_t bytes = 0;

private:
    bridge::KeyValueStorage& m_inner;
};

}  // namespace

class TestStoredParts : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString folder() const { return host::appDataFolder(); }
    std::string storagePath() const {
        return QDir(folder()).filePath("storage.sqlite3").toStdString();
    }
    // The inode of a file in the data folder: a rewrite replaces it (write and rename).
    ino_t inodeOf(const char* name) const {
        struct stat st {};
        return ::stat(QFile::encodeName(QDir(folder()).filePath(name)).constData(), &st) == 0
                   ? st.st_ino
                   : 0;
    }

    // The real storage and the host's real file commands.
    struct Rig {
        explicit Rig(const std::string& path) : storage(path) {
            host::registerFileCommands(host.shell.commands());
        }
        store::LoadResult load() { return QCoro::waitFor(store::loadTrackerState(bridge)); }
        testing::TestHost host;
        store::SqliteStorage storage;
        app::HostBridgeAdapter bridge{host.shell, "strip", storage, host.clock};
    };

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
        QVERIFY(!host::ensurePrivateFolder(folder()));
    }

    // The save every 10 s once wrote the whole archive to the storage and the state file: 1.7 MB
    // at 10,000 entries, every time.
    void theArchiveIsWrittenOnlyWhenItChanges() {
        Rig rig(storagePath());
        CountingStorage counting(rig.storage);
        PartsWriter parts(counting, &rig.bridge);
        TrackerState s = working(1000);
        parts.write(s, kToday);
        QCOMPARE(counting.writes[store::kArchiveKeys[0]], 1);
        const ino_t archiveFile = inodeOf(host::kArchiveFileNames[0]);
        QVERIFY(archiveFile != 0);
        counting.writes.clear();
        counting.bytes = 0;

        // Ticks: the working part alone, a few hundred bytes, in both places.
        for (int i = 0; i < 3; ++i) {
            std::vector<core::TrackedRequest> requests = s.requests.copy();
            requests[0].held += 1;
            s.requests = std::move(requests);
            PartsWriter::Outcome outcome = parts.write(s, kToday);
            QVERIFY(outcome.main.ok && outcome.file && outcome.file->ok);
        }
        QCOMPARE(counting.writes, (std::map<std::string, int>{{store::kStateKey, 3}}));
        QVERIFY2(counting.bytes < 3 * 1000, qPrintable(QString::number(counting.bytes)));
        QCOMPARE(inodeOf(host::kArchiveFileNames[0]), archiveFile);

        // A name refresh that found nothing new gives an equal list: nothing more is written.
        s.history = s.history.copy();
        parts.write(s, kToday);
        QCOMPARE(counting.writes, (std::map<std::string, int>{{store::kStateKey, 3}}));

        // A finish: the backup of the structure before, the archive into the other slot, the
        // working part naming it.
        counting.writes.clear();
        const TrackerState before = s;
        s = finishedT1(s);
        parts.write(s, kToday);
        QCOMPARE(counting.writes, (std::map<std::string, int>{{store::kStateBackupKey, 1},
                                                              {store::kArchiveKeys[1], 1},
                                                              {store::kStateKey, 1}}));
        QVERIFY(inodeOf(host::kArchiveFileNames[1]) != 0);
        QCOMPARE(inodeOf(host::kArchiveFileNames[0]), archiveFile);  // the backup's archive

        store::LoadResult loaded = rig.load();
        QVERIFY(loaded.state && !loaded.recovered && !loaded.corrupted && !loaded.archiveLost);
        QCOMPARE(*loaded.state, s);
        // The backup is the state before the finish, with the archive it names.
        auto backup = store::parseStoredState(
            rig.bridge, rig.storage.get(store::kStateBackupKey).value(), "backup");
        QVERIFY(backup.state);
        QCOMPARE(backup.state->requests, before.requests);
    }

    // The archive is read entry by entry; what it reads is what the whole state's reading gives.
    void theArchiveReadsAsTheWholeStateDoes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("problems");
        QTest::newRow("entries") << R"([{"tno":"T1","logged":60,"completedDate":"2026-12-01"},
            {"tno":"T2","project":"P","desc":"D","task":"Ú","logged":1e300}])"
                                 << true << 1;
        QTest::newRow("empty") << "[]" << true << 0;
        QTest::newRow("records that cannot be entries dropped")
            << R"([1,{"logged":5},{"tno":"T3","logged":"x"},{"tno":"T4","extra":{"a":[1,[2]]}}])"
            << true << 3;
        QTest::newRow("not a list") << R"({"tno":"T1"})" << false << 0;
        QTest::newRow("a scalar") << "42" << false << 0;
        QTest::newRow("broken") << R"([{"tno":"T1"})" << false << 0;
        QTest::newRow("trailing text") << R"([{"tno":"T1"}] x)" << false << 0;
        QTest::newRow("nested 40,000 deep")
            << "[{\"tno\":\"T1\",\"x\":" + QString(40000, '[') + QString(40000, ']') + "}]" << false
            << 0;
    }
    void theArchiveReadsAsTheWholeStateDoes() {
        QFETCH(QString, text);
        QFETCH(bool, list);
        QFETCH(int, problems);
        std::vector<std::string> found;
        auto entries = store::readArchive(text.toStdString(), &found);
        QCOMPARE(entries.has_value(), list);
        if (!list) return;
        QCOMPARE(int(found.size()), problems);
        std::vector<std::string> expectedProblems;
        auto whole = core::trackerStateFromJson(
            nlohmann::json{{"history", nlohmann::json::parse(text.toStdString())}}, kToday,
            &expectedProblems);
        QVERIFY(whole);
        QCOMPARE(*entries, whole->history.items());
        QCOMPARE(found, expectedProblems);
    }

    // Every form written so far loads, and the first save keeps it as the backup.
    void storedFormsOfEarlierVersionsLoad() {
        const TrackerState old = working(3);
        const std::string oldText = core::toJson(old).dump();  // everything in one text
        {
            Rig rig(storagePath());
            rig.storage.set(store::kStateKey, oldText);
            QVERIFY(!host::writeStateFile(folder(), oldText));
            store::LoadResult loaded = rig.load();
            QVERIFY(loaded.state && !loaded.recovered && !loaded.corrupted);
            QCOMPARE(*loaded.state, old);

            store::saveTrackerState(rig.bridge, *loaded.state);
            QCOMPARE(rig.storage.get(store::kStateBackupKey).value(), oldText);
            QVERIFY(rig.storage.get(store::kArchiveKeys[0]));
            QVERIFY(rig.storage.get(store::kStateKey).value().size() < oldText.size());
        }
        // The new form, from the storage, and from the files alone once the storage is lost.
        {
            Rig rig(storagePath());
            QCOMPARE(*rig.load().state, old);
        }
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(QString::fromStdString(storagePath() + suffix));
        Rig rig(storagePath());
        store::LoadResult fromFiles = rig.load();
        QVERIFY(fromFiles.state);
        QCOMPARE(*fromFiles.state, old);
        QCOMPARE(fromFiles.recovered.value_or(""), std::string("file"));
    }

    void aMissingOrDamagedArchiveIsLookedForElsewhere_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("whole");  // the archive the copy names was found
        QTest::addColumn<QString>("recovered");
        QTest::newRow("the storage's archive damaged: the file's")
            << "storage archive" << true << "";
        QTest::newRow("the storage's archive gone: the file's")
            << "storage archive gone" << true << "";
        QTest::newRow("the main copy broken: the state file and its archive")
            << "main" << true << "file";
        QTest::newRow("every archive damaged: the requests and their time kept")
            << "every archive" << false << "";
    }
    void aMissingOrDamagedArchiveIsLookedForElsewhere() {
        QFETCH(QString, damage);
        QFETCH(bool, whole);
        QFETCH(QString, recovered);
        Rig rig(storagePath());
        const TrackerState s = working(20, 4321);
        store::saveTrackerState(rig.bridge, s);
        const std::string damaged = "[{\"tno\":\"T9\"}";
        if (damage == "storage archive" || damage == "every archive")
            rig.storage.set(store::kArchiveKeys[0], damaged);
        if (damage == "storage archive gone") rig.storage.remove(store::kArchiveKeys[0]);
        if (damage == "every archive")
            QVERIFY(!host::writeDataFile(folder(), host::kArchiveFileNames[0], "[]"));
        if (damage == "main") rig.storage.set(store::kStateKey, "{\"requests\":[");

        store::LoadResult loaded = rig.load();
        QVERIFY(loaded.state);
        QCOMPARE(loaded.state->requests, s.requests);
        QCOMPARE(loaded.archiveLost, !whole);
        QCOMPARE(QString::fromStdString(loaded.recovered.value_or("")), recovered);
        if (whole) QCOMPARE(loaded.state->history, s.history);
        const std::string notice = store::recoveryNoticeMessage(loaded);
        QCOMPARE(notice.find("Seznam dokončených požadavků") != std::string::npos, !whole);
    }

    // A finish writes the backup, the archive and the working part in the storage, then the
    // archive and the working part in the files. The program killed after any one of them, with
    // every copy or with only the files or only the backup left, starts with T1 exactly once:
    // still collecting its time, or finished in the archive.
    void aCrashBetweenWritesLosesNothingAndDoublesNothing_data() {
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<QString>("left");
        using Step = PartsWriter::Step;
        const std::pair<Step, const char*> steps[] = {{Step::Backup, "backup"},
                                                      {Step::Archive, "archive"},
                                                      {Step::Main, "working part"},
                                                      {Step::ArchiveFile, "archive file"},
                                                      {Step::StateFile, "state file"}};
        for (const auto& [step, name] : steps)
            for (const char* left : {"everything", "the files", "the backup"})
                QTest::addRow("after the %s, %s left", name, left)
                    << static_cast<int>(step) << QString(left);
    }
    void aCrashBetweenWritesLosesNothingAndDoublesNothing() {
        QFETCH(int, stopAfter);
        QFETCH(QString, left);
        const TrackerState before = working(500, 3600);
        const TrackerState after = finishedT1(before);
        {
            Rig rig(storagePath());
            PartsWriter parts(rig.storage, &rig.bridge);
            parts.write(working(500, 3000), kToday);
            parts.write(before, kToday);
        }
        // The connection must not cross the fork: the child opens its own, as a new run would.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Rig rig(storagePath());
            PartsWriter parts(rig.storage, &rig.bridge);
            parts.setHook([stopAfter](PartsWriter::Step s) {
                if (static_cast<int>(s) == stopAfter) ::_exit(0);
            });
            parts.write(before, kToday);  // as stored: writes nothing
            parts.write(after, kToday);
            ::_exit(3);  // the step never came
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        if (left != "everything") {
            Rig rig(storagePath());
            rig.storage.set(store::kStateKey, "{broken");
            if (left == "the backup") QFile::remove(QDir(folder()).filePath(host::kStateFileName));
        }
        Rig rig(storagePath());
        store::LoadResult loaded = rig.load();
        QVERIFY(loaded.state);
        QVERIFY(!loaded.archiveLost);
        const TrackerState& s = *loaded.state;
        QCOMPARE(countOf(s, "T1"), 1);
        const bool finished = s.requests.size() == 1;
        QCOMPARE(s.history.size(), std::size_t(finished ? 501 : 500));
        if (finished) QCOMPARE(s, after);
        if (!finished) QCOMPARE(s.requests[0].held, 3600.0);
    }
};

QTEST_MAIN(TestStoredParts)
#include "TestStoredParts.moc"
