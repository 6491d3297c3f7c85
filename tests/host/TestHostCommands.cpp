// Host commands: the dispatcher's refusals and reading of arguments, one answer per call, and the
// answers and effects of the window, quit, fixed-answer and opening commands.
#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

#include "host/CommandSet.h"
#include "host/HostCommands.h"
#include "host/Shell.h"
#include "host/SystemOpener.h"
#include "host/WorkArea.h"
#include "support/CommandAnswers.h"
#include "support/RecordingOpener.h"

using namespace stintbar;
using host::ArgType;
using host::CommandAnswer;
using nlohmann::json;
using testing::call;

namespace {

// The argument with which this program starts itself again as the child of the quit test; main()
// looks for it.
const char* const kChildQuit = "--child-quit";

// The argument shapes of the command table, with handlers that answer what they read.
struct StubCommands {
    // The registered handlers keep a pointer to this object, so it must not be copied or moved
    // once constructed.
    host::HostCommands commands;
    // Counts the handler runs by command name, so that a test can tell a refused call from one
    // that ran and then failed.
    std::map<std::string, int> runs;

    StubCommands() {
        auto stub = [this](const std::string& name, std::vector<host::ArgRules> args,
                           std::function<json(const host::CommandArgs&)> read) {
            // The handler outlives the constructor, so it holds its own copies of name and read;
            // only the counter is reached through this.
            commands.add(name, std::move(args),
                         [this, name, read](const host::CommandArgs& a, host::Reply reply) {
                             ++runs[name];
                             reply(CommandAnswer::success(read(a)));
                         });
        };
        // A default json value is null and is printed as "null" in the accepted rows.
        const auto none = [](const host::CommandArgs&) { return json(); };
        stub("show_main", {}, none);
        // These four names stand on both sides of the length limits. All four are registered, but
        // only those of 8 and 24 characters can be called; 7 and 25 are answered as unknown.
        stub("abcdefg", {}, none);                    // 7 characters
        stub("abcdefgh", {}, none);                   // 8
        stub("abcdefghijklmnopqrstuvwx", {}, none);   // 24
        stub("abcdefghijklmnopqrstuvwxy", {}, none);  // 25
        // The order of the rules matters: arguments are checked in this order, and the first bad
        // one is named in the error.
        stub("monitor_work_area", {{"x", ArgType::Int32}, {"y", ArgType::Int32}},
             [](const host::CommandArgs& a) {
                 // Braces around two numbers make a JSON array, so the answer is [x,y].
                 return json{a.int32("x"), a.int32("y")};
             });
        // Parentheses keep the port a plain number; braces could wrap it in an array, and the
        // expected answer is "0", not "[0]".
        stub("oauth_redirect", {{"port", ArgType::Port}},
             [](const host::CommandArgs& a) { return json(a.port("port")); });
        stub("oauth_token_request", {{"tokenUrl", ArgType::Text}, {"form", ArgType::TextRecord}},
             [](const host::CommandArgs& a) {
                 // A list of pairs that each begin with a text becomes a JSON object.
                 return json{{"tokenUrl", a.text("tokenUrl")}, {"form", a.record("form")}};
             });
        stub("open_request", {{"tno", ArgType::Text}},
             [](const host::CommandArgs& a) { return json(a.text("tno")); });
    }
    // Adds up all names, so a handler run under the wrong name is noticed as well.
    int totalRuns() const {
        int n = 0;
        for (const auto& [name, count] : runs) n += count;
        return n;
    }
};

// Expected errors are built with the dispatcher's own functions: the rows check which error is
// given, while its fixed wording lives in one place.
std::string unknown(const std::string& name) {
    return host::HostCommands::unknownCommandError(name);
}
std::string badArg(const std::string& command, const std::string& arg, const std::string& why) {
    return host::HostCommands::argumentError(command, arg, why);
}

// The real command set over the real window set.
struct CommandFixture {
    // The commands go on using both members after registration, so the fixture must live as long
    // as calls are made.
    host::Shell shell;
    testing::RecordingOpener opener;
    // With withWindows false the commands exist but their windows do not, which is a state they
    // have to cope with.
    explicit CommandFixture(bool withWindows = true) {
        host::registerHostCommands(shell, opener);
        if (withWindows) shell.createWindows();
    }
    // The pointer is not checked, so the label must be that of a created window and the fixture
    // must have been made with windows.
    host::HostWindow& window(const char* label) { return *shell.window(label); }
    // For commands that answer before the call returns; one that answers later would count as zero
    // answers here. qFatal ends the whole run, since QVERIFY cannot be used in a function that
    // returns a value.
    CommandAnswer answer(const std::string& name, const json& args = json::object()) {
        auto answers = call(shell.commands(), name, args);
        if (answers->size() != 1) qFatal("%s answered %zu times", name.c_str(), answers->size());
        return answers->list.front();
    }
};

QByteArray readFileWhenPresent(const QString& path) {
    QFile f(path);
    // The file comes from another process, so this waits up to 5 seconds with the event loop
    // running. Existence is the only sign of completion, so the writer has to put the finished
    // file in place in one step.
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 5000)) return {};
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

