// The alert of the real program on a 1920 x 1080 display with a window manager, with or without
// a compositing manager (STINTBAR_E2E_COMPOSITOR=1): with nothing being logged it covers the
// work area soon after start and every click goes through it to the window below; it lies under
// the strip and never darkens the desktop outside its frame where nothing composites; the main
// window and the settings at the screen's edges show every pixel of theirs while it blinks;
// resuming tracking from the tray hides it at once; screenshots of both themes.
#include <QtTest>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <iostream>

#include "E2e.h"
#include "TrayHost.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using namespace stintbar::e2e;
using nlohmann::json;

namespace {

// The tests start their own executable again with this argument and `main` branches on it, so the
// click target is a separate process with its own X connection.
constexpr const char* kClickTarget = "--click-target";

// Another application's window under the alert that reports every press on standard output.
class ClickTarget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The position is relative to the window, not the screen. `std::endl` matters: standard
        // output is a pipe here and would otherwise be buffered, so the test would not see the
        // press within its 3 seconds.
        std::cout << "pressed at " << event->position().x() << "," << event->position().y()
                  << std::endl;
    }
};

int runClickTarget(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ClickTarget w;
    w.setWindowTitle("click-target");
    // The same share of a larger screen (the screenshots at scale 2 take one of 3840 x 2160).
    const int s = std::max(1, QGuiApplication::primaryScreen()->size().width() / 1920);
    w.setGeometry(60 * s, 120 * s, 1800 * s, 840 * s);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor("#2b3440"));
    w.setPalette(p);
    w.show();
    return app.exec();
}

bool coversTheScreen() {
    auto g = shownWindow("alert");
    return g && g->x == 0 && g->y == 0 && QSize(g->width, g->height) == screenSize();
}

// One request with 6120 s (1 h 42 min) held today and tracking paused, so nothing is being logged.
// No snooze is set, because a running one would keep the alert away.
std::string pausedState() {
    core::TrackedRequest r;
    r.id = "id-T48213";
    r.tno = "T48213";
    r.project = "Kartex";
    r.desc = "Import objednávek z ERP";
    r.task = "Analýza";
    r.held = 6120;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    core::TrackerState s;
    s.requests = {r};
    s.paused = true;
    return core::toJson(s).dump();
}

double lightness(QRgb c) {
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The main window: its title starts with the program's name and version, and it is 900 wide.
QString mainWindowId() {
    const QString ids = run("xdotool", {"search", "--onlyvisible", "--name", "^Stintbar "});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        if (auto g = geometry(id); g && g->mapped && g->width == 900) return id;
    }
    return {};
}

// Moves a managed window and waits until it is there.
bool moveWindow(const QString& id, QPoint to) {
    run("xdotool", {"windowmove", "--sync", id, QString::number(to.x()), QString::number(to.y())});
    return waitFor(
        [&] {
            auto g = geometry(id);
            return g && g->x == to.x() && g->y == to.y();
        },
        5000);
}

QRect rectOf(const QString& id) {
    auto g = geometry(id);
    return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
}

}  // namespace

