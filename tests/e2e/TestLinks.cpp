// Links into the running program: second starts hand their links over and end at once, only one
// program stays whatever path leads to its data, and, once the scheme is registered, xdg-open
// delivers stintbar links, also to a program whose path holds a space. The program
// runs on the demo backend here (placeholder names); the server's names over real HTTP are checked
// in tests/ui/links/TestDeepLink.
#include <QtTest>

#include "E2e.h"
#include "ui/core/TrackerState.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

QProcessEnvironment environmentOf(const Program& program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", program.home());
    // xdg-open hands a link to a desktop's own opener when one of the desktop variables names a
    // desktop; without them it runs its generic mode, the one that splits Exec at blanks, on a
    // developer's desktop as in CI.
    for (const char* v :
         {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS",
          "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG",
          "WAYLAND_DISPLAY", "BROWSER"})
        env.remove(v);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

struct SecondStart {
    int exitCode = -1;
    qint64 ms = 0;
};

SecondStart startAgain(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(e2e::programPath(), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, t.elapsed()};
}

SecondStart startAgain(const Program& program, const QStringList& args) {
    return startAgain(args, environmentOf(program));
}

QStringList trackedNumbers(const Program& program) {
    QStringList out;
    const auto text = program.stateFile();
    if (!text) return out;
    const auto value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) return out;
    if (auto state = core::trackerStateFromJson(value, "2000-01-01")) {
        for (const auto& r : state->requests) out << QString::fromStdString(r.tno);
    }
    return out;
}

int programsRunningFor(const Program& program) {
    // Every Stintbar of this test's home, however it was started (the environment is only
    // readable for own processes).
    const QString executable = QFileInfo(program.executable()).canonicalFilePath();
    int count = 0;
    QDir proc("/proc");
    for (const QString& pid : proc.entryList(QDir::Dirs)) {
        QFile environ("/proc/" + pid + "/environ");
        if (QFileInfo("/proc/" + pid + "/exe").symLinkTarget() != executable ||
            !environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().contains("HOME=" + program.home().toUtf8() + '\0')) ++count;
    }
    return count;
}

}  // namespace

class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void secondStartsHandTheirLinksOver() {
        Program program;
        QVERIFY2(program.start(), qPrintable(program.output()));

        // How long it takes is measured, not asserted here (a loaded machine varies): the
        // handover happens before the program builds anything of its own.
        const SecondStart first = startAgain(program, {"stintbar://T123456"});
        QCOMPARE(first.exitCode, 0);
        qInfo("second start ended after %lld ms", static_cast<long long>(first.ms));
        QVERIFY(waitFor([&] { return trackedNumbers(program).contains("T123456"); }, 5000));

        for (const char* link :
             {"STINTBAR://t77?from=list", "stintbar:///T1", "stintbar://open/T1"})
            QCOMPARE(startAgain(program, {link}).exitCode, 0);
        QVERIFY(waitFor([&] { return trackedNumbers(program).contains("T77"); }, 5000));
        // The links that name no request add nothing, not even later.
        QVERIFY2(holdsFor(
                     [&] {
                         return trackedNumbers(program) == QStringList{"T123456", "T77"};
                     },
                     1000),
                 qPrintable(trackedNumbers(program).join(", ")));