// Three setups are used: StubCommands tests the dispatcher without real effects, CommandFixture
// runs the real commands on real windows with a recording opener, and a few tests start real
// processes through ProcessOpener or this program itself.
class TestHostCommands : public QObject {
    Q_OBJECT
private slots:
    void dispatch_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");  // the answer's JSON, or the error text

        // A refused row expects an error text, an accepted one the JSON of the answer; the ok
        // column tells dispatch() how to read the last column.
        auto refuse = [](const char* tag, const std::string& name, const char* args,
                         const std::string& error) {
            QTest::newRow(tag) << QString::fromStdString(name) << QByteArray(args) << false
                               << QString::fromStdString(error);
        };
        auto accept = [](const char* tag, const char* name, const char* args, const char* answer) {
            QTest::newRow(tag) << name << QByteArray(args) << true << answer;
        };
        // Names are compared exactly: no completion, no folding of letter case and no trimming.
        refuse("shortened name", "show_mai", "{}", unknown("show_mai"));
        refuse("other letter case", "Show_main", "{}", unknown("Show_main"));
        refuse("trailing blank", "show_main ", "{}", unknown("show_main "));
        refuse("tray entry, not a command", "reassert_topmost", "{}", unknown("reassert_topmost"));
        refuse("empty name", "", "{}", unknown(""));
        // This name is registered, so only its length can be the reason for the refusal.
        refuse("7 characters", "abcdefg", "{}", unknown("abcdefg"));
        refuse("25 characters", "abcdefghijklmnopqrstuvwxy", "{}",
               unknown("abcdefghijklmnopqrstuvwxy"));
        refuse("y missing", "monitor_work_area", R"({"x":1})",
               badArg("monitor_work_area", "y", "missing required key y"));
        refuse("both missing: x first", "monitor_work_area", "{}",
               badArg("monitor_work_area", "x", "missing required key x"));
        refuse("x is text", "monitor_work_area", R"({"x":"10","y":5})",
               badArg("monitor_work_area", "x", "expected an i32 number"));
        // Each argument is checked completely before the next one. Looking for missing keys first
        // would name y here.
        refuse("x bad and y missing: x first", "monitor_work_area", R"({"x":true})",
               badArg("monitor_work_area", "x", "expected an i32 number"));
        refuse("x fractional", "monitor_work_area", R"({"x":1.5,"y":0})",
               badArg("monitor_work_area", "x", "expected an i32 number"));
        // 2147483648 is one more than the largest 32-bit signed number; it must be refused and not
        // wrap to a negative x.
        refuse("x above i32", "monitor_work_area", R"({"x":2147483648,"y":0})",
               badArg("monitor_work_area", "x", "expected an i32 number"));
        // One below the smallest 32-bit signed number.
        refuse("y below i32", "monitor_work_area", R"({"x":0,"y":-2147483649})",
               badArg("monitor_work_area", "y", "expected an i32 number"));
        // A port ends at 65535. Cut down to 16 bits, 70000 would become 4464, so the range has to
        // be checked before the conversion.
        refuse("port 70000", "oauth_redirect", R"({"port":70000})",
               badArg("oauth_redirect", "port", "expected a u16 number"));
        refuse("port negative", "oauth_redirect", R"({"port":-1})",
               badArg("oauth_redirect", "port", "expected a u16 number"));
        refuse("port as text", "oauth_redirect", R"({"port":"8080"})",
               badArg("oauth_redirect", "port", "expected a u16 number"));
        // One value that is not text spoils the whole record; it is neither dropped nor converted.
        refuse("form with a number", "oauth_token_request",
               R"({"tokenUrl":"u","form":{"code":"c","n":1}})",
               badArg("oauth_token_request", "form", "expected a map of strings"));
        refuse("form is a list", "oauth_token_request", R"({"tokenUrl":"u","form":["a"]})",
               badArg("oauth_token_request", "form", "expected a map of strings"));
        refuse("tokenUrl missing, form fine", "oauth_token_request", R"({"form":{}})",
               badArg("oauth_token_request", "tokenUrl", "missing required key tokenUrl"));
        // A key with the value null is present, so the error is about its type and not about a
        // missing key.
        refuse("text is null", "open_request", R"({"tno":null})",
               badArg("open_request", "tno", "expected a string"));
        // A list has no keys, so it is treated like a record in which the first argument is
        // missing.
        refuse("arguments not a record", "open_request", "[]",
               badArg("open_request", "tno", "missing required key tno"));