class TestAlert : public QObject {
    Q_OBJECT
private slots:
    void coversTheWorkAreaAndLetsClicksThrough() {
        // The target is up before the program starts, so there is already a window below when the
        // alert appears. No state is stored: the fresh home alone means nothing is being logged.
        QProcess target;
        target.setProcessChannelMode(QProcess::MergedChannels);
        target.start(QCoreApplication::applicationFilePath(), {kClickTarget});
        QVERIFY(waitFor([] { return !windowsNamed("click-target", true).isEmpty(); }, 10000));

        Program program;
        QVERIFY2(program.start(), qPrintable(program.output()));
        QElapsedTimer sinceStrip;
        sinceStrip.start();
        QVERIFY2(waitFor(coversTheScreen, 5000), qPrintable(program.output()));
        qInfo("alert over the work area %lld ms after the strip showed", sinceStrip.elapsed());

        // With the target at its requested place the second point is (80, 420): 20 px inside the
        // target and still within the 107 px glow.
        const auto targetGeometry = geometry(windowsNamed("click-target", true).first());
        QVERIFY(targetGeometry);
        // In the frame's band (the glow, 107 px wide) and in the middle: both presses reach the
        // window below.
        for (QPoint at :
             {QPoint(960, 540), QPoint(targetGeometry->x + 20, targetGeometry->y + 300)}) {
            // Drops the report of the previous press, which would otherwise satisfy the check for
            // this one.
            target.readAll();
            run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
            QThread::msleep(200);
            run("xdotool", {"click", "1"});
            QVERIFY2(waitFor(
                         [&] {
                             // This polling runs no event loop, so the pipe is only read while
                             // waiting here. `peek` leaves the text in the buffer for the failure
                             // message below.
                             target.waitForReadyRead(50);
                             return target.peek(4096).contains("pressed at");
                         },
                         3000),
                     qPrintable(QString("no press at %1,%2: %3")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(QString::fromUtf8(target.readAll()))));
        }
        // Shows that the presses went through a visible alert and not past one that had closed on
        // the first click.
        QVERIFY(coversTheScreen());
        QCOMPARE(program.stop(SIGTERM), 0);
        target.kill();
        target.waitForFinished();
    }

