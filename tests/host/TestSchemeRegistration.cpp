// Registering the stintbar: scheme with the Linux desktop, in a throw-away home: the desktop entry,
// the default handler as xdg-mime reports it, and the two host commands.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <map>

#include "host/CommandSet.h"
#include "host/Shell.h"
#include "host/platform/linux/SchemeRegistration.h"
#include "support/RecordingOpener.h"
#include "support/TestHost.h"

using namespace stintbar;
using namespace stintbar::host::platform;

namespace {

// HOME and every XDG folder inside one temporary folder, so the real user's settings stay as they
// are; restored afterwards.
struct FreshHome {
    // Removed with the struct. The destructor body runs before members are destroyed, so the
    // environment points back to the old folders before this one goes.
    QTemporaryDir dir;
    std::map<QByteArray, QByteArray> saved;
    FreshHome() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
            saved[name] = qgetenv(name);
        set("HOME", "home");
        set("XDG_DATA_HOME", "home/.local/share");
        set("XDG_CONFIG_HOME", "home/.config");
        set("XDG_DATA_DIRS", "system/share");
        set("XDG_CONFIG_DIRS", "system/etc");
        // Desktop-specific default lists are chosen by this variable; clearing it keeps the
        // outcome the same on every desktop.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    ~FreshHome() {
        // qgetenv() gives an empty value both for an unset and for an empty variable, so a
        // variable that was set but empty comes back as unset.
        for (const auto& [name, value] : saved) {
            if (value.isEmpty())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    // Creates the folder as well as naming it, so a test that needs a folder to be absent has to
    // remove it first.
    void set(const char* name, const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
};

// The child process inherits the environment, so the answer is about the throw-away home only
// while a FreshHome is alive. If the tool is absent, the result is empty and the comparison in the
// caller fails.
QString xdgMimeDefault() {
    QProcess p;
    p.start("xdg-mime", {"query", "default", kSchemeMimeType});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class TestSchemeRegistration : public QObject {
    Q_OBJECT
private slots:
    void execQuotesThePath_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");  // empty: refused
        QTest::newRow("plain: bare") << "/usr/bin/stintbar"
                                     << "/usr/bin/stintbar %u";
        QTest::newRow("a space") << "/opt/my apps/stintbar"
                                 << "\"/opt/my apps/stintbar\" %u";
        // Two layers of escaping: quoting puts one backslash before the character, then the
        // desktop file's string rules double that backslash. A quote therefore ends up in the file
        // as two backslashes and the quote.
        QTest::newRow("quote, dollar, backtick") << "/x/a\"b$c`d"
                                                 << "\"/x/a\\\\\"b\\\\$c\\\\`d\" %u";
        // By the same two layers one backslash becomes two, then four.
        QTest::newRow("backslash: escaped twice") << "/x/a\\b"
                                                  << "\"/x/a\\\\\\\\b\" %u";
        // A percent sign starts a field code such as %u, so a literal one has to be doubled.
        QTest::newRow("percent") << "/x/100%/s"
                                 << "\"/x/100%%/s\" %u";
        // Written as it is, the break would end the Exec line and the rest would be read as a
        // second Exec key, so the path is refused.
        QTest::newRow("line break") << "/x/a\nExec=/bin/evil"
                                    << "";
        QTest::newRow("tab") << "/x/a\tb"
                             << "";
    }
    void execQuotesThePath() {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        auto line = execLine(executable);
        // A refusal is turned into an empty string to match the empty column of the data rows. The
        // next check ties the whole entry to it: no Exec line, no entry.
        QCOMPARE(line.value_or(QString()), exec);
        QCOMPARE(desktopEntry(executable).has_value(), !exec.isEmpty());
    }

    void registersThisProgramAsTheHandler() {
        FreshHome home;
        const QString exe = "/opt/stintbar/bin/stintbar";
        // Shows that the later true comes from the registration and not from something already on
        // the machine.
        QVERIFY(!isUrlSchemeRegistered(exe));
        const SchemeAnswer answer = registerUrlScheme(exe);
        QVERIFY2(answer.ok, answer.text.c_str());
        QCOMPARE(QString::fromStdString(answer.text), QString::fromUtf8(kSchemeRegisteredText));

        QFile entry(home.path("home/.local/share/applications/cz.stintbar.desktop.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The line breaks on both sides pin the match to a whole line; a key that merely ends in
        // Exec would not pass.
        QVERIFY(text.contains("\nExec=/opt/stintbar/bin/stintbar %u\n"));
        QVERIFY(text.contains("\nMimeType=x-scheme-handler/stintbar;\n"));
        // Asks the system's own tool, so the result does not rest on isUrlSchemeRegistered()
        // alone.
        QCOMPARE(xdgMimeDefault(), QString::fromUtf8(kDesktopEntryName));
        QVERIFY(isUrlSchemeRegistered(exe));
        // The entry of a program that has moved since is not this program's.
        QVERIFY(!isUrlSchemeRegistered("/elsewhere/stintbar"));
        // Registering again keeps one entry and one default.
        QVERIFY(registerUrlScheme(exe).ok);
        QVERIFY(isUrlSchemeRegistered(exe));
    }

    void aFailureAnswersACzechError() {
        FreshHome home;
        // The data folder is a file: no applications folder can be made in it.
        QDir(home.path("home/.local/share")).removeRecursively();
        // The constructor of FreshHome made a folder at this path, so it had to be removed before
        // a file can take its name.
        QFile blocker(home.path("home/.local/share"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const SchemeAnswer answer = registerUrlScheme("/usr/bin/stintbar");
        QVERIFY(!answer.ok);
        QVERIFY(
            QString::fromStdString(answer.text).startsWith(QString::fromUtf8(kSchemeFailedText)));
    }

    // The commands as a view calls them: answered on a later turn, false before and true after.
    void theCommandsAnswerForRealWithoutBlocking() {
        // Comes before the host, so the environment is in place when the host is built and stays
        // until the host is gone.
        FreshHome home;
        testing::TestHost host;
        testing::RecordingOpener opener;
        host::registerHostCommands(host.shell, opener);
        auto& bridge = host.bridge("panel");
        // The callback writes into a local variable, so the function may not return before the
        // answer. On a timeout qFatal ends the process, which also rules out a late write.
        auto ask = [&](const char* command) {
            std::optional<bridge::CommandResult> result;
            bridge.invoke(command, nlohmann::json::object(),
                          [&](bridge::CommandResult r) { result = std::move(r); });
            if (!QTest::qWaitFor([&] { return result.has_value(); }, 15000)) qFatal("no answer");
            return *result;
        };
        QCOMPARE(ask("is_url_scheme_registered").value, nlohmann::json(false));
        const bridge::CommandResult registered = ask("register_url_scheme");
        QVERIFY(registered.ok);
        QCOMPARE(registered.value, nlohmann::json(kSchemeRegisteredText));
        QCOMPARE(ask("is_url_scheme_registered").value, nlohmann::json(true));
    }
};

QTEST_MAIN(TestSchemeRegistration)
#include "TestSchemeRegistration.moc"