        accept("8 characters", "abcdefgh", "{}", "null");
        accept("24 characters", "abcdefghijklmnopqrstuvwx", "{}", "null");
        // Both limits belong to the range.
        accept("i32 limits", "monitor_work_area", R"({"x":-2147483648,"y":2147483647})",
               "[-2147483648,2147483647]");
        accept("port 0", "oauth_redirect", R"({"port":0})", "0");
        accept("port 65535", "oauth_redirect", R"({"port":65535})", "65535");
        // The expected text has form before tokenUrl because the JSON library keeps object keys
        // sorted, whatever their order in the handler.
        accept("empty form, extra argument ignored", "oauth_token_request",
               R"({"tokenUrl":"u","form":{},"other":1})", R"({"form":{},"tokenUrl":"u"})");
        accept("form of texts", "oauth_token_request",
               R"({"tokenUrl":"u","form":{"a":"1","b":""}})",
               R"({"form":{"a":"1","b":""},"tokenUrl":"u"})");
    }

    void dispatch() {
        QFETCH(QString, name);
        QFETCH(QByteArray, args);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        // New stubs for each row, so the count of runs starts at 0.
        StubCommands stubs;
        auto answers = call(stubs.commands, name.toStdString(), json::parse(args.toStdString()));
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(answers->size(), std::size_t(1));
        const CommandAnswer& a = answers->list.front();
        QCOMPARE(a.ok, ok);
        if (ok) {
            QCOMPARE(QString::fromStdString(a.value.dump()), expected);
            QCOMPARE(stubs.totalRuns(), 1);
        } else {
            QCOMPARE(QString::fromStdString(a.error), expected);
            QVERIFY(a.value.is_null());
            QCOMPARE(stubs.totalRuns(), 0);  // refused before any handler ran
        }
    }

    void portBuiltFromASignedNumberIsAccepted() {
        StubCommands stubs;
        // Parsed JSON stores 8080 as an unsigned number, while an int in C++ is stored as a signed
        // one. A check that looked only for the unsigned kind would pass the rows of dispatch()
        // and refuse this call.
        auto answers = call(stubs.commands, "oauth_redirect", json{{"port", int(8080)}});
        QVERIFY(answers->list.at(0).ok);
        QCOMPARE(answers->list.at(0).value.get<int>(), 8080);
    }

    void everyCallIsAnsweredExactlyOnce() {
        host::HostCommands commands;
        // Keeps the reply of "answers_later" alive after its handler has returned.
        host::Reply kept;
        commands.add("answers_twice", {}, [](const host::CommandArgs&, host::Reply reply) {
            reply(CommandAnswer::success(1));
            reply(CommandAnswer::success(2));
        });
        // The answer has already gone out, so the exception must neither reach the caller nor add
        // a second answer.
        commands.add("throws_after_answer", {}, [](const host::CommandArgs&, host::Reply reply) {
            reply(CommandAnswer::success(1));
            throw std::runtime_error("late");
        });
        // An exception before the answer becomes the answer: its text is the error.
        commands.add("throws_at_once", {}, [](const host::CommandArgs&, host::Reply) {
            throw std::runtime_error("disk full");
        });
        // The reply is destroyed unused when the handler returns, and that has to produce a failed
        // answer so that the caller does not wait for ever.
        commands.add("never_answers", {}, [](const host::CommandArgs&, host::Reply) {});
        commands.add("answers_later", {}, [&kept](const host::CommandArgs&, host::Reply reply) {
            // Moved out of the handler; if it were destroyed there, the call would be answered as
            // a failure, as in "never_answers".
            kept = std::move(reply);
        });

        auto twice = call(commands, "answers_twice");
        QCOMPARE(twice->size(), std::size_t(1));
        QCOMPARE(twice->list[0].value.get<int>(), 1);

        auto late = call(commands, "throws_after_answer");
        QCOMPARE(late->size(), std::size_t(1));
        QVERIFY(late->list[0].ok);

        auto thrown = call(commands, "throws_at_once");
        QCOMPARE(thrown->size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(thrown->list[0].error), QString("disk full"));

        auto dropped = call(commands, "never_answers");
        QCOMPARE(dropped->size(), std::size_t(1));
        QVERIFY(!dropped->list[0].ok);

        // A background task answers from its own thread, once, when it finishes.
        auto later = call(commands, "answers_later");
        // No answer yet, as the reply is still held and has not been used.
        QCOMPARE(later->size(), std::size_t(0));
        std::thread worker([&kept] {
            kept(CommandAnswer::success("done"));
            kept(CommandAnswer::success("again"));
            // The reply is released on the worker's thread. As it has been answered, its end must
            // not send the failure of a dropped reply.
            kept = nullptr;
        });
        // The answers are read only after the join, so the two threads do not touch the list at
        // the same time.
        worker.join();
        QCOMPARE(later->size(), std::size_t(1));
        QCOMPARE(later->list[0].value.get<std::string>(), std::string("done"));
    }

    void theCommandSetRegistersItsNamesOnly() {
        CommandFixture f(false);
        // The list is in alphabetical order and is compared element by element, so a new command
        // has to be entered at its sorted place. Registration does not depend on the windows,
        // which are not created here.
        const std::vector<std::string> expected = {"focus_panel",
                                                   "hide_add",
                                                   "hide_finish",
                                                   "hide_panel",
                                                   "hide_send",
                                                   "hide_settings",
                                                   "hide_update",
                                                   "is_url_scheme_registered",
                                                   "monitor_work_area",
                                                   "open_external",
                                                   "open_log",
                                                   "open_request",
                                                   "primary_work_area",
                                                   "quit_app",
                                                   "register_url_scheme",
                                                   "show_add",
                                                   "show_finish",
                                                   "show_main",
                                                   "show_panel",
                                                   "show_send",
                                                   "show_settings",
                                                   "show_update"};
        QCOMPARE(f.shell.commands().names(), expected);
    }

    void answers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QByteArray>("answer");
        // Window commands have effects but no result, so each answers null. The effects are
        // checked in the tests further down.
        for (const char* name :
             {"show_panel", "hide_panel", "focus_panel", "show_main", "show_finish", "hide_finish",
              "show_send", "hide_send", "show_add", "hide_add", "show_update", "hide_update",
              "show_settings", "hide_settings"}) {
            QTest::newRow(name) << name << QByteArray("{}") << QByteArray("null");
        }
        // A point outside the displays is not an error; it is answered with an empty rectangle.
        QTest::newRow("no display at the point")
            << "monitor_work_area" << QByteArray(R"({"x":-100000,"y":-100000})")
            << QByteArray("[0,0,0,0]");
        // Zeros even though a primary display exists: this answer is fixed, and real figures come
        // from monitor_work_area.
        QTest::newRow("primary_work_area")
            << "primary_work_area" << QByteArray("{}") << QByteArray("[0,0,0,0]");
