// The data folder and the files in it are the user's alone, whatever the umask: the folder 0700,
// the state file and the shared storage (with its journal files) 0600. The log keeps its mode.
#include <QtTest>

#include <sys/stat.h>

#include "host/FileCommands.h"
#include "host/Folders.h"
#include "ui/store/SqliteStorage.h"

using namespace stintbar;

namespace {

// Gives -1 for a path that cannot be read, which matches no mode, so a missing file fails the
// comparison. The mask keeps the set-id and sticky bits along with the permissions.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

}  // namespace

class TestDataFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    host::HostCommands m_commands;

    // The callback writes to a local, so the command has to answer before invoke returns. Without
    // an answer ok stays false and the check fails.
    void writeState() {
        bool ok = false;
        m_commands.invoke("state_file_write", {{"json", "{}"}},
                          [&](host::CommandAnswer a) { ok = a.ok; });
        QVERIFY(ok);
    }

private slots:
    // With this umask a plain creation gives 0755 folders and 0644 files, so 0700 and 0600 can
    // come only from the code under test.
    void initTestCase() {
        ::umask(022);
        host::registerFileCommands(m_commands);
    }
    // Each test gets an empty home; replacing the old QTemporaryDir deletes its folder.
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", (m_home->path() + "/share").toUtf8());
    }

    void freshFolderAndFilesAreTheUsersAlone() {
        const QString folder = host::appDataFolder();
        writeState();
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(folder + "/state.json"), 0600);
        // Only the program's own folder: the parents keep the system's usual modes.
        QCOMPARE(modeOf(m_home->path() + "/share"), 0755);

        const QString db = folder + "/storage.sqlite3";
        {
            // The -wal and -shm files exist while the database is open, so their modes are checked
            // before this scope closes it.
            store::SqliteStorage storage(db.toStdString());
            storage.set("stintbar.state.v1", "{\"requests\":[]}");
            QCOMPARE(modeOf(db), 0600);
            QCOMPARE(modeOf(db + "-wal"), 0600);
            QCOMPARE(modeOf(db + "-shm"), 0600);
        }
    }

    void anOpenFolderLeftByAnEarlierVersionIsTightened() {
        const QString folder = host::appDataFolder();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString db = folder + "/storage.sqlite3";
        // Opening an existing file keeps its mode, so these leftovers, the temporary file
        // included, stay 0644 unless tightened explicitly.
        for (const QString& file : {folder + "/state.json", folder + "/state.json.tmp", db}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        }

        // A result that tests false means success.
        QVERIFY(!host::ensurePrivateFolder(folder));
        QCOMPARE(modeOf(folder), 0700);
        writeState();
        QCOMPARE(modeOf(folder + "/state.json"), 0600);
        store::SqliteStorage storage(db.toStdString());
        storage.set("k", "v");
        QCOMPARE(modeOf(db), 0600);
        QCOMPARE(modeOf(db + "-wal"), 0600);
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "TestDataFolder.moc"
