// The shared key-value storage on a real SQLite file: sharing, durability across a kill, and a
// damaged file that must not keep the program from starting.
#include <QtTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "ui/store/SqliteStorage.h"

using namespace stintbar;
using store::SqliteStorage;

// Exercises the key-value storage on real files inside one temporary directory that lives as long
// as the test object. The four tests use different file names, so none sees what another left
// behind. They go from two handles open on one file, through a writer process killed at work, to
// paths that cannot be opened as a database. The last two tests differ in the failure: a damaged
// file gives way to a fresh one, a missing folder lets the error through.
class TestSqliteStorage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

private slots:
    void valuesAreSharedAndKept() {
        const std::string file = path("shared.sqlite3");
        {
            SqliteStorage a(file), b(file);
            QVERIFY(!a.get("k"));
            a.set("k", "první");
            QCOMPARE(b.get("k").value(), std::string("první"));  // another window sees it at once
            // An empty string is a stored value, not an absence: get() still returns it, whereas a
            // removed key gives nothing.
            b.set("k", "");
            QCOMPARE(a.get("k").value(), std::string());
            a.set("cs:settings", std::string(200000, 'x'));
            a.remove("k");
            a.remove("never-set");
            QVERIFY(!b.get("k"));
        }
        SqliteStorage reopened(file);
        QCOMPARE(reopened.get("cs:settings").value().size(), std::size_t(200000));
        QVERIFY(!reopened.get("k"));
    }

    void aReturnedWriteSurvivesAKill() {
        const std::string file = path("killed.sqlite3");
        for (int round = 0; round < 5; ++round) {
            int fds[2];
            QVERIFY(::pipe(fds) == 0);
            pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(fds[0]);
                SqliteStorage storage(file);
                // The number enters the pipe after set() has returned, so the last one read is a
                // lower bound for the file. Killed between the two calls, the child leaves for
                // example 57 in the pipe and 58 in the file, hence the >= below.
                for (int i = 1;; ++i) {
                    storage.set("counter", std::to_string(i));
                    [[maybe_unused]] auto n = ::write(fds[1], &i, sizeof i);
                }
            }
            ::close(fds[1]);
            QThread::msleep(100 + 40 * round);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // The loop ends because no write end is open any more: the parent closed its own and
            // the child is dead.
            int last = 0, i = 0;
            while (::read(fds[0], &i, sizeof i) == sizeof i) last = i;
            ::close(fds[0]);
            QVERIFY(last > 0);
            SqliteStorage storage(file);
            QVERIFY(std::stoi(storage.get("counter").value()) >= last);
        }
    }

    void damagedFileIsSetAsideAndANewOneStarted() {
        const std::string file = path("damaged.sqlite3");
        const QByteArray garbage = QByteArray("not a database, ").repeated(400);
        {
            QFile f(QString::fromStdString(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        QVERIFY_THROWS_EXCEPTION(store::StorageDamaged, SqliteStorage{file});

        std::string aside;
        // The failed constructor above left the file in place, so this call meets the same damage
        // and reports where it moved the old bytes.
        auto storage = SqliteStorage::openOrSetAside(file, &aside);
        QVERIFY(storage);
        QVERIFY(!storage->get("stintbar.state.v1"));
        storage->set("k", "v");
        QCOMPARE(storage->get("k").value(), std::string("v"));
        QFile kept(QString::fromStdString(aside));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
    }

    void otherFailuresSetNothingAside() {
        std::string aside;
        QVERIFY_THROWS_EXCEPTION(bridge::StorageError, SqliteStorage::openOrSetAside(
                                                           path("no/such/folder.sqlite3"), &aside));
        QVERIFY(aside.empty());
    }
};

QTEST_GUILESS_MAIN(TestSqliteStorage)
#include "TestSqliteStorage.moc"