#ifndef Q_OS_LINUX
        // On Linux the scheme is registered for real (tests/host/TestSchemeRegistration.cpp).
        QTest::newRow("is_url_scheme_registered")
            << "is_url_scheme_registered" << QByteArray("{}") << QByteArray("true");
        // Where the program does not register the scheme itself, the command still succeeds and
        // returns a text for the user.
        QTest::newRow("register_url_scheme")
            << "register_url_scheme" << QByteArray("{}")
            << QByteArray("\"Na tomto systému řeší schéma instalace aplikace.\"");
#endif
        // The fixture's opener only records the target, so no program is started by this row or
        // the next.
        QTest::newRow("open_request")
            << "open_request" << QByteArray(R"({"tno":"T1"})") << QByteArray("null");
        QTest::newRow("open_external")
            << "open_external" << QByteArray("{\"url\":\"https://a.example/\"}")
            << QByteArray("null");
    }

    void answers() {
        QFETCH(QString, name);
        QFETCH(QByteArray, args);
        QFETCH(QByteArray, answer);
        // Each row gets its own windows, so what an earlier command showed or hid does not matter.
        CommandFixture f;
        CommandAnswer a = f.answer(name.toStdString(), json::parse(args.toStdString()));
        QVERIFY(a.ok);
        QCOMPARE(QByteArray::fromStdString(a.value.dump()), answer);
    }

    void schemeStaysRegisteredAroundRegistration() {
#ifdef Q_OS_LINUX
        // QSKIP leaves the function, so on Linux the rest is compiled but not run.
        QSKIP("Linux registers the scheme for real (TestSchemeRegistration)");
#endif
        CommandFixture f;
        QCOMPARE(f.answer("is_url_scheme_registered").value, json(true));
        QVERIFY(f.answer("register_url_scheme").value.is_string());
        QCOMPARE(f.answer("is_url_scheme_registered").value, json(true));
    }

    void workAreaOfTheDisplayAtThePoint() {
        CommandFixture f;
        QScreen* screen = QGuiApplication::primaryScreen();
        const double s = screen->devicePixelRatio();
        const QRect g = screen->geometry();
        const QRect avail = screen->availableGeometry();
        // Only the offset of the work area inside the display and its size are multiplied by the
        // scale; the display's origin is taken as it is.
        const json expected = {g.x() + std::lround((avail.x() - g.x()) * s),
                               g.y() + std::lround((avail.y() - g.y()) * s),
                               std::lround(avail.width() * s), std::lround(avail.height() * s)};
        // The point is given in physical pixels too, hence the scaled half of the size added to an
        // unscaled origin.
        const json centre = {{"x", g.x() + std::lround(g.width() * s / 2)},
                             {"y", g.y() + std::lround(g.height() * s / 2)}};
        QCOMPARE(f.answer("monitor_work_area", centre).value, expected);
        // Guards against an empty success: four zeros are the answer for no display, and they must
        // not be what was expected.
        QVERIFY(expected[2].get<int>() > 0 && expected[3].get<int>() > 0);
    }

    void physicalWorkArea_data() {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("scale 1, panel on top")
            << QRect(0, 0, 1920, 1080) << QRect(0, 30, 1920, 1050) << 1.0
            << QRect(0, 30, 1920, 1050);
        // The offset 25 becomes 50, and the size 1440 x 875 becomes 2880 x 1750.
        QTest::newRow("scale 2, menu bar of 25")
            << QRect(0, 0, 1440, 900) << QRect(0, 25, 1440, 875) << 2.0 << QRect(0, 50, 2880, 1750);
        // The origin of a second display is physical already; only the offset inside scales.
        QTest::newRow("second display at scale 2, dock on the left")
            << QRect(2880, 0, 960, 540) << QRect(2900, 10, 940, 530) << 2.0
            << QRect(2920, 20, 1880, 1060);
        // A display left of the primary one: its negative origin stays -1280, while the size 1280
        // x 690 becomes 1920 x 1035.
        QTest::newRow("scale 1.5") << QRect(-1280, 0, 1280, 720) << QRect(-1280, 0, 1280, 690)
                                   << 1.5 << QRect(-1280, 0, 1920, 1035);
    }

    void physicalWorkArea() {
        QFETCH(QRect, geometry);
        QFETCH(QRect, available);
        QFETCH(double, scale);
        QFETCH(QRect, expected);
        // The result holds x, y, width and height in this order, the same as the answer of
        // monitor_work_area.
        const auto r = host::physicalWorkArea(geometry, available, scale);
        QCOMPARE(QRect(r[0], r[1], r[2], r[3]), expected);
    }

    // Whether another application keeps the keyboard is checked under X11 (tests/e2e): the
    // offscreen platform activates every window it shows.
    void showPanelShowsItOnTop() {
        CommandFixture f;
        host::HostWindow& panel = f.window("panel");
        // Creating the windows does not show them; otherwise the check after the command would
        // prove nothing.
        QVERIFY(!panel.isVisible());
        QVERIFY(f.answer("show_panel").value.is_null());
        QVERIFY(panel.isVisible());
        QVERIFY(panel.isAlwaysOnTop());
    }

    // focus_panel lends the panel the keyboard until it hides; show_panel never does, before or
    // after (whether another application keeps the keyboard is checked under X11, tests/e2e).
    void focusPanelLendsTheKeyboardUntilItHides() {
        CommandFixture f;
        host::HostWindow& panel = f.window("panel");
        // Asks the native window for its flag anew at each call. windowHandle() is null until that
        // window exists, so createWindows() has to have made it before the panel is first shown.
        const auto refusesKeyboard = [&] {
            return panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        };
        QVERIFY(refusesKeyboard());
        QVERIFY(f.answer("focus_panel").value.is_null());
        QVERIFY(panel.isVisible());
        QVERIFY(panel.isAlwaysOnTop());
        QVERIFY(!refusesKeyboard());
        // Activation arrives through the event loop, so this check waits, while visibility and
        // flags are expected at once.
        QTRY_VERIFY(panel.isActiveWindow());
        f.answer("hide_panel");
        QVERIFY(!panel.isVisible());
        // The loan ends with hiding, not with the next show; the check after show_panel makes sure
        // that showing does not bring it back.
        QVERIFY(refusesKeyboard());
        f.answer("show_panel");
        QVERIFY(refusesKeyboard());
        // Given while shown by hover, it is lent as well.
        f.answer("focus_panel");
        QVERIFY(!refusesKeyboard());
        f.answer("hide_panel");
        QVERIFY(refusesKeyboard());
    }

    void showAddLeavesItAtTheNormalLevel() {
        CommandFixture f;
        host::HostWindow& add = f.window("add");
        // Starts from the opposite state, so that show_add itself has to lower the window.
        add.setAlwaysOnTop(true);
        f.answer("show_add");
        QVERIFY(add.isVisible());
        QVERIFY(!add.isAlwaysOnTop());
        QTRY_VERIFY(add.isActiveWindow());
    }

    void dialogsComeOnTopWithFocus_data() {
        QTest::addColumn<QString>("label");
        for (const char* label : {"finish", "send", "update"}) QTest::newRow(label) << label;
    }

    void dialogsComeOnTopWithFocus() {
        QFETCH(QString, label);
        CommandFixture f;
        host::HostWindow& w = f.window(label.toUtf8().constData());
        // Again the opposite of the expected state, so the level checked below is the work of the
        // command.
        w.setAlwaysOnTop(false);
        // The command name is built from the label, so these dialogs need a show_ and a hide_
        // command named after their window.
        f.answer(("show_" + label).toStdString());
        QVERIFY(w.isVisible());
        QVERIFY(w.isAlwaysOnTop());
        QTRY_VERIFY(w.isActiveWindow());
        f.answer(("hide_" + label).toStdString());
        QVERIFY(!w.isVisible());
    }

    void showMainRestoresAMinimizedWindow() {
        CommandFixture f;
        host::HostWindow& main = f.window("main");
        main.show();
        main.setWindowState(Qt::WindowMinimized);
        // Minimizing may take effect only once events are processed; without the wait show_main
        // could run on a window that is not minimized yet.
        QTRY_VERIFY(main.isMinimized());
        f.answer("show_main");
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
        QTRY_VERIFY(main.isActiveWindow());
    }

    void hideOfAHiddenWindowChangesNothing() {
        CommandFixture f;
        host::HostWindow& finish = f.window("finish");
        // Hiding must not move or resize a window that has not been shown.
        const QRect before = finish.geometry();
        QVERIFY(f.answer("hide_finish").value.is_null());
        QVERIFY(!finish.isVisible());
        QCOMPARE(finish.geometry(), before);
    }

    void commandsForMissingWindowsAnswerNull() {
        CommandFixture f(false);
        for (const char* name : {"show_panel", "show_main", "show_add", "hide_settings"}) {
            // A missing window is no error for show or hide commands: there is nothing to do, and
            // the page that called gets its usual null.
            CommandAnswer a = f.answer(name);
            QVERIFY(a.ok);
            QVERIFY(a.value.is_null());
        }
    }

    void windowOperationsFromAnotherThreadRunOnTheLoopThread() {
        CommandFixture f;
        std::shared_ptr<testing::Answers> answers;
        // The main thread is blocked in join() while the command is called. The command must
        // therefore hand the window work to the event loop and answer without waiting for it, or
        // both threads would stand still.
        std::thread caller([&] { answers = call(f.shell.commands(), "show_panel"); });
        caller.join();
        QCOMPARE(answers->size(), std::size_t(1));
        // The event loop runs only here, so this is where the window appears.
        QTRY_VERIFY(f.window("panel").isVisible());
        QVERIFY(f.window("panel").isAlwaysOnTop());
    }

    void openingCommandsHandTheTargetToTheOpener() {
        CommandFixture f;
        f.answer("open_request", {{"tno", "T1234"}});
        // The number is passed on as it came, with blanks and shell characters; nothing is escaped
        // or removed.
        f.answer("open_request", {{"tno", "T1 && rm -rf ~; $(id)"}});
        f.answer("open_external", {{"url", "https://a.example/p?q=1&r=a b#x"}});
        // The prefix is written out here although it comes from the build setting, so another
        // setting needs this text changed as well.
        QCOMPARE(f.opener.opened, QStringList({"kartex://T1234", "kartex://T1 && rm -rf ~; $(id)",
                                               "https://a.example/p?q=1&r=a b#x"}));

        // A handler that cannot start is reported by open_log only.
        f.opener.failWith = "execvp: No such file or directory";
        // The opener fails now, but the caller of these two commands still gets a success.
        QVERIFY(f.answer("open_request", {{"tno", "T1"}}).ok);
        QVERIFY(f.answer("open_external", {{"url", "https://a.example/"}}).ok);
    }

    void requestLinksBeginWithTheConfiguredPrefix_data() {
        QTest::addColumn<QString>("prefix");  // null: the build setting's
        QTest::addColumn<QString>("expected");
        // A null prefix selects the call without a prefix argument, which uses the build setting.
        QTest::newRow("build setting")
            << QString() << QString::fromUtf8(build::kKartexRequestUrl) + "T1234";
        // Prefix and number are joined with nothing between them, so a prefix has to bring its own
        // "/" or ":" at the end.
        QTest::newRow("web address") << "https://kartex.firma.cz/pozadavek/"
                                     << "https://kartex.firma.cz/pozadavek/T1234";
        QTest::newRow("other scheme") << "kx:"
                                      << "kx:T1234";
    }

    void requestLinksBeginWithTheConfiguredPrefix() {
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        host::Shell shell;
        testing::RecordingOpener opener;
        if (prefix.isNull())
            host::registerHostCommands(shell, opener);
        else
            host::registerHostCommands(shell, opener, prefix);
        QVERIFY(call(shell.commands(), "open_request", {{"tno", "T1234"}})->list.at(0).ok);
        QCOMPARE(opener.opened, QStringList({expected}));
    }

    // The desktop's opener takes a first argument beginning with "-" for its own option
    // ("xdg-open --help" prints its help): such a target never reaches it.
    void theOpenerRefusesTargetsThatLookLikeOptions() {
        QTemporaryDir dir;
        const QString record = dir.filePath("args");
        const QString script = dir.filePath("opener.sh");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // arg() fills in only %1 and leaves the %s of printf alone. The script appends one line
        // per argument, so a call from a refused target would stay visible in the record.
        file.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(record).toUtf8());
        // Closed before the script is run, so that its text is on disk.
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        host::ProcessOpener opener(script);
        for (const char* target : {"--help", "-x", "--version"}) {
            // The refusal comes back as the result of open() itself.
            QCOMPARE(opener.open(QString::fromLatin1(target)),
                     std::optional<std::string>(host::kOptionLikeTargetError));
        }
        // A "-x" further inside the target is harmless; only the first character decides.
        QCOMPARE(opener.open(QStringLiteral("https://a.example/-x")), std::nullopt);
        // Read anew at each try, as the script runs in its own process and may finish later.
        auto written = [&record] {
            QFile args(record);
            return args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray();
        };
        // The single line shows that the accepted target arrived and that none of the three
        // refused ones did.
        QTRY_COMPARE(written(), QByteArray("https://a.example/-x\n"));
    }

    void openLogOpensTheFolderUntilTheFileExists() {
        QTemporaryDir state;
        // Points the log folder into the temporary folder, and has to be set before the command
        // works out the path. Neither "nested" nor "state" exists yet.
        qputenv("XDG_STATE_HOME", QDir(state.path()).filePath("nested/state").toUtf8());
        CommandFixture f;
        const QString folder = QDir(state.path()).filePath("nested/state/cz.stintbar.desktop");

        QVERIFY(f.answer("open_log").ok);
        QVERIFY(QFileInfo(folder).isDir());  // created with its missing parents
        // An empty file is enough: open_log decides by its existence, not its content.
        QFile log(QDir(folder).filePath("Stintbar.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        QVERIFY(f.answer("open_log").ok);
        // The first call gave the folder and the second the file in it.
        QCOMPARE(f.opener.opened, QStringList({folder, log.fileName()}));

        f.opener.failWith = "execvp: No such file or directory";
        // Unlike open_request and open_external, open_log passes the opener's error on word for
        // word.
        CommandAnswer failed = f.answer("open_log");
        QVERIFY(!failed.ok);
        QCOMPARE(QString::fromStdString(failed.error),
                 QString("execvp: No such file or directory"));
        // The variable belongs to the whole process, so it is removed before the next test.
        qunsetenv("XDG_STATE_HOME");
    }

    // The real opener: one argument exactly as built, and no shell that could read it.
    void processOpenerPassesOneArgumentUntouched_data() {
        QTest::addColumn<QString>("tno");
        QTest::newRow("plain") << "T1234";
        // If a shell read this or one of the next rows, a file named PWNED would appear in the
        // current folder.
        QTest::newRow("command substitution") << "T1$(touch PWNED)";
        QTest::newRow("back quotes and separators") << "T1`touch PWNED`; touch PWNED && x|y";
        QTest::newRow("quotes and blanks") << "T1\" 'x' \\\" touch PWNED";
        QTest::newRow("new line") << "T1\ntouch PWNED";
    }

    void processOpenerPassesOneArgumentUntouched() {
        QFETCH(QString, tno);
        QTemporaryDir dir;
        const QString script = QDir(dir.path()).filePath("opener");
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script records the number of arguments and then the first one without a line
            // break after it, so the bytes can be compared exactly. It writes under a temporary
            // name and renames at the end, so the waiting test cannot see a half-written file.
            f.write(
                "#!/bin/sh\n"
                "cd \"$(dirname \"$0\")\"\n"
                "printf '%s\\n' \"$#\" > args.tmp\n"
                "printf '%s' \"$1\" >> args.tmp\n"
                "mv args.tmp args\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        host::Shell shell;
        // Uses the real ProcessOpener with the script in place of the desktop's opener, so the
        // whole way from the command to the started process is covered.
        host::ProcessOpener opener(script);
        host::registerHostCommands(shell, opener);
        QDir::setCurrent(dir.path());  // where an injected "touch PWNED" would land

        auto answers = call(shell.commands(), "open_request", {{"tno", tno.toStdString()}});
        QVERIFY(answers->list.at(0).ok);
        const QByteArray recorded = readFileWhenPresent(QDir(dir.path()).filePath("args"));
        // The "1" proves that blanks, quotes and line breaks did not split the target into several
        // arguments.
        QCOMPARE(recorded, "1\n" + ("kartex://" + tno).toUtf8());
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("PWNED")));
        // The temporary folder is about to be deleted and should not remain the current one.
        QDir::setCurrent(QDir::tempPath());
    }

    void processOpenerReportsAMissingHandler() {
        host::ProcessOpener opener("/nonexistent/stintbar-opener");
        // A program that cannot be started is reported by open() at once, which is what lets
        // open_log pass the error on.
        auto error = opener.open("https://a.example/");
        QVERIFY(error.has_value());
        QVERIFY(!error->empty());
    }

    void quitAppEndsTheProgramWithCodeZero() {
        QProcess child;
        // quit_app ends the event loop of its whole program, so it runs in a second copy of this
        // one and not in the test itself.
        child.start(QCoreApplication::applicationFilePath(), {kChildQuit});
        // The child gives up by itself after 20 seconds, before this limit of 30, so a quit that
        // does nothing shows up as exit code 3.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The order of the lines is checked too: the command is answered before the unload
        // function runs.
        QCOMPARE(child.readAllStandardOutput(), QByteArray("answer null\nunloaded\n"));
    }
};

