// The state file and notice commands, called through the dispatcher as views call them.
#include <QtTest>

#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "host/FileCommands.h"
#include "host/Folders.h"
#include "host/StateFile.h"

using namespace stintbar;
using host::CommandAnswer;
using nlohmann::json;

namespace {

// Calls the state file, archive and error notice commands through a HostCommands registry and
// compares their answers with the files on disk. Before each case init points XDG_DATA_HOME into a
// new temporary folder, so no file carries over, while the registry m_commands serves the whole
// run. Cases that check log messages install the recording handler themselves and put the earlier
// one back before they look at the records. Two cases test that a file is replaced as a whole: one
// with threads that write and read at once, one with a child process killed while it writes.
struct LogRecord {
    QtMsgType type;
    QString category;
    QString text;
};
std::vector<LogRecord> g_records;

// Stores without a lock, so it is installed only in cases that start no threads. Unlike a
// forwarding handler, it keeps the messages from the earlier one.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_records.push_back({type, QString::fromUtf8(context.category), text});
}

// A text whose length follows from its number, so a torn or mixed file is easy to tell.
std::string numberedText(int n) {
    // The padding is n % 97 thousand characters: n = 5 gives 5000, n = 96 gives 96000 and n = 97
    // none again, so a text and its successor clearly differ in length.
    return json{{"n", n}, {"pad", std::string(static_cast<std::size_t>(n % 97) * 1000, 'x')}}
        .dump();
}

// Rebuilds the text from the number found in it and compares the two whole. A text cut short does
// not parse, and the start of one write with the end of another does not match. The parse is told
// not to throw: bad input gives a discarded value, which is not an object.
bool isNumberedText(const std::string& text) {
    json v = json::parse(text, nullptr, false);
    return v.is_object() && v.contains("n") && text == numberedText(v["n"].get<int>());
}

}  // namespace

class TestStateFile : public QObject {
    Q_OBJECT

    CommandAnswer call(const std::string& name, json args = json::object()) {
        // The callback writes to this local by reference, so the answer has to come before invoke
        // returns. If it has not, qFatal stops the run before a late answer could reach a variable
        // that is gone.
        std::optional<CommandAnswer> answer;
        m_commands.invoke(name, args, [&](CommandAnswer a) { answer = std::move(a); });
        if (!answer) qFatal("%s did not answer inside the call", name.c_str());
        return *answer;
    }
    // Asked anew at each use, because init moves the data home before every case.
    QString dataFolder() const { return host::appDataFolder(); }
    QString inData(const char* name) const { return QDir(dataFolder()).filePath(name); }
    // A file that cannot be opened gives the same empty bytes as an empty file, so an empty result
    // does not prove that the file exists.
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Creates the parent folders first, since a case starts without a data folder. A failed open
    // is counted as a test failure but returns only from this helper; the calling case goes on.
    static void writeAll(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    host::HostCommands m_commands;
    // Replaced before each case, which also deletes the former folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_home;

private slots:
    void initTestCase() { host::registerFileCommands(m_commands); }

    void init() {
        // Missing parents on purpose: the first write creates the whole path.
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", QDir(m_home->path()).filePath("a/b/data").toLocal8Bit());
        g_records.clear();
    }

    void readBeforeAnyWriteIsNull() {
        CommandAnswer a = call("state_file_read");
        QVERIFY(a.ok);
        QVERIFY(a.value.is_null());
        QVERIFY(!QFileInfo::exists(dataFolder()));  // reading creates nothing
    }

    void writeThenReadGivesTheSameBytes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("state") << QByteArray(R"({"requests":[],"history":[],"paused":false})");
        QTest::newRow("czech") << QByteArray("{\"desc\":\"Úprava číselníku — žluťoučký kůň\"}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json, kept as given") << QByteArray("{broken\r\n\t ");
        // 3 * 1024 * 1024 + 17 = 3145745 bytes: the odd 17 make the length no multiple of a usual
        // buffer size, so a lost last piece would show.
        QTest::newRow("large") << QByteArray(3 * 1024 * 1024 + 17, 'z');
    }
    void writeThenReadGivesTheSameBytes() {
        QFETCH(QByteArray, text);
        // An older text is there first, so the write under test has to replace a file; if an empty
        // text were skipped, the read would still give "older".
        QVERIFY(call("state_file_write", {{"json", "older"}}).ok);
        CommandAnswer w = call("state_file_write", {{"json", text.toStdString()}});
        QVERIFY2(w.ok, w.error.c_str());
        QVERIFY(w.value.is_null());
        CommandAnswer r = call("state_file_read");
        QVERIFY(r.ok);
        // Tells a stored empty text, which reads as an empty string, from a missing file, which
        // reads as null.
        QVERIFY(r.value.is_string());
        QVERIFY(r.value.get<std::string>() == text.toStdString());
        QCOMPARE(readAll(inData("state.json")), text);
        QVERIFY(!QFileInfo::exists(inData("state.json.tmp")));
    }

