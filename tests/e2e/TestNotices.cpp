// The notices the user reads in a window of the program's own: the recovery notice at start-up
// after a recovery or a loss, and the start that cannot go on (a full, read-only or broken data
// folder, a lock that is no file), each read through the accessibility bus and closed with "OK"
// or Escape; screenshots of the notice in both themes.
#include <QtTest>

#include <QImage>
#include <QJsonArray>

#include <sys/stat.h>
#include <unistd.h>

#include "E2e.h"
#include "support/RequestBuilder.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

const QString kRecoveryTitle = QStringLiteral("Stintbar — obnova dat");
const QString kFailureTitle = QStringLiteral("Stintbar nelze spustit");

std::string pausedState(const std::string& tno, double held) {
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{
        testing::request(tno)
            .project("Projekt")
            .held(held)
            .on(QDate::currentDate().toString(Qt::ISODate).toStdString())
            .status(core::RequestStatus::Paused)};
    return core::toJson(s).dump();
}

QString logText(const Program& program) {
    QCoreApplication::processEvents();
    QString text;
    QDir logs(program.logFolder());
    for (const QString& name : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
    }
    return text;
}

QStringList states(const QJsonObject& control) {
    QStringList out;
    for (const auto& s : control.value("states").toArray()) out << s.toString();
    return out;
}

// A start that is expected to fail: the program (perhaps inside a wrapper) with the harness's
// environment, its window read through the accessibility bus.
struct FailingStart {
    QProcess process;
    explicit FailingStart(const Program& program) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(program.environment());
    }
    // A test that failed half-way leaves no program behind, the one inside the wrapper included.
    ~FailingStart() {
        if (process.state() == QProcess::NotRunning) return;
        const qint64 pid = process.processId();
        QFile children(QString("/proc/%1/task/%1/children").arg(pid));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray& child : children.readAll().split(' '))
                if (child.trimmed().toInt() > 0) ::kill(child.trimmed().toInt(), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
    }
    int endCode(int timeoutMs = 10000) {
        if (!process.waitForFinished(timeoutMs)) return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString output() { return QString::fromUtf8(process.readAll()); }
};

// Runs the program with its data folder on a small file system of its own (a mount namespace of
// its own, so nothing outside sees it): "full" once state.json is in and the rest is filled,
// "read-only" once state.json is in. After the program the script prints state.json as it is
// then, so the test sees what the program left.
const char kOnOwnFileSystem[] = R"sh(set -e
folder=$1; kind=$2; state=$3; shift 3
mount -t tmpfs -o size=256k,mode=0700 tmpfs "$folder"
printf '%s' "$state" > "$folder/state.json"
if [ "$kind" = full ]; then dd if=/dev/zero of="$folder/fill" bs=4k 2>/dev/null || true; fi
if [ "$kind" = read-only ]; then mount -o remount,ro "$folder"; fi
set +e
"$@"
code=$?
printf '\nSTATE:%s\n' "$(cat "$folder/state.json")"
exit $code
)sh";

}  // namespace

class TestNotices : public QObject {
    Q_OBJECT
private slots:
    void recoveryNotice_data() {
        QTest::addColumn<bool>("fileIsGood");
        QTest::addColumn<QString>("first");   // the first paragraph, whole
        QTest::addColumn<QString>("second");  // the second one
        QTest::addColumn<bool>("escape");     // closed with Escape, else "OK" pressed
        QTest::newRow("broken main copy, good state.json")
            << true
            << "Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar je obnovil "
               "ze zálohy (souboru state.json)."
            << "Zkontroluj prosím, že seznam požadavků a naběhané časy sedí." << false;
        QTest::newRow("nothing recoverable")
            << false << "Uložená data byla poškozena a nepodařilo se je obnovit ze žádné zálohy."
            << "Stintbar začíná s prázdným seznamem. Rozdělaný čas z minulé relace už bohužel "
               "není k dispozici."
            << true;
    }
    void recoveryNotice() {
        QFETCH(bool, fileIsGood);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, escape);
        Program program;
        program.setStorageValue(store::kStateKey, "{\"requests\":[{\"id\"");
        program.writeStateFile(fileIsGood ? pausedState("T200", 7200) : std::string("[\"x\""));
        QVERIFY2(program.start(), qPrintable(program.output()));

        // A dialog named by its title, above the strip while the main window stays hidden.
        const Control dialog{kRecoveryTitle, "dialog", {}};
        QVERIFY2(showsControl(dialog, 15), qPrintable(program.output()));
        QVERIFY(describeControl({first, "label", kRecoveryTitle}).value("name") == first);
        QVERIFY(describeControl({second, "label", kRecoveryTitle}).value("name") == second);
        const QJsonObject ok = describeControl({"OK", "push button", kRecoveryTitle});
        QVERIFY2(states(ok).contains("focused"), qPrintable(states(ok).join(' ')));
        QCOMPARE(run("xdotool", {"search", "--onlyvisible", "--name", "^Stintbar [0-9]"}),
                 QString());
        // The only button: no close cross, no second choice.
        QVERIFY(!showsControl({"Zavřít", "push button", kRecoveryTitle}, 0.5));

        if (escape) {
            // The notice has the keyboard (its "OK" is focused): a key as the user presses it.
            QVERIFY(states(describeControl(dialog)).contains("active"));
            run("xdotool", {"key", "Escape"});
        } else {
            QVERIFY(press({"OK", "push button", kRecoveryTitle}));
        }
        QVERIFY(controlGone(dialog, 10));

