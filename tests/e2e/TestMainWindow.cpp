// The main window of the real program, used as a screen reader user would: a second start without
// links shows it; a share slider moved to 50 % leaves the other requests in proportion and the
// total unchanged; a right click on an archive entry removes it at once, while on a row with time
// it asks first, showing that time.
#include <QtTest>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

#include "E2e.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

core::TrackedRequest request(const std::string& tno, double held) {
    core::TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = "Projekt " + tno;
    r.desc = "Požadavek " + tno;
    r.task = "Úkol";
    r.held = held;
    r.status = core::RequestStatus::Active;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    return r;
}

// Three requests (20, 40 and 60 minutes) and one archive entry; tracking paused with a snooze
// running, so the held times stand still and the alert stays away.
std::string startState() {
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{request("T101", 1200), request("T102", 2400),
                                                   request("T103", 3600)};
    core::HistoryEntry e;
    e.tno = "T900";
    e.project = "Projekt T900";
    e.desc = "Hotový požadavek";
    e.logged = 5400;
    e.completedDate = QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString();
    s.history = std::vector<core::HistoryEntry>{e};
    s.paused = true;
    s.snoozeUntil = double(QDateTime::currentMSecsSinceEpoch() + 3600000);
    return core::toJson(s).dump();
}

bool mainWindowShown() {
    // The main window's title starts with the program's name and version.
    const QString ids = run("xdotool", {"search", "--onlyvisible", "--name", "^Stintbar "});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        auto g = geometry(id);
        if (g && g->mapped && g->width == 900) return true;
    }
    return false;
}

double valueOf(const Control& control) {
    return describeControl(control).value("value").toDouble(-1);
}

// Where a control is on the screen, shifted by `dx`.
std::optional<QPoint> beside(const Control& control, int dx) {
    const QJsonArray e = describeControl(control).value("extents").toArray();
    if (e.size() != 4) return std::nullopt;
    return QPoint(e[0].toInt() + dx, e[1].toInt() + e[3].toInt() / 2);
}

void rightClickAt(QPoint at) {
    run("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    run("xdotool", {"click", "3"});
}

int exitCodeOfSecondStart(const Program& program) {
    QProcess second;
    second.setProcessEnvironment(program.environment());
    second.start(programPath(), {});
    if (!second.waitForFinished(10000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void sharesAndRemovals() {
        Program program;
        program.setStorageValue(store::kStateKey, startState());
        QVERIFY2(program.start(), qPrintable(program.output()));

        // A second start without links shows the main window of the first and ends.
        QVERIFY(!mainWindowShown());
        QCOMPARE(exitCodeOfSecondStart(program), 0);
        QVERIFY2(waitFor(mainWindowShown, 5000), qPrintable(program.output()));
        const Control t1{"Podíl požadavku T101", "slider", {}};
        const Control t2{"Podíl požadavku T102", "slider", {}};
        const Control t3{"Podíl požadavku T103", "slider", {}};
        QVERIFY(showsControl(t1));
        QCOMPARE(valueOf(t1), 17.0);
        // The main window's title is the program's name and version (no user on the demo data).
        const QString mainTitle = mainWindowTitle();
        QVERIFY(showsControl({"2:00:00", "label", mainTitle}));

        // T101 to half of the two hours; the other two keep their 2 : 3.
        QVERIFY(setControlValue(t1, 50));
        QVERIFY(waitFor([&] { return valueOf(t2) == 20 && valueOf(t3) == 30; }, 5000));
        QCOMPARE(valueOf(t1), 50.0);
        QVERIFY(showsControl({"2:00:00", "label", mainTitle}));

        // The archive entry goes at once.
        QVERIFY(showsControl({"Aktivovat T900", "push button", {}}));
        auto entry = beside({"Aktivovat T900", "push button", {}}, -200);
        QVERIFY(entry);
        rightClickAt(*entry);
        QVERIFY(showsControl({"Odstranit z Stintbaru", "push button", {}}));
        QVERIFY(press({"Odstranit z Stintbaru", "push button", {}}));
        QVERIFY(controlGone({"Aktivovat T900", "push button", {}}));
        QVERIFY(showsControl({"Zatím žádná historie.", "label", {}}));

        // A row with time asks first and names the time it would drop.
        auto row = beside(t3, -120);
        QVERIFY(row);
        rightClickAt(*row);
        QVERIFY(press({"Odstranit z Stintbaru", "push button", {}}));
        QVERIFY(showsControl({"Odstranit", "push button", {}}));
        QVERIFY(showsControl({"Zrušit", "push button", {}}));
        QVERIFY(showsControl({"Zahodí se naložený čas 36 minut, který", "label", {}, true}));
        QVERIFY(showsControl(t3));
        QVERIFY(press({"Odstranit", "push button", {}}));
        QVERIFY(controlGone(t3));

        // What the program keeps: T101 with its hour, T102 with the rest, no T103, no archive.
        QCOMPARE(program.stop(SIGTERM), 0);
        const auto text = program.stateFile();
        QVERIFY(text);
        auto state = core::trackerStateFromJson(nlohmann::json::parse(*text), "2000-01-01");
        QVERIFY(state);
        QCOMPARE(state->requests.size(), std::size_t(2));
        QCOMPARE(state->requests[0].tno, std::string("T101"));
        QCOMPARE(state->requests[0].held, 3600.0);
        QCOMPARE(state->requests[1].held, 1440.0);
        QVERIFY(state->history.empty());
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
