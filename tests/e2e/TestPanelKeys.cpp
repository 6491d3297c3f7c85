// The panel by keys alone, through the accessibility bus: opened by "Otevřít panel" from the main
// window's menu or the tray's, it holds the keyboard with the focus on its first control, Tab
// walks its controls, Space pauses a request and the focus stays on that row, Escape closes it
// and the keyboard goes back where it was (the main window, another application); a click into
// another window closes it too, and resting on the hotspot still takes no keyboard.
#include <QtTest>

#include <QDate>
#include <QDateTime>

#include "E2e.h"
#include "TrayHost.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

const QString kPanelTitle = QStringLiteral("panel");
// The pin, the card's first control: its name says what pressing it does.
const QString kPin = QStringLiteral("Přišpendlit — panel zůstane otevřený");

core::TrackedRequest request(const std::string& tno) {
    core::TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = "Projekt " + tno;
    r.desc = "Požadavek " + tno;
    r.held = 1800;
    r.status = core::RequestStatus::Active;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    return r;
}

// Two active requests, tracking paused with a snooze so that nothing moves.
std::string twoRequests() {
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{request("T101"), request("T102")};
    s.paused = true;
    s.snoozeUntil = double(QDateTime::currentMSecsSinceEpoch() + 3600000);
    return core::toJson(s).dump();
}

void keys(const QStringList& names) {
    run("xdotool", QStringList{"key", "--delay", "80"} + names);
}

QString focusedName(const QString& window = {}) {
    return focusedControl(window, 2).value("name").toString();
}

// The X window that has the keyboard (what key presses reach), not the manager's active one.
QString keyboardWindow() {
    return run("xdotool", {"getwindowfocus"});
}

QString mappedId(const QString& title) {
    for (const QString& id : windowsNamed(title, true))
        if (auto g = geometry(id); g && g->mapped) return id;
    return {};
}

bool panelShown() {
    return !mappedId(kPanelTitle).isEmpty();
}

QString mainWindowId() {
    for (const QString& id : windowsNamed(mainWindowTitle(), true))
        if (auto g = geometry(id); g && g->mapped && g->width == 900) return id;
    return {};
}

// Tab until the control of that name has the focus, at most `presses` times.
bool tabTo(const QString& name, int presses = 20) {
    for (int i = 0; i < presses; ++i) {
        keys({"Tab"});
        if (focusReaches(name, "push button", 1000)) return true;
    }
    return false;
}

// The panel holds the keyboard: the X focus is on its window and a control of the card has it.
bool panelHoldsTheKeyboard() {
    return waitFor(
               [] {
                   return !mappedId(kPanelTitle).isEmpty() &&
                          keyboardWindow() == mappedId(kPanelTitle);
               },
               5000) &&
           !focusedControl(kPanelTitle, 5).isEmpty();
}

// Chooses "Otevřít panel" in the tray's menu while `holder` has the keyboard, until the panel
// shows: a walk whose first key came before the menu had the keyboard ends on another entry.
bool openFromTray(const QString& holder) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        run("xdotool", {"windowactivate", "--sync", holder});
        if (!waitFor([&] { return keyboardWindow() == holder; }, 3000)) continue;
        tray::choose(tray::kPanelEntry);
        if (waitFor(panelShown, 4000)) return true;
        keys({"Escape"});
    }
    return false;
}

std::optional<core::TrackerState> savedState(const Program& program) {
    const auto text = program.stateFile();
    if (!text) return std::nullopt;
    return core::trackerStateFromJson(nlohmann::json::parse(*text), "2000-01-01");
}

}  // namespace

