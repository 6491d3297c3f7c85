// One Stintbar per data folder: the lock in the data folder, the socket in the private runtime
// folder or the data folder, the message of a second start, and a running program that survives
// garbage, silence and floods.
#include <QtTest>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "host/platform/linux/SingleInstance.h"

using namespace stintbar::host::platform;

namespace {

// A data folder and a private runtime folder for one test, the latter set as XDG_RUNTIME_DIR
// while the test runs.
struct Runtime {
    QTemporaryDir dir;
    QTemporaryDir data;
    // Read while the members are initialised, before the constructor body overwrites the variable.
    // Moved into the body after qputenv(), it would save the test's own folder.
    QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    Runtime() {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    ~Runtime() {
        // qgetenv() returns an empty array both for an unset and for an empty variable; both are
        // put back as unset.
        if (previous.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", previous);
    }
    InstancePaths paths() { return paths(data.path()); }
    // The answer holds either the paths or an error text. The environment counts at the moment of
    // the call, so a test that changes XDG_RUNTIME_DIR must ask for the paths again afterwards.
    static InstancePaths paths(const QString& dataFolder) {
        const auto answer = instancePaths(dataFolder);
        if (const auto* error = std::get_if<std::string>(&answer)) qFatal("%s", error->c_str());
        return std::get<InstancePaths>(answer);
    }
};

// The running program as main() sets it up: the lock, the server, the socket named in the lock.
struct Running {
    // Members are destroyed in reverse order, so the server goes first and the lock last. Swapping
    // the two would free the lock for another start while this server still exists.
    InstanceLock lock;
    LinkServer server;
    explicit Running(const InstancePaths& paths) : lock(paths.lock), server(paths.socket) {
        // The order matters: only the owner of the lock may listen, and the lock names the socket
        // only once the server listens on it, so a start that reads the name finds someone there.
        if (claimInstance(paths, lock, {}, 1000) != Claim::Owner) qFatal("not the owner");
        if (auto error = server.listen()) qFatal("%s", error->c_str());
        if (!lock.advertise(paths.socket)) qFatal("cannot name the socket");
    }
};

// Plays a second program on a pool thread. The server lives on the test's thread and can answer
// only while that thread's event loop turns, which qWaitFor() sees to; a direct call to
// claimInstance() would block the loop and run into its own 3 s limit. The 10 s limit is therefore
// reached only by a real hang.
Claim secondStart(const InstancePaths& paths, const QStringList& links) {
    auto claim = QtConcurrent::run([paths, links] {
        InstanceLock lock(paths.lock);
        return claimInstance(paths, lock, links, 3000);
    });
    if (!QTest::qWaitFor([&] { return claim.isFinished(); }, 10000)) qFatal("no end");
    return claim.result();
}

// Returns before the work is done, so the lambda holds copies of its arguments; references to
// temporaries would dangle. The caller has to keep the event loop turning until the future has
// finished, or the server cannot answer.
QFuture<Handover> handOverLater(const QString& socket, const QStringList& links) {
    return QtConcurrent::run(
        [socket, links] { return handOver(socket, encodeHandover(links), 3000); });
}

}  // namespace

class TestLinkDelivery : public QObject {
    Q_OBJECT
private slots:
    void messagesCarryAnyText_data() {
        QTest::addColumn<QStringList>("links");
        QTest::newRow("none: show the main window") << QStringList();
        QTest::newRow("two") << QStringList{"stintbar://T1", "STINTBAR:t2?x=1"};
        QTest::newRow("control characters and line breaks")
            << QStringList{QString::fromUtf8("stintbar://T1\n\r\x01\x1f\"\\ž")};
        // The link has to stay below kMaxLinkBytes, otherwise the encoder would leave it out and
        // the round trip would return an empty list.
        QTest::newRow("100 KB") << QStringList{"stintbar://T3?" + QString(100 * 1024, 'x')};
        QString controls = "stintbar://T4?";
        // Starts at 0, so the link holds a NUL in its middle. QString counts its length and keeps
        // it; anything on the way that treats the text as a C string would cut it there.
        for (char16_t c = 0; c < 0x20; ++c) controls += QChar(c);
        controls += QChar(0x7f) + QString(QChar(0x2028)) + QChar(0x2029) + "\"\\/";
        // The empty link must come back as an empty entry and not vanish, and the last one needs a
        // surrogate pair in QString.
        QTest::newRow("every control character, NUL among them")
            << QStringList{controls, QString(), QString::fromUtf8("\xf0\x9f\x98\x80")};
    }
    void messagesCarryAnyText() {
        QFETCH(QStringList, links);
        const QByteArray message = encodeHandover(links);
        // A message is exactly one line: the receiver finds its end by the line feed, so a line
        // break inside a link has to travel escaped. A raw one would end the message early.
        QCOMPARE(message.count('\n'), 1);
        QVERIFY(message.endsWith('\n'));
        // decodeHandover() takes the line without its line feed, hence chopped(1) here and in the
        // tests below.
        QCOMPARE(decodeHandover(message.chopped(1)), std::optional<QStringList>(links));
    }

