// Saving that fails (another program holding the storage, a full disk): the owner's thread is
// never held up, the user is told after a while, and once saving works again the newest state is
// stored without a second lost.
#include <QtTest>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "host/FileCommands.h"
#include "host/Folders.h"
#include "host/StateFile.h"
#include "support/RequestBuilder.h"
#include "support/RunningClock.h"
#include "support/TestHost.h"
#include "ui/store/Persistence.h"
#include "ui/store/SqliteStorage.h"
#include "ui/store/Store.h"

using namespace stintbar;
using namespace std::chrono_literals;
using bridge::StorageFailure;

namespace {

core::TrackerState oneActiveRequest() {
    core::TrackerState s;
    s.requests = {testing::request("T100").project("Projekt").desc("Popis").held(100).build()};
    return s;
}

double heldIn(const std::optional<std::string>& text) {
    if (!text) return -1;
    auto state = core::trackerStateFromJson(nlohmann::json::parse(*text), "2026-12-15");
    return state && !state->requests.empty() ? state->requests[0].held : -1;
}

// The longest time the event loop went without turning while `run` ran it for `ms`.
qint64 longestStallWhile(int ms, const std::function<void()>& each) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (each) each();
    });
    probe.start();
    QTest::qWait(ms);
    return longest;
}

// Another program's connection to the storage, holding its write lock.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~ForeignLock() { release(); }
    void release() {
        if (!m_db) return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// The data folder on a disk of its own that the test can fill: a small tmpfs where the test may
// mount one (as root), else a limit on the size of any file this process writes.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : m_folder(folder) {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                            "size=2m,mode=0700") == 0;
        std::signal(SIGXFSZ, SIG_IGN);
    }
    ~SmallDisk() {
        makeRoom();
        if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    void fill() {
        if (!m_mounted) {
            // No file of this process can be written beyond its first byte any more.
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            m_limit = limit;
            limit.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        std::ofstream filler(QDir(m_folder).filePath("filler").toStdString(), std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    void makeRoom() {
        if (m_limit) setrlimit(RLIMIT_FSIZE, &*m_limit);
        m_limit.reset();
        QFile::remove(QDir(m_folder).filePath("filler"));
    }

private:
    QString m_folder;
    bool m_mounted = false;
    std::optional<rlimit> m_limit;
};

// The owner saving through the real storage and the host's real state file commands, and one
// mirror; the owner's ticks accrue the time that really passes.
struct Rig {
    explicit Rig(const std::string& storagePath, int busyTimeoutMs = 5000)
        : storage(storagePath, busyTimeoutMs) {
        host::registerFileCommands(host.shell.commands());
        owner.setSaveTroubleAfter(1500ms);
        owner.start(store::StoreRole::Owner);
        mirror.start(store::StoreRole::Mirror);
        owner.setTrackerState(oneActiveRequest());
    }
    double held() const { return owner.currentState().requests[0].held; }

    testing::TestHost host;
    testing::RunningClock clock{testing::kTestNowMs, "2026-12-15"};
    store::SqliteStorage storage;
    app::HostBridgeAdapter ownerBridge{host.shell, "strip", storage, clock};
    app::HostBridgeAdapter mirrorBridge{host.shell, "panel", storage, clock};
    store::PersistentStateBackend states{ownerBridge};
    store::Store owner{ownerBridge, &states};
    store::Store mirror{mirrorBridge, nullptr};
};

}  // namespace

class TestSaving : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString dataFolder() const { return host::appDataFolder(); }
    std::string storagePath() const {
        return QDir(dataFolder()).filePath("storage.sqlite3").toStdString();
    }
    // What another connection reads from the storage now.
    double heldStored() const {
        store::SqliteStorage reader(storagePath());
        return heldIn(reader.get(store::kStateKey));
    }
    double heldInStateFile() const { return heldIn(host::readStateFile(dataFolder()).text); }

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
        QVERIFY(!host::ensurePrivateFolder(dataFolder()));
    }

    // Each save once waited on the owner's thread for the lock (5 s each time), and every tick
    // missed meanwhile was a second lost.
    void aLockedStorageHoldsUpNothingAndLosesNoTime() {
        // Each write waits a second for the lock, as the program's waits five.
        Rig rig(storagePath(), 1000);
        QTRY_VERIFY(rig.owner.started());
        rig.owner.saveNow();
        rig.owner.flushSaves();
        QVERIFY(!rig.owner.saveTrouble());

        QElapsedTimer tracked;
        tracked.start();
        const double heldAtStart = rig.held();
        ForeignLock lock(storagePath());
        // Saves keep coming while the lock is held, as the user's actions make them.
        int turns = 0;
        const qint64 stall = longestStallWhile(5000, [&] {
            if (++turns % 50 == 0) rig.owner.saveNow();
        });
        QVERIFY2(stall < 250, qPrintable(QString("the owner's thread stood %1 ms").arg(stall)));
        QVERIFY(rig.owner.saveTrouble());
        QCOMPARE(rig.owner.saveTrouble()->failure, StorageFailure::Locked);
        QTRY_VERIFY(rig.mirror.saveTrouble() == rig.owner.saveTrouble());

        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.owner.saveTrouble(), 10000);
        QTRY_VERIFY(!rig.mirror.saveTrouble());
        rig.owner.flushSaves();
        // Every second of the lock was tracked, and the stored state is the newest but a second.
        const double trackedSeconds = tracked.elapsed() / 1000.0;
        QVERIFY2(
            std::abs(rig.held() - heldAtStart - trackedSeconds) < 1.5,
            qPrintable(
                QString("%1 s tracked in %2 s").arg(rig.held() - heldAtStart).arg(trackedSeconds)));
        QVERIFY2(heldStored() > rig.held() - 2,
                 qPrintable(QString("%1 stored of %2").arg(heldStored()).arg(rig.held())));
    }

    // A full disk once failed every save in silence; whatever the program held was lost when it
    // ended before space came back.
    void aFullDiskIsToldAndLosesNothingOnceSpaceReturns() {
        SmallDisk disk(dataFolder());
        Rig rig(storagePath());
        QTRY_VERIFY(rig.owner.started());
        rig.owner.saveNow();
        rig.owner.flushSaves();
        QTRY_VERIFY(heldInStateFile() >= 100);
        QVERIFY(!rig.owner.saveTrouble());

        disk.fill();
        // A save of the state already stored writes nothing: the next tick changes it.
        const double heldBefore = rig.held();
        QTRY_VERIFY(rig.held() > heldBefore);
        rig.owner.saveNow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.owner.saveTrouble(), 8000);
        QCOMPARE(rig.owner.saveTrouble()->failure, StorageFailure::Full);
        QTRY_VERIFY(rig.mirror.saveTrouble() == rig.owner.saveTrouble());
        const QString message =
            QString::fromStdString(store::saveTroubleMessage(*rig.owner.saveTrouble()));
        QVERIFY2(message.startsWith("Na disku došlo místo."), qPrintable(message));

        QTest::qWait(1500);  // tracking goes on while nothing can be stored
        disk.makeRoom();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.owner.saveTrouble(), 10000);
        QTRY_VERIFY(!rig.mirror.saveTrouble());
        rig.owner.flushSaves();
        // The save that worked may be the writer's retry of a state handed over up to one retry
        // period (2 s) before.
        QVERIFY2(heldStored() > rig.held() - 3,
                 qPrintable(QString("%1 stored of %2").arg(heldStored()).arg(rig.held())));
        if (disk.mounted()) QVERIFY(heldInStateFile() > rig.held() - 3);
    }

    // The program's end waits for the last save: it is in the storage when the owner is gone.
    void theLastSaveIsStoredBeforeTheEnd() {
        double held = 0;
        {
            Rig rig(storagePath());
            QTRY_VERIFY(rig.owner.started());
            core::TrackerState s = oneActiveRequest();
            s.requests = {testing::request("T100").held(4321).build()};
            rig.owner.setTrackerState(s);
            held = rig.held();
            rig.owner.saveNow();
        }
        QCOMPARE(heldStored(), held);
    }
};

QTEST_MAIN(TestSaving)
#include "TestSaving.moc"
