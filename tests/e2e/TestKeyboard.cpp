// The main window's tasks done by keys alone, as a keyboard or screen reader user does them,
// checking after each step which control has the focus and what it is called: picking days in a
// request's calendar, finishing a request through the dialog over the window, and adding a
// request from the add window's list.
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

QString dayName(const QDate& d) {
    return QStringLiteral("%1. %2. %3").arg(d.day()).arg(d.month()).arg(d.year());
}

// One request of an hour on today, tracking paused with a snooze so that nothing moves.
std::string startState() {
    core::TrackedRequest r;
    r.id = "id-T101";
    r.tno = "T101";
    r.project = "Projekt T101";
    r.desc = "Požadavek T101";
    r.task = "Úkol";
    r.held = 3600;
    r.status = core::RequestStatus::Active;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{r};
    s.paused = true;
    s.snoozeUntil = double(QDateTime::currentMSecsSinceEpoch() + 3600000);
    return core::toJson(s).dump();
}

void keys(const QStringList& names) {
    run("xdotool", QStringList{"key", "--delay", "80"} + names);
}

QString focusedName() {
    return focusedControl({}, 2).value("name").toString();
}

bool checked(const Control& day) {
    return describeControl(day).value("states").toArray().contains(QStringLiteral("checked"));
}

bool mainWindowShown() {
    const QString ids = run("xdotool", {"search", "--onlyvisible", "--name", "^Stintbar "});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        auto g = geometry(id);
        if (g && g->mapped && g->width == 900) return true;
    }
    return false;
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void mainWindowTasksByKeys() {
        Program program;
        program.setStorageValue(store::kStateKey, startState());
        QVERIFY2(program.start(), qPrintable(program.output()));
        // A second start without links shows the main window, with the keyboard in it.
        {
            QProcess second;
            second.setProcessEnvironment(program.environment());
            second.start(programPath(), {});
            QVERIFY(second.waitForFinished(10000));
        }
        QVERIFY2(waitFor(mainWindowShown, 5000), qPrintable(program.output()));
        const QString mainTitle = mainWindowTitle();

        // The calendar: its dialog starts on today; Left goes to yesterday, Space adds it,
        // Escape closes and gives the focus back to the row's calendar button.
        const Control calendarButton{"Dny rozložení času T101", "push button", mainTitle};
        QVERIFY(focusControl(calendarButton));
        QVERIFY(focusReaches(calendarButton.name));
        keys({"space"});
        const QDate today = QDate::currentDate();
        QVERIFY2(focusReaches(dayName(today)), qPrintable(focusedName()));
        QVERIFY(showsControl({"Rozložení do dní: Projekt T101", "dialog", mainTitle}));
        const Control yesterday{dayName(today.addDays(-1)), {}, mainTitle};
        keys({"Left"});
        QVERIFY2(focusReaches(yesterday.name), qPrintable(focusedName()));
        QVERIFY(!checked(yesterday));
        keys({"space"});
        QVERIFY(waitFor([&] { return checked(yesterday); }, 5000));
        QVERIFY(focusReaches(yesterday.name));
        keys({"Escape"});
        QVERIFY(controlGone({"Rozložení do dní: Projekt T101", "dialog", mainTitle}));
        QVERIFY2(focusReaches(calendarButton.name), qPrintable(focusedName()));

        // Finishing: Enter on "Hotovo T101" opens the dialog with the focus in it; Tab goes
        // round its controls to "Odeslat a archivovat", Enter sends and archives.
        const Control done{"Hotovo T101", "push button", mainTitle};
        QVERIFY(focusControl(done));
        QVERIFY(focusReaches(done.name));
        keys({"Return"});
        QVERIFY(showsControl({"Odeslat čas a uzavřít", "dialog", mainTitle}));
        QVERIFY2(focusReaches("Zavřít"), qPrintable(focusedName()));
        bool reached = false;
        for (int i = 0; i < 15 && !reached; ++i) {
            keys({"Tab"});
            reached = focusReaches("Odeslat a archivovat", "push button", 1000);
        }
        QVERIFY2(reached, qPrintable(focusedName()));
        keys({"Return"});
        QVERIFY(controlGone({"Odeslat čas a uzavřít", "dialog", mainTitle}));
        QVERIFY(controlGone(done));
        // The keyboard stays in the window.
        QVERIFY(!focusedControl(mainTitle).isEmpty());

        QCOMPARE(program.stop(SIGTERM), 0);
        const auto text = program.stateFile();
        QVERIFY(text);
        auto state = core::trackerStateFromJson(nlohmann::json::parse(*text), "2000-01-01");
        QVERIFY(state);
        QVERIFY(state->requests.empty());
        QCOMPARE(state->history.size(), std::size_t(1));
        QCOMPARE(state->history[0].tno, std::string("T101"));
        QCOMPARE(state->history[0].logged, 3600.0);
    }

    // Adding from the list: Enter on "Přidat požadavek" opens the add window with the focus in
    // it; Tab reaches a row's "Aktivovat T…", Space activates it and the focus stays in the row,
    // on its new "Pozastavit T…"; Escape closes the window.
    void addFromTheListByKeys() {
        Program program;
        program.setStorageValue(store::kStateKey, startState());
        QVERIFY2(program.start(), qPrintable(program.output()));
        {
            QProcess second;
            second.setProcessEnvironment(program.environment());
            second.start(programPath(), {});
            QVERIFY(second.waitForFinished(10000));
        }
        QVERIFY2(waitFor(mainWindowShown, 5000), qPrintable(program.output()));
        const Control add{"Přidat požadavek", "push button", mainWindowTitle()};
        QVERIFY(focusControl(add));
        QVERIFY(focusReaches(add.name));
        keys({"Return"});
        const QString addTitle = QStringLiteral("Přidat požadavek");
        QVERIFY(waitFor([&] { return !focusedControl(addTitle, 1).isEmpty(); }, 10000));
        QString tno;
        for (int i = 0; i < 40 && tno.isEmpty(); ++i) {
            keys({"Tab"});
            const QString name = focusedControl(addTitle, 2).value("name").toString();
            if (name.startsWith(QStringLiteral("Aktivovat T"))) tno = name.mid(10);
        }
        QVERIFY2(!tno.isEmpty(), qPrintable(focusedName()));
        keys({"space"});
        QVERIFY2(focusReaches("Pozastavit " + tno, "push button"), qPrintable(focusedName()));
        keys({"Escape"});
        QVERIFY(waitFor([&] { return windowsNamed(addTitle, true).isEmpty(); }, 5000));

        QCOMPARE(program.stop(SIGTERM), 0);
        const auto text = program.stateFile();
        QVERIFY(text);
        auto state = core::trackerStateFromJson(nlohmann::json::parse(*text), "2000-01-01");
        QVERIFY(state);
        QCOMPARE(state->requests.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(state->requests[1].tno), tno);
    }
};

QTEST_MAIN(TestKeyboard)
#include "TestKeyboard.moc"