    void oversizedLinksAreLeftOut() {
        const QStringList links{"stintbar://T1", "stintbar://" + QString(kMaxLinkBytes, 'x'),
                                "stintbar://T2"};
        QCOMPARE(decodeHandover(encodeHandover(links).chopped(1)),
                 std::optional<QStringList>(QStringList{"stintbar://T1", "stintbar://T2"}));
        QStringList many;
        // These links have 16 bytes at most, so here it is their number that goes past a limit.
        // The surplus is cut and the message still decodes, with exactly kMaxLinks entries.
        for (int i = 0; i < 3000; ++i) many << "stintbar://T" + QString::number(i);
        QVERIFY(encodeHandover(many).size() <= kMaxMessageBytes);
        QCOMPARE(decodeHandover(encodeHandover(many).chopped(1))->size(), kMaxLinks);
    }

    void garbageIsNoMessage_data() {
        QTest::addColumn<QByteArray>("line");
        // The rows go from no JSON at all to a nearly proper message. The outermost value must be
        // an object, "links" a list, and each entry a text.
        QTest::newRow("text") << QByteArray("hello");
        QTest::newRow("array") << QByteArray("[\"stintbar://T1\"]");
        QTest::newRow("links not a list") << QByteArray("{\"links\":\"stintbar://T1\"}");
        QTest::newRow("a link that is no text") << QByteArray("{\"links\":[1]}");
        // The list itself is proper; the unknown field alone makes the whole message invalid, so
        // it is not simply ignored.
        QTest::newRow("an extra field") << QByteArray("{\"links\":[],\"run\":\"rm\"}");
        QTest::newRow("empty") << QByteArray();
    }
    void garbageIsNoMessage() {
        QFETCH(QByteArray, line);
        QVERIFY(!decodeHandover(line));
    }

    void linkArgumentsAreThoseWithAScheme() {
        // Left out are the program's name, the options, the value "xcb" and the plain word, none
        // of which has a colon. "1x:y" has one, but a scheme must begin with a letter. The
        // upper-case scheme counts and keeps its spelling.
        QByteArrayList args{"stintbar", "--preview",   "stintbar://T1", "-platform",
                            "xcb",      "STINTBAR:t2", "1x:y",          "plain"};
        std::vector<char*> argv;
        // The pointers lead into the buffers of args, so args must stay alive and unchanged while
        // argv is in use.
        for (QByteArray& a : args) argv.push_back(a.data());
        QCOMPARE(linkArguments(static_cast<int>(argv.size()), argv.data()),
                 (QStringList{"stintbar://T1", "STINTBAR:t2"}));
    }

    void theSocketIsNamedAfterTheDataFolderItself() {
        Runtime runtime;
        QTemporaryDir other;
        const InstancePaths a = runtime.paths();
        const InstancePaths b = runtime.paths(other.path());
        QVERIFY(a.socket.startsWith(runtime.dir.path() + "/cz.stintbar.desktop-"));
        // The part after the dash differs between data folders, so programs with different data do
        // not meet on one socket in the shared runtime folder.
        QVERIFY(a.socket != b.socket);
        QCOMPARE(a.lock, runtime.data.path() + "/instance.lock");
        // Another spelling of the same folder gives the same socket.
        const QString link = other.filePath("link");
        QVERIFY(QFile::link(runtime.data.path(), link));
        // The socket's name comes from the folder that the path leads to, so neither the symbolic
        // link nor the trailing slash changes it. The lock's path, checked next, keeps the
        // spelling it was given, yet leads to the same file.
        QCOMPARE(runtime.paths(link + "/").socket, a.socket);
        QCOMPARE(runtime.paths(link).lock, link + "/instance.lock");
    }