    // Screenshots of the desktop before the program starts and while the alert blinks: outside
    // the frame's band and the strip, no pixel got darker where nothing composites (a glow
    // without a compositor was a black band about 106 px wide); with a compositor the glow
    // tints the edge. Either way the strip lies above the alert.
    void nothingDarkerOutsideTheBandAndTheStripAbove() {
        QVERIFY(waitFor([] { return compositorRunning() == composited(); }, 10000));
        QProcess target;
        target.start(QCoreApplication::applicationFilePath(), {kClickTarget});
        QVERIFY(waitFor([] { return !windowsNamed("click-target", true).isEmpty(); }, 10000));
        run("xdotool", {"mousemove", "960", "700"});
        QThread::msleep(300);
        const QImage before = screenshot("alert-desktop-before");
        QCOMPARE(before.size(), QSize(1920, 1080));

        Program program;
        program.setStorageValue(store::kStateKey, pausedState());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY2(waitFor(coversTheScreen, 5000), qPrintable(program.output()));
        const QString alertId = windowsNamed("alert", true).first();
        QString stripId;
        for (const QString& id : windowsNamed("Stintbar", true)) {
            if (auto g = geometry(id); g && g->height < 100) stripId = id;
        }
        QVERIFY(!stripId.isEmpty());
        // The overlays bypass the window manager: the X server's stacking says which is above.
        QVERIFY2(waitFor([&] { return stackedAbove(stripId, alertId); }, 5000),
                 qPrintable(run("xwininfo", {"-root", "-children"})));
        const Geometry strip = *geometry(stripId);
        const QRect stripRect(strip.x, strip.y, strip.width, strip.height);
        constexpr int kBand = 7;
        const QRect inside(kBand, kBand, 1920 - 2 * kBand, 1080 - 2 * kBand);
        // A few shots over one period of the blink.
        for (int shot = 0; shot < 4; ++shot) {
            QThread::msleep(260);
            const QImage after = screenshot("alert-desktop-after");
            QCOMPARE(after.size(), before.size());
            int darker = 0;
            QPoint first;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(y));
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (stripRect.contains(x, y)) continue;
                    if (lightness(now[x]) + 2 < lightness(was[x])) {
                        if (darker++ == 0) first = QPoint(x, y);
                    }
                }
            }
            if (!composited()) {
                QVERIFY2(darker == 0, qPrintable(QStringLiteral("%1 pixels darker, first at %2,%3")
                                                     .arg(darker)
                                                     .arg(first.x())
                                                     .arg(first.y())));
            }
            // Just inside the band: untouched without a compositor, tinted red with one.
            const QRgb was = before.pixel(kBand + 3, 540);
            const QRgb now = after.pixel(kBand + 3, 540);
            if (composited()) {
                QVERIFY2(qRed(now) > qRed(was), qPrintable(QColor(now).name()));
            } else {
                QCOMPARE(QColor(now), QColor(was));
            }
        }
        QCOMPARE(program.stop(SIGTERM), 0);
        target.kill();
        target.waitForFinished();
    }

    // The main window and the settings, moved from the middle of the display (where the frame
    // and its glow do not reach) to its edges while the alert blinks: every pixel of each window
    // is as it was in the middle, in every shot over a whole blink, while the frame blinks
    // beside them.
    void otherWindowsAtTheEdgeLieAboveTheFrame() {
        QVERIFY(waitFor([] { return compositorRunning() == composited(); }, 10000));
        // A plain desktop: the windows' rounded corners show it, the same in both places.
        run("xsetroot", {"-solid", "#404850"});
        run("xdotool", {"mousemove", "960", "1000"});
        Program program;
        program.setStorageValue(store::kStateKey, pausedState());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY2(waitFor(coversTheScreen, 5000), qPrintable(program.output()));

        // A second start without links shows the main window; the tray opens the settings.
        QProcess second;
        second.setProcessEnvironment(program.environment());
        second.start(programPath(), {});
        QVERIFY(second.waitForFinished(10000));
        QString mainId;
        QVERIFY(waitFor([&] { return !(mainId = mainWindowId()).isEmpty(); }, 10000));
        QProcess tray;
        QVERIFY(tray::startTray(tray, QCoreApplication::applicationFilePath()));
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            tray::choose(tray::kSettingsEntry);
            shown = waitFor([] { return !windowsNamed("Nastavení", true).isEmpty(); }, 4000);
        }
        QVERIFY(shown);
        const QString settingsId = windowsNamed("Nastavení", true).first();
        run("xdotool", {"mousemove", "960", "1000"});

        // In the middle, each more than the glow's reach from every edge.
        struct Placed {
            QString id;
            QPoint middle;
            QPoint edge;
            QImage seen;
        };
        const QSize main = rectOf(mainId).size();
        const QSize settings = rectOf(settingsId).size();
        // The settings into the bottom left corner, the main window to the right edge (clear of
        // the strip at the top and the tray's icon at the bottom right).
        std::vector<Placed> windows = {
            {settingsId, {300, 260}, {0, 1080 - settings.height()}, {}},
            {mainId, {1800 - main.width(), 200}, {1920 - main.width(), 220}, {}},
        };
        QVERIFY(settings.width() < 500 && settings.height() < 700);
        for (Placed& w : windows) QVERIFY(moveWindow(w.id, w.middle));
        // As the window shows itself once it has settled: two shots alike.
        QVERIFY(waitFor(
            [&] {
                const QImage shot = screenshot("alert-windows-middle");
                bool settled = true;
                for (Placed& w : windows) {
                    const QImage now = shot.copy(rectOf(w.id));
                    settled = settled && now == w.seen;
                    w.seen = now;
                }
                return settled;
            },
            10000));

        for (Placed& w : windows) QVERIFY(moveWindow(w.id, w.edge));
        const auto unchanged = [&](const QImage& shot, QString* which) {
            for (const Placed& w : windows) {
                if (shot.copy(rectOf(w.id)) != w.seen) {
                    *which = w.id == mainId ? "the main window" : "the settings window";
                    return false;
                }
            }
            return true;
        };
        QString which;
        QVERIFY2(waitFor([&] { return unchanged(screenshot("alert-windows-edge"), &which); }, 5000),
                 qPrintable(which + " is not as it was in the middle"));
        // Shots over more than one whole blink (there and back, 2 x 1,050 ms): the windows stay
        // as they are, the frame above the settings on the left edge blinks.
        const QPoint besideSettings(1, 100);
        int faintest = 255;
        int reddest = -255;
        QElapsedTimer shooting;
        shooting.start();
        for (int i = 0; i < 6 || shooting.elapsed() < 2600; ++i) {
            const QImage shot = screenshot("alert-windows-edge");
            QVERIFY2(unchanged(shot, &which), qPrintable(which + " changed while it blinks"));
            const QColor band = shot.pixelColor(besideSettings);
            faintest = std::min(faintest, band.red() - band.green());
            reddest = std::max(reddest, band.red() - band.green());
            QThread::msleep(175);
        }
        QVERIFY2(
            reddest > 60 && reddest > faintest,
            qPrintable(QString("the frame's red less green: %1 to %2").arg(faintest).arg(reddest)));
        QCOMPARE(program.stop(SIGTERM), 0);
        tray.kill();
        tray.waitForFinished();
    }

    void resumingFromTheTrayHidesItAtOnce() {
        Program program;
        program.setStorageValue(store::kStateKey, pausedState());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY2(waitFor(coversTheScreen, 5000), qPrintable(program.output()));
        QProcess tray;
        QVERIFY(tray::startTray(tray, QCoreApplication::applicationFilePath()));

        tray::choose(tray::kPauseEntry);
        QElapsedTimer sinceChoice;
        sinceChoice.start();
        QVERIFY2(waitFor([] { return !shownWindow("alert"); }, 3000), qPrintable(program.output()));
        qInfo("alert hidden %lld ms after choosing the tray entry", sinceChoice.elapsed());
        // Tracking runs: it stays hidden.
        QVERIFY(holdsFor([] { return !shownWindow("alert"); }, 1500));

        // Pausing again brings it back.
        tray::choose(tray::kPauseEntry);
        QVERIFY(waitFor(coversTheScreen, 3000));
        QCOMPARE(program.stop(SIGTERM), 0);
        tray.kill();
        tray.waitForFinished();
    }

    void screenshotsInBothThemes_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshotsInBothThemes() {
        QFETCH(QString, theme);
        QProcess target;
        target.start(QCoreApplication::applicationFilePath(), {kClickTarget});
        QVERIFY(waitFor([] { return !windowsNamed("click-target", true).isEmpty(); }, 10000));
        Program program;
        program.setStorageValue(store::kStateKey, pausedState());
        program.setStorageValue("cs:settings", json({{"theme", theme.toStdString()}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor(coversTheScreen, 5000));
        QThread::msleep(600);

        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        // With a compositing manager the frame has its glow: shots of their own.
        const QString file =
            folder + (composited() ? "/alert-composited-" : "/alert-") + theme + ".png";
        // The frame blinks (by opacity, or by paling where nothing composites): of the shots
        // over more than one whole blink (there and back, 2 x 1,050 ms), however slowly a loaded
        // machine takes them, the one with the reddest edge.
        QImage shot;
        QElapsedTimer shooting;
        shooting.start();
        for (int i = 0; i < 6 || shooting.elapsed() < 2600; ++i) {
            const QString candidate = folder + "/alert-candidate.png";
            run("import", {"-window", "root", "-resize", "50%", candidate});
            QImage image(candidate);
            QVERIFY2(!image.isNull(), qPrintable(candidate));
            const auto redness = [](const QImage& i) {
                const QColor c = i.pixelColor(1, i.height() / 2);
                return c.red() - c.green();
            };
            if (shot.isNull() || redness(image) > redness(shot)) {
                shot = image;
                QFile::remove(file);
                QFile::copy(candidate, file);
            }
            QThread::msleep(175);
        }
        // The frame's red along the left edge, the window below visible in the middle.
        const QColor edge = shot.pixelColor(1, shot.height() / 2);
        if (composited()) {
            QVERIFY2(edge.red() > 2 * edge.green() && edge.red() > 60, qPrintable(edge.name()));
        } else {
            // Opaque at every step of the blink: the danger colour, paled by at most 60 % white.
            const QColor danger = views::Theme::named(theme.toStdString()).danger;
            QVERIFY2(edge.red() >= danger.red() - 6 && edge.red() - edge.green() >= 50,
                     qPrintable(edge.name()));
        }
        QCOMPARE(shot.pixelColor(480, 270), QColor("#2b3440"));
        QCOMPARE(program.stop(SIGTERM), 0);
        target.kill();
        target.waitForFinished();
    }
};

int main(int argc, char** argv) {
    // Both helper roles branch off before the application object below exists, since a process may
    // have only one and the click target creates its own QApplication.
    if (argc > 1 && qstrcmp(argv[1], kClickTarget) == 0) return runClickTarget(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], tray::kTrayHost) == 0) return tray::runTrayHost();
    QCoreApplication app(argc, argv);
    TestAlert test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestAlert.moc"