        // The log holds it as one record, its paragraph break escaped as every line break is.
        const QString record = kRecoveryTitle + ": " + first + "\\n\\n" + second;
        QVERIFY2(waitFor([&] { return logText(program).contains(record); }, 5000),
                 qPrintable(logText(program)));
        QCOMPARE(logText(program).count(kRecoveryTitle), 1);
        // The program runs on and ends in order.
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    void screenshotsInBothThemes_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshotsInBothThemes() {
        QFETCH(QString, theme);
        Program program;
        program.setStorageValue("cs:settings",
                                QString(R"({"theme":"%1"})").arg(theme).toStdString());
        program.setStorageValue(store::kStateKey, "{broken");
        program.writeStateFile(pausedState("T200", 7200));
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(showsControl({kRecoveryTitle, "dialog", {}}, 15));
        const QString id = windowsNamed(kRecoveryTitle, true).value(0);
        QVERIFY(!id.isEmpty());
        QTest::qWait(400);  // the first paint of the text

        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        const QString file = folder + "/notice-" + theme + ".png";
        QImage shot;
        QVERIFY2(waitFor(
                     [&] {
                         QFile::remove(file);
                         shootWindow(id, file);
                         shot = QImage(file);
                         return !shot.isNull();
                     },
                     5000),
                 qPrintable(file));
        QCOMPARE(shot.width(), 440 * programScale());
        // The box's own background in the middle of its left margin, and the accent of "OK".
        const auto& t = views::Theme::named(theme.toStdString());
        QCOMPARE(shot.pixelColor(8, shot.height() / 2).rgb(), t.surfaceSolid.rgb());
        int accent = 0;
        for (int y = shot.height() - 60 * programScale(); y < shot.height(); ++y)
            for (int x = shot.width() - 120 * programScale(); x < shot.width(); ++x)
                if (shot.pixelColor(x, y).rgb() == t.accent.rgb()) ++accent;
        QVERIFY2(accent > 100, qPrintable(QString::number(accent)));
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    void startFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");  // the first paragraph
        QTest::addColumn<QString>("place");   // "folder" or "lock": what the second names
        QTest::newRow("data folder full") << "full"
                                          << "Na disku s datovou složkou došlo místo."
                                          << "folder";
        QTest::newRow("data folder read-only") << "read-only"
                                               << "Datová složka je jen pro čtení."
                                               << "folder";
        QTest::newRow("storage.sqlite3 is a folder")
            << "storage folder"
            << "Na místě úložiště storage.sqlite3 je složka."
            << "folder";
        QTest::newRow("instance.lock is a folder")
            << "lock folder"
            << "Zámek instance.lock v datové složce nelze použít: je to složka, ne soubor."
            << "lock";
        QTest::newRow("instance.lock is a named pipe")
            << "lock fifo"
            << "Zámek instance.lock v datové složce nelze použít: je to pojmenovaná roura, ne "
               "soubor."
            << "lock";
    }
    void startFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(QString, place);
        const bool ownFileSystem = kind == "full" || kind == "read-only";
        // The program makes its folder the user's own again (0700), so only a file system that
        // refuses writes, mounted by root, stands for a full or read-only one.
        if (ownFileSystem && ::geteuid() != 0) QSKIP("a full or read-only mount needs root");

        Program program;
        const QString folder = program.dataFolder();
        const std::string state = pausedState("T300", 3600);
        QVERIFY(QDir().mkpath(folder));
        if (!ownFileSystem) program.writeStateFile(state);
        if (kind == "storage folder") QVERIFY(QDir(folder).mkdir("storage.sqlite3"));
        if (kind == "lock folder") QVERIFY(QDir(folder).mkdir("instance.lock"));
        if (kind == "lock fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(folder + "/instance.lock").constData(), 0600), 0);

        FailingStart start(program);
        if (ownFileSystem)
            start.process.start("unshare", {"--mount", "--propagation", "private", "sh", "-c",
                                            kOnOwnFileSystem, "sh", folder, kind,
                                            QString::fromStdString(state), program.executable()});
        else
            start.process.start(program.executable(), QStringList{});
        QVERIFY(start.process.waitForStarted());

        const Control dialog{kFailureTitle, "dialog", {}};
        QVERIFY2(showsControl(dialog, 20), qPrintable(start.output() + atspi({"windows"}).output));
        QCOMPARE(describeControl({reason, "label", kFailureTitle}).value("name").toString(),
                 reason);
        const QString where =
            place == "lock" ? "Soubor: " + folder + "/instance.lock" : "Složka: " + folder;
        QCOMPARE(describeControl({where, "label", kFailureTitle}).value("name").toString(), where);
        QVERIFY(showsControl({"Uložená data zůstala beze změny.", "label", kFailureTitle, true}));
        QVERIFY(states(describeControl({"OK", "push button", kFailureTitle})).contains("focused"));
        // Nothing else of the program came up.
        QVERIFY(windowsNamed("Stintbar", true).isEmpty());

        QVERIFY(press({"OK", "push button", kFailureTitle}));
        QCOMPARE(start.endCode(), 1);
        const QString output = start.output();
        QVERIFY2(output.contains(kFailureTitle + ": " + reason), qPrintable(output));

        // What was stored is as it was.
        if (ownFileSystem)
            QVERIFY2(output.contains("STATE:" + QString::fromStdString(state) + "\n"),
                     qPrintable(output));
        else
            QCOMPARE(program.stateFile(), std::optional(state));
        if (kind == "storage folder") QVERIFY(QFileInfo(folder + "/storage.sqlite3").isDir());
        if (kind.startsWith("lock")) QVERIFY(QFileInfo::exists(folder + "/instance.lock"));
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "TestNotices.moc"
