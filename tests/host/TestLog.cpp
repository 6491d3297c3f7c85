// The log: line format in UTC, level filter, size-limited rotation, trimming, Qt routing, threads.
#include <QtTest>

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "host/log/Log.h"

using namespace stintbar::host::log;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {
// 2025-03-07 09:05:00 UTC
const Clock::time_point kRotationTime = Clock::from_time_t(1741338300);

// Binary, so that line ends and control bytes reach the comparison as they were written. A file
// that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, std::size_t size) {
    std::ofstream out(p, std::ios::binary);
    out << std::string(size, 'x');
}

// A directory is listed in no fixed order, so the names are sorted before a test compares them.
// '.' sorts before '_', which puts "Stintbar.log" ahead of the rotated files.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The clock stands still, so every line and every rotated name carries a time known in advance,
// and two rotations always fall into the same second. The size limit and whatever else is not set
// here keep their defaults.
LogSettings quietSettings(const fs::path& folder, Clock::time_point at = kRotationTime) {
    LogSettings s;
    s.folder = folder;
    s.toStdout = false;
    s.now = [at] { return at; };
    return s;
}
}  // namespace

class TestLog : public QObject {
    Q_OBJECT
private slots:
    void linesCarryUtcTimeStampsAndOnlyInfoAndAbove() {
        // 23:30 UTC is 00:30 of the next day in Prague: the line keeps the UTC date.
        qputenv("TZ", "Europe/Prague");
        // The C library takes up a changed TZ for certain only through tzset(). The pair at the
        // end of the test undoes this for the tests that follow.
        tzset();
        QTemporaryDir dir;
        std::string error;
        auto logger = Logger::open(
            quietSettings(dir.path().toStdString(), Clock::from_time_t(1741390200)), error);
        QVERIFY2(logger, error.c_str());
        logger->write(Level::Error, "app_lib", "a");
        logger->write(Level::Warn, "webview:f@x.cpp:3:1", "two lines");
        logger->write(Level::Info, "qt.core", "c");
        // No level is set in the settings, so Info is the threshold: Debug and Trace leave no
        // trace in the file.
        logger->write(Level::Debug, "app_lib", "dropped");
        logger->write(Level::Trace, "app_lib", "dropped");
        // Read while the logger is still open, so a record must have reached the file by the time
        // write() returns.
        QCOMPARE(readFile(logger->filePath()),
                 std::string("[2025-03-07][23:30:00][app_lib][ERROR] a\n"
                             "[2025-03-07][23:30:00][webview:f@x.cpp:3:1][WARN] two lines\n"
                             "[2025-03-07][23:30:00][qt.core][INFO] c\n"));
        qunsetenv("TZ");
        tzset();
    }