    // Without a private runtime folder the socket lies in the data folder, which only the user can
    // enter: no name in a shared folder that another user could take first.
    void withoutARuntimeFolderNothingLivesInASharedFolder() {
        Runtime runtime;
        // The open folder has to come first: the second pass removes the variable, after which the
        // folder's mode would no longer matter. Each pass ends its Running before the next one
        // claims the same lock and socket.
        for (bool open : {true, false}) {
            if (open)
                ::chmod(QFile::encodeName(runtime.dir.path()).constData(), 0755);
            else
                qunsetenv("XDG_RUNTIME_DIR");
            const InstancePaths paths = runtime.paths();
            QCOMPARE(paths.socket, runtime.data.path() + "/instance.sock");
            QCOMPARE(paths.lock, runtime.data.path() + "/instance.lock");
            Running running(paths);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(paths.socket).constData(), &st), 0);
            // 077 covers the bits of the group and of others; none of them may be set.
            QCOMPARE(st.st_mode & 077, 0u);
            QSignalSpy links(&running.server, &LinkServer::linksArrived);
            QCOMPARE(secondStart(paths, {"stintbar://T1"}), Claim::HandedOver);
            QCOMPARE(links.size(), 1);
        }
    }

    // One storage, one program: starts that reach the data folder through a symbolic link, or
    // with and without a runtime folder, find the running program and hand over to it.
    void oneProgramPerStorageWhateverThePath() {
        Runtime runtime;
        Running running(runtime.paths());
        QSignalSpy links(&running.server, &LinkServer::linksArrived);
        QTemporaryDir elsewhere;
        const QString link = elsewhere.filePath("data");
        QVERIFY(QFile::link(runtime.data.path(), link));

        QCOMPARE(secondStart(runtime.paths(link), {"stintbar://T1"}), Claim::HandedOver);
        // From here instancePaths() gives a socket in the data folder, where nobody listens. The
        // starts still get through because the running program named its real socket in the lock,
        // which every path to this storage shares.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(secondStart(runtime.paths(link), {"stintbar://T2"}), Claim::HandedOver);
        QCOMPARE(secondStart(runtime.paths(), {"stintbar://T3"}), Claim::HandedOver);
        QCOMPARE(links.size(), 3);
        // The second signal, its first argument: the links of the start that had no runtime
        // folder.
        QCOMPARE(links[1][0].toStringList(), QStringList{"stintbar://T2"});
    }

    // A data folder deep enough that its socket's path does not fit a socket address.
    void aDeepDataFolderStillServes() {
        Runtime runtime;
        qunsetenv("XDG_RUNTIME_DIR");
        // The two names and the slash add 121 bytes to the data folder's path, while sun_path
        // holds 108 on Linux.
        const QString deep = runtime.data.filePath(QString(60, 'a') + "/" + QString(60, 'b'));
        QVERIFY(QDir().mkpath(deep));
        const InstancePaths paths = runtime.paths(deep);
        // Checks the premise: with a shorter path the test would pass without touching the long
        // case.
        QVERIFY(QFile::encodeName(paths.socket).size() > 108);
        {
            Running running(paths);
            QSignalSpy arrived(&running.server, &LinkServer::linksArrived);
            QVERIFY(QFile::exists(paths.socket));
            QCOMPARE(secondStart(paths, {"stintbar://T9"}), Claim::HandedOver);
            QCOMPARE(arrived.size(), 1);
        }
        // The ended program took its socket along.
        QVERIFY(!QFile::exists(paths.socket));
    }

