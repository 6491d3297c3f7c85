// Registering the stintbar: scheme with the Linux desktop, in a throw-away home: the desktop entry,
// the default handler as xdg-mime reports it, and the two host commands.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <variant>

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
    // Exec is always a bare path: the program's own, or a link to it in the data folder when its
    // path would need quoting (xdg-open's generic mode knows no quotes).
    void execIsABarePath_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");  // "LINK": through the link; empty: refused
        QTest::newRow("plain: bare") << "/usr/bin/stintbar"
                                     << "/usr/bin/stintbar %u";
        QTest::newRow("Czech letters: bare") << "/home/jiří/bin/stintbar"
                                             << "/home/jiří/bin/stintbar %u";
        QTest::newRow("a space") << "/opt/my apps/stintbar"
                                 << "LINK";
        QTest::newRow("quote, dollar, backtick") << "/x/a\"b$c`d"
                                                 << "LINK";
        QTest::newRow("backslash") << "/x/a\\b"
                                   << "LINK";
        QTest::newRow("percent") << "/x/100%/s"
                                 << "LINK";
        QTest::newRow("a pattern for the shell") << "/x/[ab]/s"
                                                 << "LINK";
        QTest::newRow("an equals sign, which env takes for a variable") << "/x/a=b/s"
                                                                        << "LINK";
        QTest::newRow("line break") << "/x/a\nExec=/bin/evil"
                                    << "";
        QTest::newRow("tab") << "/x/a\tb"
                             << "";
        QTest::newRow("not UTF-8") << QFile::decodeName("/opt/M\xe9j/stintbar") << "";
    }
    void execIsABarePath() {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        const QString folder = "/home/u/.local/share/cz.stintbar.desktop";
        const auto launcher = launcherFor(executable, folder);
        if (exec.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(launcher));
            return;
        }
        QVERIFY(std::holds_alternative<Launcher>(launcher));
        const Launcher& chosen = std::get<Launcher>(launcher);
        if (exec == "LINK") {
            QCOMPARE(chosen.link, folder + "/stintbar");
            QCOMPARE(chosen.exec, folder + "/stintbar %u");
        } else {
            QVERIFY(chosen.link.isEmpty());
            QCOMPARE(chosen.exec, exec);
        }
        QVERIFY(desktopEntry(chosen).contains("\nExec=" + chosen.exec + "\n"));
        // A data folder that needs quoting itself cannot hold the link.
        if (!chosen.link.isEmpty())
            QVERIFY(std::holds_alternative<QString>(launcherFor(executable, "/home/u v/data")));
    }

    // A path that is not UTF-8 is refused with a Czech reason and nothing is written: U+FFFD in
    // Exec would name another file, which then ran for every link.
    void aProgramPathThatIsNotUtf8IsRefused() {
        FreshHome home;
        const QString exe = QFile::decodeName(QFile::encodeName(home.path("M")) + "\xe9j/stintbar");
        QVERIFY(exe.contains(QChar::ReplacementCharacter));
        const SchemeAnswer answer = registerUrlScheme(exe);
        QVERIFY(!answer.ok);
        QCOMPARE(QString::fromStdString(answer.text),
                 QString::fromUtf8(kSchemeFailedText) +
                     QString::fromUtf8("cesta k programu není platný text UTF-8"));
        QVERIFY(!QFile::exists(home.path("home/.local/share/applications/") + kDesktopEntryName));
        QVERIFY(!isUrlSchemeRegistered(exe));
    }

    // What an interrupted registration may have left where the link is made first: nothing, a
    // file, or a folder (with something in it).
    void aPathWithBlanksIsRegisteredThroughALink_data() {
        QTest::addColumn<QString>("leftover");
        QTest::newRow("nothing left") << "";
        QTest::newRow("a file stintbar.new") << "file";
        QTest::newRow("a folder stintbar.new") << "folder";
        QTest::newRow("a dangling link stintbar.new") << "link";
    }
    void aPathWithBlanksIsRegisteredThroughALink() {
        QFETCH(QString, leftover);
        FreshHome home;
        const QString exe = home.path("Moje programy/stintbar");
        QVERIFY(QDir().mkpath(QFileInfo(exe).path()));
        QVERIFY(QFile::copy("/bin/true", exe));
        const QString data = home.path("home/.local/share/cz.stintbar.desktop");
        const QString stale = data + "/stintbar.new";
        QVERIFY(QDir().mkpath(data));
        if (leftover == "file") {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (leftover == "folder") {
            QVERIFY(QDir().mkpath(stale + "/inside"));
        } else if (leftover == "link") {
            QVERIFY(QFile::link(data + "/nowhere", stale));
        }
        const SchemeAnswer answer = registerUrlScheme(exe);
        QVERIFY2(answer.ok, answer.text.c_str());
        QVERIFY(!QFileInfo(stale).exists() && !QFileInfo(stale).isSymLink());
        QFile entry(home.path("home/.local/share/applications/") + kDesktopEntryName);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(entry.readAll()).contains("\nExec=" + data + "/stintbar %u\n"));
        QCOMPARE(QFileInfo(data + "/stintbar").symLinkTarget(), exe);
        QCOMPARE(QFileInfo(data).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(isUrlSchemeRegistered(exe));
        // Another program with blanks in its path is not the one the link leads to.
        const QString other = home.path("Jiné programy/stintbar");
        QVERIFY(QDir().mkpath(QFileInfo(other).path()));
        QVERIFY(QFile::copy("/bin/true", other));
        QVERIFY(!isUrlSchemeRegistered(other));
        // Registering it moves the link.
        QVERIFY(registerUrlScheme(other).ok);
        QVERIFY(isUrlSchemeRegistered(other));
        QVERIFY(!isUrlSchemeRegistered(exe));
    }

    void registersThisProgramAsTheHandler() {
        FreshHome home;
        const QString exe = "/opt/stintbar/bin/stintbar";
        QVERIFY(!isUrlSchemeRegistered(exe));
        const SchemeAnswer answer = registerUrlScheme(exe);
        QVERIFY2(answer.ok, answer.text.c_str());
        QCOMPARE(QString::fromStdString(answer.text), QString::fromUtf8(kSchemeRegisteredText));

        // Under a name of its own: the package's entry, had it the same name, would be hidden.
        QFile entry(home.path("home/.local/share/applications/cz.stintbar.Stintbar.links.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        for (const char* line :
             {"Exec=/opt/stintbar/bin/stintbar %u", "Name[cs]=Stintbar", "Icon=cz.stintbar.desktop",
              "NoDisplay=true", "MimeType=x-scheme-handler/stintbar;"})
            QVERIFY2(text.contains("\n" + QString::fromUtf8(line) + "\n"), line);
        QCOMPARE(xdgMimeDefault(), QString::fromUtf8(kDesktopEntryName));
        QVERIFY(isUrlSchemeRegistered(exe));
        // The entry of a program that has moved since is not this program's.
        QVERIFY(!isUrlSchemeRegistered("/elsewhere/stintbar"));
        // Registering again keeps one entry and one default.
        QVERIFY(registerUrlScheme(exe).ok);
        QVERIFY(isUrlSchemeRegistered(exe));
    }

    // The package's entry (or an earlier version's of the user's) as the default handler counts
    // when it starts this program, by its path or through the PATH; a stranger's does not.
    void anEntryOfOursThatStartsThisProgramCounts_data() {
        QTest::addColumn<QString>("folder");  // where the entry lies
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("registered");
        const QString system = "system/share/applications";
        const QString user = "home/.local/share/applications";
        QTest::newRow("the package's, through the PATH")
            << system << kPackageEntryName << "stintbar %u" << true;
        QTest::newRow("the package's, by its path")
            << system << kPackageEntryName << "@bin/stintbar %u" << true;
        QTest::newRow("an earlier version's of the user's")
            << user << kEarlierEntryName << "@bin/stintbar %u" << true;
        QTest::newRow("the package's, starting another program")
            << system << kPackageEntryName << "/usr/games/stintbar %u" << false;
        QTest::newRow("a stranger's that starts this program") << system << "other.desktop"
                                                               << "@bin/stintbar %u" << false;
    }
    void anEntryOfOursThatStartsThisProgramCounts() {
        QFETCH(QString, folder);
        QFETCH(QString, id);
        QFETCH(QString, exec);
        QFETCH(bool, registered);
        FreshHome home;
        QDir().mkpath(home.path("bin"));
        const QString exe = home.path("bin/stintbar");
        QFile program(exe);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(home.path("bin")) + ":" + path);

        QDir().mkpath(home.path(folder));
        QFile entry(home.path(folder + "/" + id));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(("[Desktop Entry]\nType=Application\nName=Stintbar\nExec=" +
                     QString(exec).replace("@bin/stintbar", exe) +
                     "\nMimeType=x-scheme-handler/stintbar;\n")
                        .toUtf8());
        entry.close();
        QProcess mime;
        mime.start("xdg-mime", {"default", id, kSchemeMimeType});
        QVERIFY(mime.waitForFinished(10000) && mime.exitCode() == 0);
        QCOMPARE(xdgMimeDefault(), id);
        const bool answer = isUrlSchemeRegistered(exe);
        qputenv("PATH", path);
        QCOMPARE(answer, registered);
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