// The child of quitAppEndsTheProgramWithCodeZero: a dialog window open, then quit_app.
static int childQuit(int argc, char** argv) {
    QApplication app(argc, argv);
    // Otherwise closing the last window could end the program, and the test would not show that
    // quit_app did.
    QApplication::setQuitOnLastWindowClosed(false);
    host::Shell shell;
    testing::RecordingOpener opener;
    host::registerHostCommands(shell, opener);
    shell.createWindows();
    shell.onUnload([] { std::fputs("unloaded\n", stdout); });
    // Runs once exec() has started the loop; a quit requested before that would have no effect.
    QTimer::singleShot(0, &shell, [&shell] {
        // An open dialog must not hold up the quit.
        call(shell.commands(), "show_finish");
        auto answers = call(shell.commands(), "quit_app");
        // The line is printed only for exactly one successful null answer, so another outcome
        // changes the output that the parent compares.
        if (answers->size() == 1 && answers->list[0].ok && answers->list[0].value.is_null())
            std::fputs("answer null\n", stdout);
    });
    // Ends a child that did not quit, with a code different from the expected 0.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int code = QApplication::exec();
    std::fflush(stdout);
    return code;
}

int main(int argc, char** argv) {
    // Checked before QtTest sees the arguments, as it would reject an option it does not know.
    // This is why the file has its own main() and no QTEST_MAIN.
    if (argc > 1 && qstrcmp(argv[1], kChildQuit) == 0) return childQuit(argc, argv);
    // The windows are widgets, so a full QApplication has to exist before the first test creates
    // them.
    QApplication app(argc, argv);
    TestHostCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestHostCommands.moc"
