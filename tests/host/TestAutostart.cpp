// Start at login on Linux: the XDG autostart entry written for this program, read back through
// any path spelling, switched off by other tools, removed, and failures told in Czech.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "host/platform/linux/Autostart.h"

using stintbar::host::platform::Autostart;

namespace {

// A missing or unreadable file gives an empty string, so a comparison with the expected text fails
// without a separate check.
QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Parent folders are made first, because opening a file for writing does not create them. QVERIFY
// returns from this helper only: after a failed open the test is marked as failed, but the caller
// runs on.
void write(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile destructor flushes and closes the file on return, so the caller can read the whole
    // text at once.
    f.write(text.toUtf8());
}

}  // namespace

// Each Autostart object here gets a folder inside a QTemporaryDir as its configuration folder, so
// the real login entries of the user who runs the tests stay untouched.
class TestAutostart : public QObject {
    Q_OBJECT
private slots:
    void enableWritesTheEntryAndDisableRemovesIt() {
        QTemporaryDir config;
        Autostart autostart("/opt/Stintbar/bin/stintbar", config.path());
        // The path is known before anything is written, and with no file there yet isEnabled()
        // must answer false.
        QCOMPARE(autostart.entryPath(), config.path() + "/autostart/cz.stintbar.desktop.desktop");
        QVERIFY(!autostart.isEnabled());

        QCOMPARE(autostart.enable(), std::nullopt);
        QVERIFY(autostart.isEnabled());
        // The whole text is compared, so the order of the keys and the last line break count too.
        // The program is quoted in Exec even when its path has no special character.
        QCOMPARE(readAll(autostart.entryPath()),
                 QString("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Stintbar\n"
                         "Exec=\"/opt/Stintbar/bin/stintbar\"\nTerminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n"));
        // The validator is optional: where it is not installed, findExecutable returns an empty
        // string and only the text comparison above counts.
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (!validator.isEmpty()) {
            QProcess p;
            p.start(validator, {autostart.entryPath()});
            // The exit code means something only once the process has ended.
            QVERIFY(p.waitForFinished());
            QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
        }
        // Enabling twice leaves one entry.
        QCOMPARE(autostart.enable(), std::nullopt);
        // Only files are counted, so a temporary or second entry left behind by enable() would
        // show here.
        QCOMPARE(QDir(config.path() + "/autostart").entryList(QDir::Files).size(), 1);

        QCOMPARE(autostart.disable(), std::nullopt);
        QVERIFY(!QFile::exists(autostart.entryPath()));
        QVERIFY(!autostart.isEnabled());
        // Removing an entry that is already gone is a success, since the wanted state is reached.
        QCOMPARE(autostart.disable(), std::nullopt);
    }