        // Any number of second starts, with or without links: one program stays.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(startAgain(program, i % 2 ? QStringList{"stintbar://T123456"} : QStringList{})
                         .exitCode,
                     0);
        QVERIFY(program.running());
        QCOMPARE(programsRunningFor(program), 1);
        // Without links the running program shows its main window.
        QVERIFY(waitFor(
            [] {
                // The main window's title starts with the program's name and version.
                const QString ids =
                    run("xdotool", {"search", "--onlyvisible", "--name", "^Stintbar"});
                for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
                    auto g = geometry(id);
                    if (g && g->mapped && g->height > 300) return true;
                }
                return false;
            },
            5000));
        QCOMPARE(program.stop(), 0);
    }

    // One storage, one program, whatever the path: a start that reaches the data folder through a
    // symbolic link, with or without a runtime folder, hands its link to the running program
    // instead of running a second one that would overwrite its time.
    void anotherPathToTheSameDataFolderHandsOver() {
        Program program;
        QVERIFY2(program.start(), qPrintable(program.output()));
        QTemporaryDir elsewhere;
        const QString share = elsewhere.filePath("share");
        QVERIFY(QFile::link(QDir(program.home()).filePath(".local/share"), share));
        const QString runtime = elsewhere.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QProcessEnvironment env = environmentOf(program);
        env.insert("XDG_DATA_HOME", share);
        env.insert("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(startAgain({"stintbar://T101"}, env).exitCode, 0);
        env.remove("XDG_RUNTIME_DIR");
        QCOMPARE(startAgain({"stintbar://T102"}, env).exitCode, 0);
        QVERIFY(waitFor(
            [&] {
                const QStringList tracked = trackedNumbers(program);
                return tracked.contains("T101") && tracked.contains("T102");
            },
            5000));
        QCOMPARE(programsRunningFor(program), 1);
        QCOMPARE(program.stop(), 0);
    }

    void aStartAfterACrashTakesOver() {
        Program crashed;
        QVERIFY2(crashed.start(), qPrintable(crashed.output()));
        crashed.kill();
        // The same home: the socket and lock of the killed program are in the way.
        QProcess p;
        p.setProcessEnvironment(environmentOf(crashed));
        p.start(e2e::programPath(), {"stintbar://T31"});
        QVERIFY(p.waitForStarted());
        QVERIFY(waitFor([&] { return trackedNumbers(crashed).contains("T31"); }, 15000));
        QCOMPARE(p.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 0);
    }

    // "Zaregistrovat" writes the entry (the same function the host command runs, called here with
    // the program's path and home); then the desktop's own tools deliver links to the program.
    void xdgOpenDeliversOnceRegistered() {
        Program program;
        QVERIFY2(program.start(), qPrintable(program.output()));
        const QProcessEnvironment env = environmentOf(program);
        const auto [text, registered] = program.registerScheme();
        QVERIFY2(registered, text.c_str());

        QProcess query;
        query.setProcessEnvironment(env);
        query.start("xdg-mime", {"query", "default", "x-scheme-handler/stintbar"});
        QVERIFY(query.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(),
                 QString("cz.stintbar.Stintbar.links.desktop"));

        QProcess open;
        open.setProcessEnvironment(env);
        open.start("xdg-open", {"stintbar://T555"});
        QVERIFY(open.waitForFinished(10000));
        QCOMPARE(open.exitCode(), 0);
        QVERIFY(waitFor([&] { return trackedNumbers(program).contains("T555"); }, 5000));
        QCOMPARE(programsRunningFor(program), 1);
        QCOMPARE(program.stop(), 0);
    }

    // xdg-open's generic mode splits Exec at blanks and knows no quotes: a program whose path
    // holds a space is still started for links once registered.
    void xdgOpenReachesAProgramWhosePathHoldsASpace() {
        QTemporaryDir apps;
        const QString exe = apps.filePath("Moje programy/stintbar");
        QVERIFY(QDir().mkpath(QFileInfo(exe).path()));
        QVERIFY(QFile::copy(e2e::programPath(), exe));
        Program program;
        program.setExecutable(exe);
        QVERIFY2(program.start(), qPrintable(program.output()));
        const auto [text, registered] = program.registerScheme();
        QVERIFY2(registered, text.c_str());

        QProcess open;
        open.setProcessEnvironment(environmentOf(program));
        open.start("xdg-open", {"stintbar://T556"});
        QVERIFY(open.waitForFinished(10000));
        QCOMPARE(open.exitCode(), 0);
        QVERIFY(waitFor([&] { return trackedNumbers(program).contains("T556"); }, 5000));
        QCOMPARE(programsRunningFor(program), 1);
        QCOMPARE(program.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLinks)
#include "TestLinks.moc"
