// The real program in a Weston session (run-in-weston.sh): Weston's X11 window manager shows no
// window that bypasses it and keeps none above the others, so the strip and the alert are
// ordinary windows there, seen on Weston's screen wherever it puts them, and the log says why,
// once.
#include <QtTest>

#include <QImage>
#include <QTemporaryDir>

#include "E2e.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

// What Weston shows inside `g`: its output window on the virtual display below it.
QImage onScreen(const Geometry& g) {
    QTemporaryDir dir;
    const QString file = dir.filePath("screen.png");
    run("env",
        {"DISPLAY=" + qEnvironmentVariable("STINTBAR_E2E_POINTER_DISPLAY"), "import", "-window",
         "root", "-crop",
         QStringLiteral("%1x%2+%3+%4").arg(g.width).arg(g.height).arg(g.x).arg(g.y), "+repage",
         file},
        20000);
    return QImage(file);
}

int pixelsWhere(const QImage& image, const std::function<bool(QColor)>& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool accent(QColor c) {
    return c.red() > 190 && c.green() > 150 && c.blue() < 120;
}

bool danger(QColor c) {
    return c.red() > 170 && c.red() - c.green() > 60 && c.red() - c.blue() > 60;
}

}  // namespace

class TestWeston : public QObject {
    Q_OBJECT
private slots:
    void overlaysSeenAsOrdinaryWindowsAndTheLogSaysWhy() {
        // The subject is Weston: without it this test fails rather than passing.
        QVERIFY2(qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("weston") &&
                     !qEnvironmentVariableIsEmpty("STINTBAR_E2E_POINTER_DISPLAY"),
                 "no Weston session: run through tests/e2e/run-in-weston.sh");
        Program program;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program.setEnvironment("XDG_RUNTIME_DIR", runtime.path());
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"})
            program.setEnvironment(name, qEnvironmentVariable(name));
        program.setStorageValue(store::kStateKey, oneRequestState(/*paused=*/true));
        QVERIFY2(program.start(), qPrintable(program.output()));

        // The strip's time, in the accent colour, is on Weston's screen where the strip is.
        const QString strip = shownWindowId("Stintbar", kBarHeight);
        QVERIFY(!strip.isEmpty());
        QVERIFY(!unmanaged(strip));
        QVERIFY2(
            waitFor([&] { return pixelsWhere(onScreen(*geometry(strip)), accent) > 15; }, 10000),
            "the strip is not seen on Weston's screen");

        // The alert's red frame too (it blinks: looked at until it shows).
        std::optional<Geometry> alert;
        QVERIFY(waitFor([&] { return (alert = shownWindow("alert")).has_value(); }, 10000));
        QVERIFY(!unmanaged(shownWindowId("alert")));
        QVERIFY2(waitFor(
                     [&] {
                         alert = shownWindow("alert");
                         return alert && pixelsWhere(onScreen({alert->x, alert->y + 100, 6, 200}),
                                                     danger) > 100;
                     },
                     10000),
                 "the alert is not seen on Weston's screen");

        const QString line = QStringLiteral(
            "placement: the window manager (Weston WM) keeps no window above the others");
        QVERIFY2(waitFor([&] { return logOf(program).contains(line); }, 10000),
                 qPrintable(logOf(program)));

        // Said once, however often the overlays were shown and put back on top.
        QVERIFY(holdsFor([&] { return logOf(program).count(line) == 1; }, 11000));
        QCOMPARE(program.stop(), 0);
    }
};

QTEST_MAIN(TestWeston)
#include "TestWeston.moc"