    void anyProgramPathSurvivesTheEntry_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/stintbar";
        QTest::newRow("spaces") << "/home/jana/Moje programy/stintbar";
        QTest::newRow("quotes and shell marks")
            << "/home/a\"b/$HOME/`id`/it's; rm -rf ~/(x)/stintbar";
        // In an Exec value "%" begins a field code such as %f, which a launcher replaces; a
        // literal one must come back unchanged from the escaping.
        QTest::newRow("backslash and percent") << "/srv/a\\b/100%/%f/stintbar";
        // A raw line break would end the Exec line, so it too has to be escaped in the file.
        QTest::newRow("line break") << "/tmp/a\nb/stintbar";
        QTest::newRow("Czech letters") << "/home/jiří/Plocha/stintbar";
    }
    void anyProgramPathSurvivesTheEntry() {
        QFETCH(QString, program);
        // The two static functions must undo each other. Checking them before the file is involved
        // tells an escaping error from one in writing or reading the entry.
        QCOMPARE(Autostart::programOfExec(Autostart::execValue(program)), program);
        QTemporaryDir config;
        Autostart autostart(program, config.path());
        QCOMPARE(autostart.enable(), std::nullopt);
        QVERIFY(autostart.isEnabled());
        // Another program's path is not this one.
        QVERIFY(!Autostart(program + "2", config.path()).isEnabled());
    }

    void entriesThatDoNotStartThisProgram_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("enabled");
        // The text ends inside the [Desktop Entry] group, so a line appended to it belongs to that
        // group.
        const QString head = "[Desktop Entry]\nType=Application\nName=Stintbar\n";
        // The one row expected to be enabled: the quotes are optional when reading, and arguments
        // after the program do not matter.
        QTest::newRow("unquoted, with an argument") << head + "Exec=/usr/bin/stintbar --minimized\n"
                                                    << true;
        QTest::newRow("another program") << head + "Exec=/usr/bin/other\n" << false;
        QTest::newRow("hidden") << head + "Exec=/usr/bin/stintbar\nHidden=true\n" << false;
        QTest::newRow("switched off in GNOME")
            << head + "Exec=/usr/bin/stintbar\nX-GNOME-Autostart-enabled=false\n"
            << false;
        // The plus binds tighter than <<, so the Exec line stands before the head and belongs to
        // the other group; [Desktop Entry] itself is left without Exec.
        QTest::newRow("Exec in another group")
            << "[Desktop Action x]\nExec=/usr/bin/stintbar\n" + head << false;
        // An opening quote without its partner makes the value invalid; it is not read up to the
        // end of the line.
        QTest::newRow("no closing quote") << head + "Exec=\"/usr/bin/stintbar\n" << false;
        QTest::newRow("no Exec") << head << false;
    }
    void entriesThatDoNotStartThisProgram() {
        QFETCH(QString, entry);
        QFETCH(bool, enabled);
        QTemporaryDir config;
        Autostart autostart("/usr/bin/stintbar", config.path());
        // The entry is written by hand instead of by enable(), so the answer depends on the file's
        // content alone.
        write(autostart.entryPath(), entry);
        QCOMPARE(autostart.isEnabled(), enabled);
    }

    void theSameProgramThroughALink() {
        QTemporaryDir dir;
        const QString real = dir.filePath("stintbar");
        // The target has to exist, so that both spellings can be resolved to one file.
        write(real, "#!/bin/sh\n");
        QVERIFY(QFile::link(real, dir.filePath("link")));
        Autostart viaLink(dir.filePath("link"), dir.filePath("config"));
        QCOMPARE(viaLink.enable(), std::nullopt);
        // The second object knows only the real path, yet must recognise the entry enabled through
        // the link.
        QVERIFY(Autostart(real, dir.filePath("config")).isEnabled());
    }

    // A program in a folder whose name is not UTF-8: the path the program reads of itself holds
    // U+FFFD instead, which names another file; no entry is written for it.
    void aProgramPathThatIsNotUtf8IsRefused() {
        QTemporaryDir dir;
        // The byte E9 opens a three-byte sequence in UTF-8, and the "j" after it cannot continue
        // one, so the name is invalid.
        const QByteArray folder = QFile::encodeName(dir.path()) + "/M\xe9j program";
        // The raw system call is needed because a QString could not carry this byte to the file
        // system.
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // The temporary folder removes itself by names it can decode, and this one it cannot.
        const struct Remove {
            // A reference is enough because folder is declared earlier and so destroyed later. The
            // temporary folder is declared before both, so this one is gone by the time it removes
            // itself.
            const QByteArray& path;
            // This also runs when a failed check leaves the test early. rmdir removes only an
            // empty folder, and the test puts nothing into this one.
            ~Remove() { ::rmdir(path.constData()); }
        } remove{folder};
        const QString program = QFile::decodeName(folder + "/stintbar");
        // Checks the precondition of the test: the decoding must have lost the byte, otherwise the
        // refusal below would prove nothing.
        QVERIFY(program.contains(QChar::ReplacementCharacter));
        Autostart autostart(program, dir.filePath("config"));
        const auto error = autostart.enable();
        QVERIFY(error);
        QVERIFY2(QString::fromStdString(*error).startsWith(
                     QString::fromUtf8("Spouštění po přihlášení nelze zapnout: ")),
                 error->c_str());
        QVERIFY(!QFile::exists(autostart.entryPath()));
        QVERIFY(!autostart.isEnabled());
    }

    void failuresAreToldInCzech() {
        QTemporaryDir config;
        // A file where the autostart folder belongs: nothing can be written there.
        write(config.filePath("autostart"), "not a folder");
        Autostart blocked("/usr/bin/stintbar", config.path());
        const auto enableError = blocked.enable();
        QVERIFY(enableError);
        // Only the fixed beginning is compared; the rest of the message is shown if the check
        // fails.
        QVERIFY2(QString::fromStdString(*enableError).startsWith("Složku "), enableError->c_str());
        QVERIFY(!blocked.isEnabled());

        // An entry that is a folder with content cannot be removed.
        QTemporaryDir other;
        Autostart stuck("/usr/bin/stintbar", other.path());
        // Making the parent folders of "inside" turns the entry's own path into a folder that is
        // not empty. Like the blocked case above, this fails because of the file's type and not
        // its permissions, so it also fails for an administrator.
        write(stuck.entryPath() + "/inside", "x");
        const auto disableError = stuck.disable();
        QVERIFY(disableError);
        QVERIFY2(QString::fromStdString(*disableError)
                     .startsWith("Spouštění po přihlášení nelze vypnout: "),
                 disableError->c_str());
    }
};

// No window is needed here, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestAutostart)
#include "TestAutostart.moc"