    // The archive of finished requests lies in two slots, files of fixed names beside the state
    // file; a slot the caller names beyond them is refused, and nothing else is touched.
    void archiveSlotsAreFilesOfTheirOwn() {
        for (int slot : {0, 1}) {
            const QString file = inData(host::kArchiveFileNames[slot]);
            // In the second pass slot 0 is already written, so a null here also shows that slot 1
            // does not read the file of slot 0.
            QVERIFY(call("state_archive_read", {{"slot", slot}}).value.is_null());
            const std::string text = "[{\"tno\":\"T" + std::to_string(slot) + "\"}]";
            CommandAnswer w = call("state_archive_write", {{"slot", slot}, {"json", text}});
            QVERIFY2(w.ok, w.error.c_str());
            QCOMPARE(call("state_archive_read", {{"slot", slot}}).value, json(text));
            QCOMPARE(readAll(file), QByteArray::fromStdString(text));
            // 0x0077 covers the group bits (0x0070) and the bits for others (0x0007) of
            // QFileDevice::Permissions. All have to be clear, so only the owner has access.
            QCOMPARE(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
            QVERIFY(!QFileInfo::exists(file + ".tmp"));
        }
        // Slot 0 is read again after slot 1 was written; with a shared file this would give T1.
        QCOMPARE(QString::fromStdString(
                     call("state_archive_read", {{"slot", 0}}).value.get<std::string>()),
                 QString(R"([{"tno":"T0"}])"));
        // The valid slots are 0 and 1, so 2 and -1 lie just outside at either end.
        for (const json& slot : {json(2), json(-1)}) {
            CommandAnswer a = call("state_archive_write", {{"slot", slot}, {"json", "[]"}});
            QVERIFY(!a.ok);
            QCOMPARE(QString::fromStdString(a.error), QString("no such archive slot"));
            QVERIFY(!call("state_archive_read", {{"slot", slot}}).ok);
        }
        QVERIFY(!call("state_archive_write", {{"slot", "../state.json"}, {"json", "[]"}}).ok);
        QVERIFY(!QFileInfo::exists(inData("state.json")));
        // Hidden files count too: the two archive files are all that the refused calls may leave
        // in the folder.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void leftoverTemporaryFileIsIgnoredAndReplaced() {
        QVERIFY(call("state_file_write", {{"json", "complete"}}).ok);
        // Stands for a writer that died before its rename; the reader has to keep to the complete
        // file.
        writeAll(inData("state.json.tmp"), "half writ");
        QCOMPARE(QString::fromStdString(call("state_file_read").value.get<std::string>()),
                 QString("complete"));
        // "next" is shorter than the leftover "half writ", so a temporary file reused without
        // truncation would end up as "next writ".
        QVERIFY(call("state_file_write", {{"json", "next"}}).ok);
        QCOMPARE(readAll(inData("state.json")), QByteArray("next"));
        QVERIFY(!QFileInfo::exists(inData("state.json.tmp")));
    }

    void readFailuresAnswerAnErrorText() {
        // A folder where the file should be.
        QVERIFY(QDir().mkpath(inData("state.json")));
        // Linux lets a folder be opened for reading, and only the read itself fails with EISDIR.
        CommandAnswer a = call("state_file_read");
        QVERIFY(!a.ok);
        QCOMPARE(QString::fromStdString(a.error), QString("Is a directory"));
        // The folder has to go, or the file written next could not be created under the same name.
        QVERIFY(QDir(inData("state.json")).removeRecursively());

        // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte. Such a file has to
        // answer an error, neither null nor a damaged text.
        writeAll(inData("state.json"), QByteArray("{\"a\":\"\xC3\x28\"}"));
        a = call("state_file_read");
        QVERIFY(!a.ok);
        QVERIFY(!a.error.empty());
    }

    void failedWriteLeavesThePreviousFile() {
        QVERIFY(call("state_file_write", {{"json", "previous"}}).ok);
        // The temporary file cannot be created: a folder sits in its place.
        QVERIFY(QDir().mkpath(inData("state.json.tmp")));
        CommandAnswer a = call("state_file_write", {{"json", "lost"}});
        QVERIFY(!a.ok);
        QCOMPARE(QString::fromStdString(a.error), QString("Is a directory"));
        QCOMPARE(readAll(inData("state.json")), QByteArray("previous"));

        // The data folder cannot be created: a file sits in its place.
        QVERIFY(QDir(dataFolder()).removeRecursively());
        writeAll(dataFolder(), "a file");
        a = call("state_file_write", {{"json", "lost"}});
        QVERIFY(!a.ok);
        QVERIFY(!a.error.empty());
    }

    // The file is the copy that recovers a lost storage: its failing writes leave one warning
    // for each run of failures, not one for every save.
    void failingWritesAreLoggedOncePerOutage() {
        QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        // The registry is shared, and the case before this one ends on a failed write. A write
        // that succeeds closes that run of failures, so that the next failure is logged again.
        QVERIFY(call("state_file_write", {{"json", "first"}}).ok);
        QVERIFY(QDir().mkpath(inData("state.json.tmp")));
        QVERIFY(!call("state_file_write", {{"json", "lost"}}).ok);
        QVERIFY(!call("state_file_write", {{"json", "lost"}}).ok);
        QVERIFY(QDir(inData("state.json.tmp")).removeRecursively());
        QVERIFY(call("state_file_write", {{"json", "again"}}).ok);
        QVERIFY(QDir().mkpath(inData("state.json.tmp")));
        QVERIFY(!call("state_file_write", {{"json", "lost"}}).ok);
        qInstallMessageHandler(previous);

        // Three writes fail but two are logged: the first of the opening pair, and the one after
        // the successful "again", which starts a new run of failures.
        QCOMPARE(g_records.size(), std::size_t(2));
        for (const LogRecord& r : g_records) {
            QCOMPARE(r.type, QtWarningMsg);
            QCOMPARE(r.category, QString("app_lib"));
            QCOMPARE(r.text, QString("state file not written: Is a directory"));
        }
    }

    void concurrentWritesNeverMix() {
        // Calls may come from several threads; every file any reader sees is one whole text.
        std::atomic<bool> torn = false;
        std::atomic<int> nextNumber = 0;
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            // The threads only set the atomic flag, for a failed write as well as a torn text. A
            // QVERIFY in here would merely return from the lambda, so the check waits for the main
            // thread.
            writers.emplace_back([&] {
                for (int i = 0; i < 40; ++i) {
                    // The shared counter gives each write a number of its own, 0 to 159 for 4 * 40
                    // writes, so no two writers produce the same text.
                    int n = nextNumber++;
                    m_commands.invoke("state_file_write", {{"json", numberedText(n)}},
                                      [&](CommandAnswer a) {
                                          if (!a.ok) torn = true;
                                      });
                }
            });
        }
        std::thread reader([&] {
            for (int i = 0; i < 200; ++i) {
                host::StateFileText r = host::readStateFile(dataFolder());
                // A read without text, as before the first write is done, does not count as torn.
                if (r.text && !isNumberedText(*r.text)) torn = true;
            }
        });
        // All threads are joined before the first check: QVERIFY returns on failure, and
        // destroying a thread that is still joinable ends the program.
        for (auto& w : writers) w.join();
        reader.join();
        QVERIFY(!torn);
        // Which writer comes last is open, so the final file only has to be whole.
        QVERIFY(isNumberedText(readAll(inData("state.json")).toStdString()));
    }

