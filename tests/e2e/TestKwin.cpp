// The real program under KWin on X11: the strip, the hotspot and the alert are mapped (KWin keeps
// a window minimised that is transient for a hidden window), none of the overlays asks for
// attention or shows in a task list, they stay above another application's window, and resting
// the pointer on the hotspot opens the panel while that application keeps the keyboard.
#include <QtTest>

#include "E2e.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

QString netWmState(const QString& id) {
    return run("xprop", {"-id", id, "_NET_WM_STATE"});
}

// Mapped and off task bars and pagers: unmanaged and so in no list of the manager's, or managed
// in the normal state, asking for nothing and saying that it skips them.
QString wrongState(const QString& id) {
    if (id.isEmpty()) return QStringLiteral("not mapped");
    if (unmanaged(id))
        return listedByManager(id) ? QStringLiteral("unmanaged but listed") : QString();
    const QString state = netWmState(id);
    if (!run("xprop", {"-id", id, "WM_STATE"}).contains("window state: Normal"))
        return "not in the normal state: " + state;
    for (const char* missing : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        if (!state.contains(QLatin1String(missing)))
            return QString("no %1: %2").arg(missing, state);
    for (const char* unwanted : {"_NET_WM_STATE_DEMANDS_ATTENTION", "_NET_WM_STATE_HIDDEN"})
        if (state.contains(QLatin1String(unwanted))) return QString("%1: %2").arg(unwanted, state);
    return {};
}

}  // namespace

class TestKwin : public QObject {
    Q_OBJECT
private slots:
    void overlaysMappedOffTheTaskListAndThePanelOnHover() {
        // The subject is KWin: under another window manager this test fails rather than passing.
        const QString wmCheck = run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        const QString wmId = wmCheck.section(' ', -1);
        QVERIFY2(run("xprop", {"-id", wmId, "_NET_WM_NAME"}).contains("KWin"),
                 "not KWin: run with STINTBAR_E2E_WM=kwin tests/e2e/run-in-x.sh");

        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
        QString holderId;
        QVERIFY(
            waitFor([&] { return !(holderId = shownWindowId("focus-holder")).isEmpty(); }, 10000));
        run("xdotool", {"windowactivate", "--sync", holderId});
        QVERIFY(waitFor([&] { return activeWindow() == holderId; }, 5000));

        Program program;
        program.setStorageValue(store::kStateKey, oneRequestState(true));
        QVERIFY2(program.start(), qPrintable(program.output()));

        QString strip, hotspot, alert;
        QString why;
        auto overlaysUp = [&] {
            strip = shownWindowId("Stintbar", kBarHeight);
            hotspot = shownWindowId("hotspot");
            alert = shownWindowId("alert");
            for (const QString& id : {strip, hotspot, alert})
                if (!(why = wrongState(id)).isEmpty()) return false;
            return true;
        };
        QVERIFY2(waitFor(overlaysUp, 10000), qPrintable(why + "\n" + program.output()));
        const std::optional<Geometry> stripAt = geometry(strip);
        QVERIFY(stripAt && stripAt->y == 0);
        // Raised after them, the other application's window still stays below them.
        run("xdotool", {"windowraise", holderId});
        run("xdotool", {"windowactivate", "--sync", holderId});
        QVERIFY(stackedAbove(strip, holderId));
        QVERIFY(stackedAbove(alert, holderId));

        // Resting on the hotspot: the panel, mapped like the others, with the keyboard left alone.
        const std::optional<Geometry> spot = geometry(hotspot);
        QVERIFY(spot);
        run("xdotool", {"mousemove", QString::number(spot->x + spot->width / 2),
                        QString::number(spot->y + 1)});
        QString panel;
        QVERIFY2(waitFor(
                     [&] {
                         panel = shownWindowId("panel");
                         return !panel.isEmpty() && (why = wrongState(panel)).isEmpty();
                     },
                     5000),
                 qPrintable(why + "\n" + program.output()));
        QVERIFY(stackedAbove(panel, holderId));
        QCOMPARE(activeWindow(), holderId);
        // The overlays never ask for attention later on either.
        QVERIFY(holdsFor([&] { return wrongState(strip).isEmpty() && wrongState(panel).isEmpty(); },
                         500));

        run("xdotool", {"mousemove", "960", "900"});
        QVERIFY2(waitFor([&] { return shownWindowId("panel").isEmpty(); }, 5000),
                 qPrintable(program.output()));
        QCOMPARE(program.stop(), 0);
        holder.kill();
        holder.waitForFinished();
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestKwin test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestKwin.moc"