class TestPanelKeys : public QObject {
    Q_OBJECT
private slots:
    void fromTheMainWindowsMenu() {
        Program program;
        program.setStorageValue(store::kStateKey, twoRequests());
        QVERIFY2(program.start(), qPrintable(program.output()));
        // A second start without links shows the main window, with the keyboard in it.
        {
            QProcess second;
            second.setProcessEnvironment(program.environment());
            second.start(programPath(), {});
            QVERIFY(second.waitForFinished(10000));
        }
        QVERIFY2(waitFor([] { return !mainWindowId().isEmpty(); }, 5000),
                 qPrintable(program.output()));
        const QString mainTitle = mainWindowTitle();
        const QString mainId = mainWindowId();

        // "Více" opens the menu; Tab reaches "Otevřít panel", Enter opens the panel.
        const Control more{"Více", "push button", mainTitle};
        QVERIFY(focusControl(more));
        QVERIFY(focusReaches(more.name));
        QVERIFY(waitFor([&] { return keyboardWindow() == mainId; }, 5000));
        keys({"Return"});
        QVERIFY(showsControl({"Více", "dialog", mainTitle}));
        QVERIFY2(tabTo("Otevřít panel", 12), qPrintable(focusedName()));
        keys({"Return"});

        // The panel has the keyboard, on its first control.
        QVERIFY2(panelHoldsTheKeyboard(), qPrintable(keyboardWindow() + " " + focusedName()));
        QVERIFY2(focusReaches(kPin), qPrintable(focusedName()));

        // Tab on to the first row's pause button; Space pauses T101 and the focus stays in its
        // row, on the start button that took the pause button's place.
        QVERIFY2(tabTo("Pozastavit T101"), qPrintable(focusedName()));
        keys({"space"});
        QVERIFY2(focusReaches("Spustit T101", "push button"), qPrintable(focusedName()));
        QVERIFY(showsControl({"Pozastavit T102", "push button", kPanelTitle}));
        // The pointer resting elsewhere does not close a panel that holds the keyboard.
        QVERIFY(holdsFor(panelShown, 1500));

        // Escape closes it; the keyboard is back in the main window, on the menu's button.
        keys({"Escape"});
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));
        QVERIFY2(waitFor([&] { return keyboardWindow() == mainId; }, 5000),
                 qPrintable(keyboardWindow() + " " + mainId));
        QVERIFY2(focusReaches(more.name), qPrintable(focusedName()));

        QCOMPARE(program.stop(SIGTERM), 0);
        const auto state = savedState(program);
        QVERIFY(state);
        QCOMPARE(state->requests.size(), std::size_t(2));
        QCOMPARE(state->requests[0].status, core::RequestStatus::Paused);
        QCOMPARE(state->requests[1].status, core::RequestStatus::Active);
    }

    // From the tray while another application has the keyboard: Escape gives it back to that
    // application; a click into it closes the panel as well; the hover still takes nothing.
    void fromTheTrayOverAnotherApplication() {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
        QVERIFY(waitFor([] { return !mappedId("focus-holder").isEmpty(); }, 10000));
        const QString holderId = mappedId("focus-holder");

        Program program;
        program.setStorageValue(store::kStateKey, twoRequests());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QProcess tray;
        QVERIFY(tray::startTray(tray, QCoreApplication::applicationFilePath()));
        QVERIFY2(openFromTray(holderId), qPrintable(program.output()));
        QVERIFY2(panelHoldsTheKeyboard(), qPrintable(keyboardWindow() + " " + program.output()));
        QVERIFY2(focusReaches(kPin), qPrintable(focusedName()));
        keys({"Escape"});
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));
        QVERIFY2(waitFor([&] { return keyboardWindow() == holderId; }, 5000),
                 qPrintable(keyboardWindow() + " " + holderId));
        QCOMPARE(activeWindow(), holderId);

        // Open again; a click into the other application takes the keyboard and the panel goes.
        QVERIFY(openFromTray(holderId));
        QVERIFY(panelHoldsTheKeyboard());
        const auto g = geometry(holderId);
        QVERIFY(g);
        run("xdotool", {"mousemove", QString::number(g->x + 50), QString::number(g->y + 50)});
        run("xdotool", {"click", "1"});
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));
        QVERIFY(waitFor([&] { return keyboardWindow() == holderId; }, 5000));

        // Resting on the hotspot shows the panel without the keyboard, as before.
        const QString band = mappedId("hotspot");
        const auto spot = geometry(band);
        QVERIFY(spot);
        run("xdotool", {"mousemove", QString::number(spot->x + 10), QString::number(spot->y + 1)});
        QVERIFY(waitFor(panelShown, 5000));
        QVERIFY(holdsFor([&] { return keyboardWindow() == holderId; }, 500));
        QVERIFY(focusedControl(kPanelTitle, 1).isEmpty());

        QCOMPARE(program.stop(SIGTERM), 0);
        tray.kill();
        tray.waitForFinished();
        holder.kill();
        holder.waitForFinished();
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], tray::kTrayHost) == 0) return tray::runTrayHost();
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestPanelKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestPanelKeys.moc"