    void killedWriterLeavesAWholeFile() {
        // A writer killed at any moment leaves the previous file or the new one, never a part.
        std::mt19937 random(7);
        // The fixed seed gives the same delays in each run, though the point at which a kill lands
        // still varies.
        for (int round = 0; round < 12; ++round) {
            pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The loop has no end, so the child never returns into the test and its later
                // cases. Numbers start at round * 100000, 300000 in round 3, which keeps them
                // apart from those of the round before.
                for (int n = round * 100000;; ++n)
                    host::writeStateFile(host::appDataFolder(), numberedText(n));
            }
            // Waits 2000 to 31999 microseconds, so the kills fall at different points of a write,
            // some perhaps before the first file is there.
            QThread::usleep(2000 + random() % 30000);
            ::kill(child, SIGKILL);
            // Waiting for the child also makes sure that it is gone, so nothing writes while the
            // file is read below.
            int status = 0;
            ::waitpid(child, &status, 0);
            // The child has to have ended by a signal; an exit of its own would mean that it left
            // the endless loop.
            QVERIFY(WIFSIGNALED(status));
            CommandAnswer r = call("state_file_read");
            if (r.value.is_null()) continue;  // killed before the first rename
            QVERIFY2(r.ok, r.error.c_str());
            QVERIFY(isNumberedText(r.value.get<std::string>()));
        }
    }

    void errorNoticeIsOneWarningUnderAppLib() {
        QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        CommandAnswer a = call("show_error_dialog", {{"title", "A"}, {"message", "B\n\nC"}});
        // With the category muted the notice still has to succeed but leaves no record, so the
        // single record counted below is from the first call.
        QLoggingCategory::setFilterRules("app_lib.warning=false");
        CommandAnswer muted = call("show_error_dialog", {{"title", "X"}, {"message", "Y"}});
        // Filter rules hold for the whole process, and the next case counts app_lib warnings
        // again.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);

        QVERIFY(a.ok && a.value.is_null());
        QVERIFY(muted.ok && muted.value.is_null());
        QCOMPARE(g_records.size(), std::size_t(1));
        QCOMPARE(g_records[0].type, QtWarningMsg);
        QCOMPARE(g_records[0].category, QString("app_lib"));
        QCOMPARE(g_records[0].text, QString("A: B\n\nC"));
        // The shared registry was given no presenter, so the notice goes to the log alone and
        // opens no window.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void errorNoticeReachesThePresenterWhole() {
        // A registry of its own, because the shared one has no presenter. The presenter gets title
        // and message apart, while the log joins them with a colon.
        host::HostCommands commands;
        QStringList shown;
        host::registerFileCommands(commands, [&](const QString& title, const QString& message) {
            shown << title << message;
        });
        QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        g_records.clear();
        CommandAnswer answer;
        commands.invoke("show_error_dialog",
                        {{"title", "Stintbar — obnova dat"}, {"message", "První.\n\nDruhý."}},
                        [&](CommandAnswer a) { answer = std::move(a); });
        qInstallMessageHandler(previous);
        QVERIFY(answer.ok && answer.value.is_null());
        // The window gets the paragraphs with their line breaks; the log its one record.
        QCOMPARE(shown, QStringList({"Stintbar — obnova dat", "První.\n\nDruhý."}));
        QCOMPARE(g_records.size(), std::size_t(1));
        QCOMPARE(g_records[0].text, QString("Stintbar — obnova dat: První.\n\nDruhý."));
    }

    void argumentsAreCheckedBeforeAnythingRuns() {
        // Arguments are still checked before anything runs.
        QVERIFY(!call("secret_set", {{"key", "k"}}).ok);
        QVERIFY(!call("state_file_write", {{"json", 3}}).ok);
        // The home is new for this case, so a data folder would show that a refused write had run
        // after all.
        QVERIFY(!QFileInfo::exists(dataFolder()));
    }
};

// The check for top-level windows needs a QApplication, which QTEST_MAIN creates when the widgets
// module is in use.
QTEST_MAIN(TestStateFile)
#include "TestStateFile.moc"
