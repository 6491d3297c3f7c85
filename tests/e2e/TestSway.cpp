// The real program in a sway session (a wlroots compositor that tiles or floats every window,
// run-in-sway.sh): the strip sits at the top edge at its own size and above the tiled window of
// another application, the hotspot along it, the alert over the whole work area; resting the
// pointer on the hotspot drops the panel at the top edge while that application keeps the
// keyboard, and leaving hides it; idle time comes from KDE's idle protocol, the only one sway 1.7
// offers. The pointer is real input of the compositor (its window on a virtual X display).
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "E2e.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

// In a few steps, as a hand moves it: the compositor sends motion for each.
void movePointer(int x, int y) {
    const QString display = "DISPLAY=" + qEnvironmentVariable("STINTBAR_E2E_POINTER_DISPLAY");
    for (int step = 3; step >= 0; --step)
        run("env",
            {display, "xdotool", "mousemove", QString::number(x + 4 * step), QString::number(y)});
}

}  // namespace

class TestSway : public QObject {
    Q_OBJECT
private slots:
    void overlaysInPlaceOnTopAndThePanelOnHover() {
        // The subject is sway: without it this test fails rather than passing.
        QVERIFY2(!qEnvironmentVariableIsEmpty("SWAYSOCK"),
                 "no sway session: run through tests/e2e/run-in-sway.sh");
        movePointer(960, 700);
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
        QString holderId;
        QVERIFY(
            waitFor([&] { return !(holderId = shownWindowId("focus-holder")).isEmpty(); }, 10000));
        QVERIFY(waitFor([&] { return activeWindow() == holderId; }, 5000));

        Program program;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program.setEnvironment("XDG_RUNTIME_DIR", runtime.path());
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"})
            program.setEnvironment(name, qEnvironmentVariable(name));
        program.setStorageValue(store::kStateKey, oneRequestState(true));
        QVERIFY2(program.start(), qPrintable(program.output()));

        // At the top edge at their own sizes (sway would centre them and grow them to 75 x 50).
        std::optional<Geometry> strip;
        QVERIFY2(waitFor(
                     [&] {
                         strip = shownWindow("Stintbar", kBarHeight);
                         return strip && strip->y == 0 && strip->height < 30 &&
                                strip->x == (1920 - strip->width + 1) / 2;
                     },
                     5000),
                 qPrintable(program.output()));
        const std::optional<Geometry> hotspot = shownWindow("hotspot");
        QVERIFY(hotspot && hotspot->y == 0 && hotspot->height == 3);
        QVERIFY(stackedAbove(shownWindowId("Stintbar", kBarHeight), holderId));
        QVERIFY2(waitFor(
                     [] {
                         const std::optional<Geometry> alert = shownWindow("alert");
                         return alert && alert->x == 0 && alert->y == 0 && alert->width == 1920 &&
                                alert->height == 1080;
                     },
                     5000),
                 qPrintable(program.output()));

        movePointer(hotspot->x + hotspot->width / 2, 1);
        std::optional<Geometry> panel;
        QVERIFY2(waitFor(
                     [&] {
                         panel = shownWindow("panel");
                         return panel && panel->y == 0 && panel->width == 560;
                     },
                     5000),
                 qPrintable(program.output()));
        QVERIFY(stackedAbove(shownWindowId("panel"), holderId));
        QCOMPARE(activeWindow(), holderId);
        movePointer(960, 800);
        QVERIFY2(waitFor([] { return !shownWindow("panel").has_value(); }, 5000),
                 qPrintable(program.output()));

        QVERIFY2(waitFor(
                     [&] {
                         return logOf(program).contains(
                             "idle time from the compositor's org_kde_kwin_idle");
                     },
                     5000),
                 qPrintable(logOf(program)));
        QCOMPARE(program.stop(), 0);
        holder.kill();
        holder.waitForFinished();
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestSway test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSway.moc"