    // Whatever a message holds (a link handed over by a second start, a server's answer, a
    // view's stack), it stays one record on one line and cannot write a record of its own.
    void everyRecordIsOneLine_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("written");
        // The line feed is written as a backslash and an n, so the text that imitates a record
        // stays within the line of the real one.
        QTest::newRow("a forged record after a line feed")
            << QByteArray("stintbar://x\n[2026-01-01][00:00:00][app_lib][ERROR] forged")
            << QByteArray("stintbar://x\\n[2026-01-01][00:00:00][app_lib][ERROR] forged");
        QTest::newRow("carriage return, tab")
            << QByteArray("a\r\nb\tc") << QByteArray("a\\r\\nb\\tc");
        // The length is given because the text holds a NUL, at which a plain constructor would
        // stop: 11 bytes with it. The literal is split before "end" because the e would otherwise
        // be read as a further hex digit of \x00.
        QTest::newRow("other C0 controls and DEL") << QByteArray(
                                                          "\x01\x1b[31m\x7f\x00"
                                                          "end",
                                                          11)
                                                   << QByteArray("\\x01\\x1b[31m\\x7f\\x00end");
        QTest::newRow("NEL, C1 controls, line and paragraph separators")
            << QByteArray(
                   "a\xc2\x85"
                   "b\xc2\x9b"
                   "c\xe2\x80\xa8"
                   "d\xe2\x80\xa9"
                   "e")
            << QByteArray("a\\u0085b\\u009bc\\u2028d\\u2029e");
        // A right-to-left override would show a reader the text after it reversed ("gol.exe"
        // for "exe.log"), the isolates and marks likewise reorder what follows them.
        QTest::newRow("bidirectional controls")
            << QByteArray(
                   "a\xe2\x80\xaa"
                   "b\xe2\x80\xae"
                   "c\xe2\x81\xa6"
                   "d\xe2\x81\xa9"
                   "e\xe2\x80\x8e"
                   "f\xe2\x80\x8f"
                   "g\xd8\x9c"
                   "h\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa7\xe2\x81\xa8")
            << QByteArray(
                   "a\\u202ab\\u202ec\\u2066d\\u2069e\\u200ef\\u200fg\\u061ch\\u202b\\u202c\\u202d"
                   "\\u2067\\u2068");
        // U+200D, U+2010, U+202F, U+2065, U+206A and U+061B lie directly beside the escaped
        // ranges, so a bound that is off by one shows here.
        QTest::newRow("neighbours of the controls unchanged")
            << QByteArray("\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b")
            << QByteArray("\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b");
        // The no-break space and the ellipsis begin with the same bytes as some escaped
        // characters, so the lead bytes alone must not decide. A backslash already in the text is
        // not doubled.
        QTest::newRow("Czech and other text unchanged")
            << QByteArray("Požadavek T1 – čas \xc2\xa0\xe2\x80\xa6 \\n")
            << QByteArray("Požadavek T1 – čas \xc2\xa0\xe2\x80\xa6 \\n");
        // The first byte of a pair with nothing after it: the check of the next byte must not run
        // past the end, and the byte is kept as it is.
        QTest::newRow("a cut sequence at the end") << QByteArray("x\xc2") << QByteArray("x\xc2");
    }
    void everyRecordIsOneLine() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        // Sets up the log for the whole process, which record() then writes to.
        QCOMPARE(installLog(quietSettings(folder)), std::nullopt);
        // A target that carries a line break is escaped as well.
        record(Level::Warn, "app_lib", message.toStdString());
        record(Level::Warn, "webview:at\nline", message.toStdString());
        // Takes Qt's messages away from this log again, so that those of later tests do not land
        // in a folder that is about to be deleted.
        qInstallMessageHandler(nullptr);
        const std::string text = readFile(folder / "Stintbar.log");
        QCOMPARE(QByteArray::fromStdString(text),
                 "[2025-03-07][09:05:00][app_lib][WARN] " + written +
                     "\n[2025-03-07][09:05:00][webview:at\\nline][WARN] " + written + "\n");
    }

    // The log holds request numbers, links and the server's messages: the user's alone, also when
    // an earlier version left the folder and the file open to others.
    void theFolderAndTheFileArePrivate() {
        QTemporaryDir dir;
        // The two lower folders do not exist yet, so the first pass also covers their creation.
        const fs::path folder = dir.path().toStdString() + "/state/cz.stintbar.desktop";
        // The order matters: the first pass creates the folder and the file that the second opens
        // to others before it starts the log again.
        for (bool earlier : {false, true}) {
            if (earlier) {
                fs::permissions(folder, fs::perms(0755));
                fs::permissions(folder / "Stintbar.log", fs::perms(0644));
            }
            std::string error;
            auto logger = Logger::open(quietSettings(folder), error);
            QVERIFY2(logger, error.c_str());
            logger->write(Level::Info, "app_lib", "T123456");
            // 0700 for the folder and 0600 for the file: permissions are set on what already
            // exists too, not only at creation.
            QCOMPARE(fs::status(folder).permissions(), fs::perms::owner_all);
            QCOMPARE(fs::status(folder / "Stintbar.log").permissions(),
                     fs::perms::owner_read | fs::perms::owner_write);
        }
    }

    void rotatesBeforeALineThatWouldPassTheLimit_data() {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("rotates");
        // 4,999,990 + 20 = 5,000,010 is above 5,000,000, so the file is rotated before the line is
        // written. The next row adds up to exactly 5,000,000 and is not: only passing the limit
        // counts.
        QTest::newRow("4,999,990 + 20 passes") << 4'999'990 << 20 << true;
        QTest::newRow("4,999,980 + 20 reaches the limit exactly") << 4'999'980 << 20 << false;
        // Rotating an empty file would gain nothing, so the line goes in although it alone passes
        // the limit. Lines are never split.
        QTest::newRow("an empty file takes a longer line whole") << 0 << 6'000'000 << false;
        // The 10 bytes move to the rotated file, and the fresh one then takes all 6,000,000.
        QTest::newRow("a longer line goes whole into a fresh file") << 10 << 6'000'000 << true;
    }
    void rotatesBeforeALineThatWouldPassTheLimit() {
        QFETCH(int, existing);
        QFETCH(int, line);
        QFETCH(bool, rotates);
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        // With 0 no file is written, so start() also has to cope with a missing one.
        if (existing > 0) writeFile(folder / "Stintbar.log", existing);
        RotatingFile file(folder, "Stintbar", 5'000'000, [] { return kRotationTime; });
        QCOMPARE(file.start(3), std::nullopt);
        // The line feed counts towards the length, so text has exactly as many bytes as the row
        // says.
        const std::string text = std::string(line - 1, 'y') + "\n";
        file.append(text);

        const fs::path rotated = folder / "Stintbar_2025-03-07_09-05-00.log";
        QCOMPARE(fs::exists(rotated), rotates);
        if (rotates) {
            QCOMPARE(fs::file_size(rotated), std::uintmax_t(existing));
            QVERIFY(readFile(folder / "Stintbar.log") == text);
        } else {
            QCOMPARE(fs::file_size(folder / "Stintbar.log"), std::uintmax_t(existing + line));
        }
        // size() counts the current file only: it starts from what start() found there and begins
        // anew after a rotation.
        QCOMPARE(file.size(), std::uint64_t(rotates ? line : existing + line));
    }

    void rotationKeepsThreeRotatedFiles() {
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        for (const char* name :
             {"Stintbar_2025-01-01_00-00-00.log", "Stintbar_2025-02-01_00-00-00.log",
              "Stintbar_2025-03-01_00-00-00.log"})
            writeFile(folder / name, 1);
        RotatingFile file(folder, "Stintbar", 100, [] { return kRotationTime; });
        QCOMPARE(file.start(3), std::nullopt);
        // 60 bytes fit into 100; the next 60 would make 120, so the second append rotates. That
        // makes a fourth rotated file, and the oldest, from January, goes.
        file.append(std::string(60, 'a'));
        file.append(std::string(60, 'b'));
        QCOMPARE(namesIn(folder),
                 (std::vector<std::string>{"Stintbar.log", "Stintbar_2025-02-01_00-00-00.log",
                                           "Stintbar_2025-03-01_00-00-00.log",
                                           "Stintbar_2025-03-07_09-05-00.log"}));
        QCOMPARE(readFile(folder / "Stintbar.log"), std::string(60, 'b'));
    }

    void secondRotationInTheSameSecondMovesTheEarlierAside() {
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        RotatingFile file(folder, "Stintbar", 10, [] { return kRotationTime; });
        QCOMPARE(file.start(3), std::nullopt);
        // Each text has 10 bytes, which is the limit. The first fits exactly, the second and the
        // third each rotate. Both rotations want the same name, so the file that already has it is
        // renamed to .bak; without this "first-----" would be overwritten.
        for (const char* text : {"first-----", "second----", "third-----"}) file.append(text);
        QCOMPARE(namesIn(folder),
                 (std::vector<std::string>{"Stintbar.log", "Stintbar_2025-03-07_09-05-00.log",
                                           "Stintbar_2025-03-07_09-05-00.log.bak"}));
        QCOMPARE(readFile(folder / "Stintbar_2025-03-07_09-05-00.log.bak"),
                 std::string("first-----"));
        QCOMPARE(readFile(folder / "Stintbar_2025-03-07_09-05-00.log"), std::string("second----"));
        QCOMPARE(readFile(folder / "Stintbar.log"), std::string("third-----"));
    }

    void startRotatesAnOversizedFileAndTrimsToThree() {
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString() + "/missing/parents";
        fs::create_directories(folder);
        // Above the default limit, so opening the log rotates it before anything is written.
        writeFile(folder / "Stintbar.log", 6'000'000);
        // Five rotated files and two names that the trimming passes over: the .bak file and the
        // one with another prefix. Neither counts towards the three, and neither is deleted.
        for (const char* name :
             {"Stintbar_2024-01-01_00-00-00.log", "Stintbar_2024-02-01_00-00-00.log",
              "Stintbar_2024-03-01_00-00-00.log", "Stintbar_2024-04-01_00-00-00.log",
              "Stintbar_2024-05-01_00-00-00.log", "Stintbar_2024-01-01_00-00-00.log.bak",
              "Other_2020-01-01_00-00-00.log"})
            writeFile(folder / name, 1);
        std::string error;
        auto logger = Logger::open(quietSettings(folder), error);
        QVERIFY2(logger, error.c_str());
        logger->write(Level::Info, "app_lib", "first");
        // Trimmed to two before the rename, to three after it: three remain either way.
        QCOMPARE(namesIn(folder),
                 (std::vector<std::string>{
                     "Other_2020-01-01_00-00-00.log", "Stintbar.log",
                     "Stintbar_2024-01-01_00-00-00.log.bak", "Stintbar_2024-04-01_00-00-00.log",
                     "Stintbar_2024-05-01_00-00-00.log", "Stintbar_2025-03-07_09-05-00.log"}));
        QCOMPARE(fs::file_size(folder / "Stintbar_2025-03-07_09-05-00.log"),
                 std::uintmax_t(6'000'000));
        QCOMPARE(readFile(folder / "Stintbar.log"),
                 std::string("[2025-03-07][09:05:00][app_lib][INFO] first\n"));
    }

    void startWithFiveRotatedFilesDeletesTheTwoOldest() {
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        // Written out of order on purpose: by the time of writing, May and January would be the
        // oldest. January and February have to go, so the age is taken from the name.
        for (const char* name :
             {"Stintbar_2024-05-01_00-00-00.log", "Stintbar_2024-01-01_00-00-00.log",
              "Stintbar_2024-03-01_00-00-00.log", "Stintbar_2024-02-01_00-00-00.log",
              "Stintbar_2024-04-01_00-00-00.log"})
            writeFile(folder / name, 1);
        RotatingFile file(folder, "Stintbar", 5'000'000, [] { return kRotationTime; });
        QCOMPARE(file.start(3), std::nullopt);
        QCOMPARE(namesIn(folder),
                 (std::vector<std::string>{"Stintbar.log", "Stintbar_2024-03-01_00-00-00.log",
                                           "Stintbar_2024-04-01_00-00-00.log",
                                           "Stintbar_2024-05-01_00-00-00.log"}));
    }

    void aStandardOutputWithoutReaderStopsNothing() {
        QTemporaryDir dir;
        LogSettings settings = quietSettings(dir.path().toStdString());
        settings.toStdout = true;
        // With the read end closed, a write to the pipe fails with EPIPE and raises SIGPIPE, which
        // by default ends the process.
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        ::close(fds[0]);
        // Keeps the real standard output, so that it can be put back before the test reports
        // anything.
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(fds[1], STDOUT_FILENO);
        std::string error;
        auto logger = Logger::open(settings, error);
        // An if and not a QVERIFY: that would leave the function at once on failure, with the
        // standard output still on the broken pipe. The check follows after the restoring.
        if (logger) logger->write(Level::Info, "app_lib", "still here");
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        ::close(fds[1]);
        QVERIFY(logger);
        QCOMPARE(readFile(logger->filePath()),
                 std::string("[2025-03-07][09:05:00][app_lib][INFO] still here\n"));
    }

    void aLogThatCannotStartSaysWhy() {
        QTemporaryDir dir;
        // A folder cannot be created beneath a regular file, whatever rights the user has.
        const fs::path blocker = dir.path().toStdString() + "/file";
        writeFile(blocker, 1);
        // The failure comes back as a text for the caller, and the text has to say that the log
        // folder is the trouble.
        const auto error = installLog(quietSettings(blocker / "logs"));
        QVERIFY(error);
        QVERIFY2(error->find("log folder") != std::string::npos, error->c_str());
    }

    void qtMessagesReachTheLogUnderTheirCategory() {
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        QCOMPARE(installLog(quietSettings(folder)), std::nullopt);
        QLoggingCategory category("qt.network.ssl");
        // Messages without a category of their own appear as "app_lib"; the one with a category
        // below keeps its name. qCritical() becomes ERROR.
        qWarning("our own %d", 1);
        qCritical() << "critical";
        qCWarning(category) << "from Qt";
        qInfo("info");
        qDebug("dropped");
        // Goes to the log directly and not through Qt's handler, yet lands in the same file in the
        // order of the calls.
        record(Level::Warn, "webview", "forwarded");
        qInstallMessageHandler(nullptr);
        QCOMPARE(readFile(folder / "Stintbar.log"),
                 std::string("[2025-03-07][09:05:00][app_lib][WARN] our own 1\n"
                             "[2025-03-07][09:05:00][app_lib][ERROR] critical\n"
                             "[2025-03-07][09:05:00][qt.network.ssl][WARN] from Qt\n"
                             "[2025-03-07][09:05:00][app_lib][INFO] info\n"
                             "[2025-03-07][09:05:00][webview][WARN] forwarded\n"));
    }

    void writersOnManyThreadsNeverInterleave_data() {
        QTest::addColumn<int>("sizeLimit");
        // A record takes at most 98 bytes, so all 12,000 stay below 1.2 MB and no rotation takes
        // place.
        QTest::newRow("one file keeps every line") << 5'000'000;
        // The same records pass 100,000 bytes several times over. The clock stands still, so all
        // rotations share one name and older content is lost on the way.
        QTest::newRow("rotating under load") << 100'000;
    }
    void writersOnManyThreadsNeverInterleave() {
        QFETCH(int, sizeLimit);
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        LogSettings settings = quietSettings(folder);
        settings.sizeLimit = static_cast<std::uint64_t>(sizeLimit);
        std::string error;
        auto logger = Logger::open(settings, error);
        QVERIFY(logger);
        constexpr int kThreads = 4, kRecords = 3000;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is copied, because the loop goes on changing it while the threads run; the rest is
            // shared by reference and outlives them, as they are joined below.
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRecords; ++i)
                    logger->write(
                        Level::Info, "t" + std::to_string(t),
                        std::string(10 + i % 50, char('a' + t)) + " " + std::to_string(i));
            });
        }
        // All writers have to be done before the files are read, or a file could be rotated away
        // during the listing.
        for (auto& th : threads) th.join();
        // Every file holds whole lines only and stays within the limit.
        const std::regex whole(R"(\[2025-03-07\]\[09:05:00\]\[t(\d)\]\[INFO\] ([a-d])+ \d+)");
        int lines = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            // Holds for the rotated files and the .bak as well as for the current one: the check
            // of the size and the write must be one step, or two threads could both find room for
            // their line.
            QVERIFY(fs::file_size(e.path()) <= std::uintmax_t(sizeLimit));
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                QVERIFY2(std::regex_match(line, m, whole), line.c_str());
                // A repeated group keeps its last match, so this is the letter just before the
                // number. It has to fit the thread named in the target: t2 writes c.
                QCOMPARE(m[2].str()[0], char('a' + (m[1].str()[0] - '0')));
                ++lines;
            }
        }
        // Only without rotation can the count be exact, 4 times 3,000 lines. With the small limit
        // older files are dropped, so it is enough that lines are left to check.
        if (sizeLimit == 5'000'000)
            QCOMPARE(lines, kThreads * kRecords);
        else
            QVERIFY(lines > 0);
    }
};

// Runs with a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestLog)
#include "TestLog.moc"
