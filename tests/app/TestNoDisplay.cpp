// The program started from a shell without a graphical session (SSH, a service): one Czech line
// and exit status 2 instead of Qt's abort, nothing of the user's touched; the version and the
// help still answer.
#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the built program as a child process with a temporary home and runtime folder and no
// display variables, then checks its output, exit status and traces on disk. The table-driven test
// covers starts that must end by themselves. The other test keeps one instance running and passes
// it a link from a second one that shares its folders. Both take their environment from
// environmentWithoutDisplay and add to it what the case needs.
const QString kNoDisplayLine = QStringLiteral(
    "Stintbar potřebuje grafické sezení: není nastavena proměnná DISPLAY ani WAYLAND_DISPLAY.\n");

QString programPath() {
    return qEnvironmentVariable("STINTBAR_TEST_BUILD_DIR") + QStringLiteral("/src/stintbar");
}

}  // namespace

class TestNoDisplay : public QObject {
    Q_OBJECT
private slots:
    // Entries of `environment` are added to the stripped environment. `out` is a regular
    // expression, or empty when nothing may be printed; `err` must match exactly.
    void startWithoutDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("nothing set") << QStringList() << QStringList() << 2 << "" << kNoDisplayLine;
        // Variables that are set but empty count as no display, just as unset ones do.
        QTest::newRow("both empty") << QStringList() << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="}
                                    << 2 << "" << kNoDisplayLine;
        // Nobody runs to take the link over, so this start would have to show it itself.
        QTest::newRow("link") << QStringList{"stintbar://T123456"} << QStringList() << 2 << ""
                              << kNoDisplayLine;
        QTest::newRow("preview") << QStringList{"--preview"} << QStringList() << 2 << ""
                                 << kNoDisplayLine;
        QTest::newRow("X11 chosen")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb"} << 2 << "" << kNoDisplayLine;
        QTest::newRow("X11 chosen by argument")
            << QStringList{"-platform", "xcb"} << QStringList() << 2 << "" << kNoDisplayLine;
        QTest::newRow("version") << QStringList{"--version"} << QStringList() << 0
                                 << "^Stintbar \\d+\\.\\d+\\.\\d+\n$"
                                 << "";
        // The options are matched in this order, and `.*` may run across lines because of the
        // option given to the expression below.
        QTest::newRow("help") << QStringList{"--help"} << QStringList() << 0
                              << "^Použití: stintbar .*--preview.*--version.*--help"
                              << "";
    }

    void startWithoutDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QTemporaryDir home;
        QTemporaryDir runtime;
        QProcess program;
        program.setProcessEnvironment(environmentWithoutDisplay(home.path(), runtime.path()));
        QProcessEnvironment env = program.processEnvironment();
        // Splits at the first "=" only: "DISPLAY=" gives the name DISPLAY and an empty value, so
        // the variable is set but empty.
        for (const QString& assignment : environment)
            env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
        program.setProcessEnvironment(env);
        program.start(programPath(), arguments);
        // A program that came up and stayed running would fail here after 10 s.
        QVERIFY2(program.waitForFinished(10000), "the program did not end by itself");

        // Checked before the exit code, which means something only after a normal exit; an abort
        // by Qt would show here as a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
        if (out.isEmpty())
            QCOMPARE(stdoutText, QString());
        else
            QVERIFY2(QRegularExpression(out, QRegularExpression::DotMatchesEverythingOption)
                         .match(stdoutText)
                         .hasMatch(),
                     qPrintable(stdoutText));
        // The whole of stderr is compared, so an extra warning from Qt fails the case too.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
        // Neither the data folder nor the log folder was made: the start ended before them.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A Qt platform without a display server is a deliberate choice and starts as usual; and a
    // link given in a shell without a display still reaches the program that runs.
    void linkReachesTheRunningProgramWithoutDisplay() {
        QTemporaryDir home;
        QTemporaryDir runtime;
        QProcess running;
        QProcessEnvironment env = environmentWithoutDisplay(home.path(), runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        running.setProcessEnvironment(env);
        // Both channels go into one, so the message of the wait below carries all that the program
        // printed.
        running.setProcessChannelMode(QProcess::MergedChannels);
        running.start(programPath(), QStringList());
        QVERIFY(running.waitForStarted(5000));
        // A started process need not be listening yet, so this waits for its socket file.
        // QDir::System is the filter that lists sockets.
        QTRY_VERIFY2_WITH_TIMEOUT(
            !QDir(runtime.path()).entryList({"*.sock"}, QDir::System).isEmpty(),
            running.readAll().constData(), 15000);

        // This one gets no platform, so it could not show the link itself: exit code 0 and an
        // empty stderr mean that it handed the link over.
        QProcess handing;
        handing.setProcessEnvironment(environmentWithoutDisplay(home.path(), runtime.path()));
        handing.start(programPath(), {"stintbar://T123456"});
        QVERIFY(handing.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(handing.readAllStandardError()), QString());
        QCOMPARE(handing.exitCode(), 0);
        // Taking the link must not end the first instance.
        QCOMPARE(running.state(), QProcess::Running);

        running.terminate();
        QVERIFY(running.waitForFinished(10000));
    }

private:
    // With the XDG folder variables gone, the folders fall back to places under `home`, where the
    // tests look for them. QT_QPA_PLATFORM goes too, as a value from the test run would count as a
    // chosen platform.
    static QProcessEnvironment environmentWithoutDisplay(const QString& home,
                                                         const QString& runtime) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME",
                                 "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.remove(name);
        env.insert("HOME", home);
        env.insert("XDG_RUNTIME_DIR", runtime);
        return env;
    }
};

// The test itself needs no display: this main makes a QCoreApplication only.
QTEST_GUILESS_MAIN(TestNoDisplay)
#include "TestNoDisplay.moc"
