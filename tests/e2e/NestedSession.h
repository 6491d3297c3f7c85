// The overlays in a Wayland session whose compositor draws into a window of a virtual X display
// (STINTBAR_E2E_POINTER_DISPLAY, where pointer input is made): the strip at the top edge at its
// own size and above another application's window, the hotspot along it, the alert over the
// whole screen; resting on the hotspot drops the panel at the top edge while that application
// keeps the keyboard, leaving hides it; idle time from the compositor's source.
#pragma once

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "E2e.h"
#include "ui/store/Persistence.h"

namespace stintbar::e2e {

// In a few steps, as a hand moves it: the compositor sends motion for each.
inline void movePointer(int x, int y) {
    const QString display = "DISPLAY=" + qEnvironmentVariable("STINTBAR_E2E_POINTER_DISPLAY");
    for (int step = 3; step >= 0; --step)
        run("env",
            {display, "xdotool", "mousemove", QString::number(x + 4 * step), QString::number(y)});
}

// `idleSource` as the log names it ("the compositor's ext-idle-notify-v1").
inline void overlaysInPlaceOnTopAndThePanelOnHover(const QString& idleSource) {
    movePointer(960, 700);
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
    QString holderId;
    QVERIFY(waitFor([&] { return !(holderId = shownWindowId("focus-holder")).isEmpty(); }, 10000));
    QVERIFY(waitFor([&] { return activeWindow() == holderId; }, 5000));

    Program program;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

    QVERIFY2(waitFor([&] { return logOf(program).contains("idle time from " + idleSource); }, 5000),
             qPrintable(logOf(program)));
    QCOMPARE(program.stop(), 0);
    holder.kill();
    holder.waitForFinished();
}

}  // namespace stintbar::e2e