    void aSecondStartHandsOverAndTheFirstDelivers() {
        Runtime runtime;
        const InstancePaths paths = runtime.paths();
        // The steps of Running by hand, but without advertise(): the lock names no socket here, so
        // the second start has to find it through paths.socket.
        InstanceLock first(paths.lock);
        QCOMPARE(claimInstance(paths, first, {}, 1000), Claim::Owner);
        LinkServer server(paths.socket);
        QCOMPARE(server.listen(), std::optional<std::string>());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(paths.socket).constData(), &st), 0);
        QCOMPARE(st.st_mode & 077, 0u);  // the user's alone
        QSignalSpy links(&server, &LinkServer::linksArrived);
        QSignalSpy show(&server, &LinkServer::showRequested);

        InstanceLock second(paths.lock);
        auto claim = QtConcurrent::run(
            [&] { return claimInstance(paths, second, {"stintbar://T123456"}, 3000); });
        QTRY_VERIFY(claim.isFinished());
        QCOMPARE(claim.result(), Claim::HandedOver);
        QVERIFY(!second.held());
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0][0].toStringList(), QStringList{"stintbar://T123456"});

        // The same lock object serves again, since handing over left it unheld. Without links
        // there is nothing to deliver, so the server signals showRequested.
        auto plain = QtConcurrent::run([&] { return claimInstance(paths, second, {}, 3000); });
        QTRY_VERIFY(plain.isFinished());
        QCOMPARE(plain.result(), Claim::HandedOver);
        QCOMPARE(show.size(), 1);
    }

    void aStaleSocketIsTakenOver() {
        Runtime runtime;
        const InstancePaths paths = runtime.paths();
        // What a crashed program leaves: a socket file nobody listens on, and an unlocked lock
        // file.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(paths.socket);
        // Copies the path without its terminator; the NUL comes from the zeroed address. The path
        // has to be shorter than sun_path.
        std::memcpy(address.sun_path, path.constData(), path.size());
        // bind() creates the socket file, and closing the descriptor does not remove it. As
        // listen() was never called, a connection to it is refused.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        QFile(paths.lock).open(QIODevice::WriteOnly);

        InstanceLock lock(paths.lock);
        QElapsedTimer took;
        took.start();
        // The lock decides who owns the folder, not the socket file: nobody holds it, so this
        // start becomes the owner. It must not spend its 3 s waiting for an answer from the dead
        // socket.
        QCOMPARE(claimInstance(paths, lock, {"stintbar://T1"}, 3000), Claim::Owner);
        QVERIFY(took.elapsed() < 1000);
        LinkServer server(paths.socket);
        // A bare bind() fails on a path that exists, so listen() has to clear the stale file away
        // first.
        QCOMPARE(server.listen(), std::optional<std::string>());
        QSignalSpy links(&server, &LinkServer::linksArrived);
        auto later = handOverLater(paths.socket, {"stintbar://T2"});
        QTRY_VERIFY(later.isFinished());
        QCOMPARE(later.result(), Handover::Delivered);
        QCOMPARE(links.size(), 1);
    }

    void aProgramThatHoldsTheLockButDoesNotAnswerIsNotReplaced() {
        Runtime runtime;
        const InstancePaths paths = runtime.paths();
        // Both locks live in one process, so they must exclude each other as objects and not only
        // between processes.
        InstanceLock running(paths.lock);
        QVERIFY(running.tryAcquire());
        InstanceLock second(paths.lock);
        QElapsedTimer took;
        took.start();
        // The lock is held but no server exists, so the 300 ms run out. The answer is Failed and
        // not Owner: taking over would put two programs on one data folder.
        QCOMPARE(claimInstance(paths, second, {"stintbar://T1"}, 300), Claim::Failed);
        QVERIFY(took.elapsed() < 3000);
        QVERIFY(!second.held());
    }

    void aLockThatIsNoFileIsNamedAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The reasons are Czech text for the user and are compared word for word, so a change of
        // wording has to be made here too.
        QTest::newRow("folder") << "folder"
                                << "je to složka, ne soubor";
        QTest::newRow("named pipe") << "fifo"
                                    << "je to pojmenovaná roura, ne soubor";
        QTest::newRow("symbolic link") << "link"
                                       << "je to symbolický odkaz, ne soubor";
    }
    void aLockThatIsNoFileIsNamedAtOnce() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Runtime runtime;
        const InstancePaths paths = runtime.paths();
        const QByteArray lockPath = QFile::encodeName(paths.lock);
        if (kind == "folder") QVERIFY(QDir().mkdir(paths.lock));
        // Opening a pipe at one end can wait without limit for the other end, so its kind has to
        // be found out without such an open.
        if (kind == "fifo") QCOMPARE(::mkfifo(lockPath.constData(), 0600), 0);
        // The link's target does not exist. An open that follows the link and creates the file
        // would make "elsewhere", which is checked for further down.
        if (kind == "link") QVERIFY(QFile::link(runtime.data.filePath("elsewhere"), paths.lock));
        InstanceLock lock(paths.lock);
        QElapsedTimer took;
        took.start();
        // Not the wait for a running program that does not answer: nobody could hold this lock.
        QCOMPARE(claimInstance(paths, lock, {"stintbar://T1"}, 5000), Claim::Unusable);
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(!lock.held());
        QCOMPARE(QString::fromStdString(lock.unusable().value_or("")), reason);
        // Left as it was: the user decides what it is.
        QFileInfo after(paths.lock);
        // exists() follows the link and is false when its target is missing, so the link itself
        // needs isSymLink().
        QVERIFY(after.exists() || after.isSymLink());
        QVERIFY(!QFileInfo::exists(runtime.data.filePath("elsewhere")));

        // Once the user has removed it, the next start takes the lock.
        QVERIFY(kind == "folder" ? QDir().rmdir(paths.lock) : QFile::remove(paths.lock));
        // The same lock object is used again: a successful claim also clears the reason it kept
        // from the failed one.
        QCOMPARE(claimInstance(paths, lock, {}, 1000), Claim::Owner);
        QVERIFY(!lock.unusable());
    }

    void garbageSilenceAndOversizeAreDropped_data() {
        QTest::addColumn<QByteArray>("send");
        // This has line ends, so it arrives as a complete line and is refused for its content. The
        // silent client can only run out of time, and the last row exceeds the size bound by 10
        // bytes without ever ending its line.
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.1\r\n\r\n");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("no end within the bound") << QByteArray(kMaxMessageBytes + 10, 'x');
    }
    void garbageSilenceAndOversizeAreDropped() {
        QFETCH(QByteArray, send);
        Runtime runtime;
        const InstancePaths paths = runtime.paths();
        // Gives a client 300 ms instead of the default, so that the silent one is dropped soon.
        LinkServer server(paths.socket, 300);
        QCOMPARE(server.listen(), std::optional<std::string>());
        QSignalSpy dropped(&server, &LinkServer::clientDropped);
        QSignalSpy links(&server, &LinkServer::linksArrived);
        QLocalSocket client;
        client.connectToServer(paths.socket);
        QVERIFY(client.waitForConnected(1000));
        client.write(send);
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QTRY_COMPARE(dropped.size(), 1);
        // A dropped client must also leave the count, not merely lose its connection.
        QCOMPARE(server.clients(), 0);
        QCOMPARE(links.size(), 0);
        // The next, proper client is served.
        auto later = handOverLater(paths.socket, {"stintbar://T1"});
        QTRY_VERIFY(later.isFinished());
        QCOMPARE(later.result(), Handover::Delivered);
    }

    void aFloodOfSecondStartsIsServedWithoutStalling() {
        Runtime runtime;
        const InstancePaths paths = runtime.paths();
        LinkServer server(paths.socket);
        QCOMPARE(server.listen(), std::optional<std::string>());
        QSignalSpy links(&server, &LinkServer::linksArrived);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        QElapsedTimer elapsed;
        elapsed.start();
        InstanceLock owner(paths.lock);
        // Taken before the starts begin, so that each of them finds the lock held and none becomes
        // the owner.
        QVERIFY(owner.tryAcquire());
        QThreadPool pool;
        pool.setMaxThreadCount(16);
        QList<QFuture<Claim>> starts;
        for (int i = 0; i < 300; ++i) {
            // i is copied because the loop changes it while the tasks run; paths outlives them, as
            // the test waits for all. At most 16 starts run at a time, the others queue in the
            // pool.
            starts << QtConcurrent::run(&pool, [&paths, i] {
                InstanceLock lock(paths.lock);
                return claimInstance(paths, lock, {"stintbar://T" + QString::number(i)}, 10000);
            });
        }
        // The waiting itself turns the event loop that the server needs. Its 20 s exceed the 10 s
        // that a single start may take.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(starts.begin(), starts.end(),
                        [](const QFuture<Claim>& f) { return f.isFinished(); }),
            20000);
        for (const auto& f : starts) QCOMPARE(f.result(), Claim::HandedOver);
        // One signal for each start: deliveries that come close together are not merged.
        QCOMPARE(links.size(), 300);
        // The event loop kept turning while it served them: the 10 ms ticker fired at least a
        // quarter as often as it would have on an idle loop (a fast machine may be done at once).
        QVERIFY2(ticks >= elapsed.elapsed() / 40,
                 qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(elapsed.elapsed())));
    }
};

QTEST_MAIN(TestLinkDelivery)
#include "TestLinkDelivery.moc"
