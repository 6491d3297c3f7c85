// The program as a user meets it: ten windows, the overlays at the top, a click-through strip,
// an orderly end on SIGTERM; on X11 also where the session asks Qt for Wayland.
#include <QtTest>

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QWidget>

#include "E2e.h"

using namespace stintbar::e2e;

namespace {

// A plain window under the strip that reports every click it receives.
int runClickCatcher(int argc, char** argv) {
    QApplication app(argc, argv);
    class Catcher : public QWidget {
    protected:
        void mousePressEvent(QMouseEvent* e) override {
            std::printf("click %d %d\n", int(e->globalPosition().x()),
                        int(e->globalPosition().y()));
            std::fflush(stdout);
        }
    } w;
    w.setWindowTitle("click-catcher");
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w.setGeometry(0, 0, 1920, 300);
    w.show();
    return app.exec();
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void windowsOverlaysAndClickThrough() {
        QProcess catcher;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        catcher.setProcessEnvironment(env);
        catcher.start(QCoreApplication::applicationFilePath(), {"--click-catcher"});
        QVERIFY(waitFor([] { return !windowsNamed("click-catcher", true).isEmpty(); }, 10000));
        auto catcherGeometry = geometry(windowsNamed("click-catcher", true).first());
        QVERIFY(catcherGeometry && catcherGeometry->y == 0 && catcherGeometry->height >= 100);

        Program program;
        // Snoozed, so the alert (which frames the work area while nothing is tracked) stays away
        // and the clicks below meet the strip alone.
        program.setStorageValue(
            "stintbar.state.v1",
            QString(R"({"requests":[],"history":[],"paused":true,"snoozeUntil":%1})")
                .arg(QDateTime::currentMSecsSinceEpoch() + 3600000)
                .toStdString());
        QVERIFY2(program.start(), qPrintable(program.output()));

        // The strip and the hotspot: visible, the strip sized to its content and centred at the
        // top of the 1920 px display, the hotspot along its top edge.
        std::optional<Geometry> sg;
        QVERIFY(waitFor(
            [&] {
                sg.reset();
                int strips = 0;
                for (const auto& id : windowsNamed("Stintbar", true)) {
                    auto g = geometry(id);
                    if (g && g->height < 100) {
                        ++strips;
                        sg = g;
                    }
                }
                return strips == 1 && sg->y == 0 && sg->width < 760 &&
                       sg->x == (1920 - sg->width + 1) / 2;
            },
            5000));
        QStringList hotspots = windowsNamed("hotspot", true);
        QCOMPARE(hotspots.size(), 1);
        std::optional<Geometry> hg;
        QVERIFY(waitFor(
            [&] {
                hg = geometry(hotspots.first());
                return hg && hg->x == sg->x + 8 && hg->y == 0 && hg->height == 3;
            },
            5000));
        QVERIFY(hg->width >= 40 && hg->width < sg->width);

        // The others exist, hidden, with their titles (the alert shows while nothing is tracked,
        // which the alert's own test follows).
        QCOMPARE(windowsNamed("alert").size(), 1);
        for (const char* title : {"panel", "Dokončit požadavek", "Odeslat čas", "Přidat požadavek",
                                  "Nastavení", "Nová verze"}) {
            QStringList ids = windowsNamed(title);
            QVERIFY2(ids.size() == 1, qPrintable(title));
            auto g = geometry(ids.first());
            QVERIFY2(g && !g->mapped, qPrintable(title));
        }
        int hiddenMain = 0;
        // The main window's title is the program's name and version.
        const QString mains = run("xdotool", {"search", "--name", "^Stintbar "});
        for (const auto& id : mains.split('\n', Qt::SkipEmptyParts)) {
            auto g = geometry(id);
            if (g && !g->mapped && g->width == 900 && g->height == 640) ++hiddenMain;
        }
        QCOMPARE(hiddenMain, 1);

        // A click on the strip reaches the window behind it.
        run("xdotool", {"mousemove", "960", "8", "click", "1"});
        QByteArray clicks;
        QVERIFY(waitFor(
            [&] {
                catcher.waitForReadyRead(50);
                clicks += catcher.readAllStandardOutput();
                return clicks.contains("click 960 8");
            },
            5000));

        QCOMPARE(program.stop(SIGTERM), 0);
        catcher.kill();
        catcher.waitForFinished();
    }

    // Some Wayland setups ask every Qt program for Wayland; Qt would abort where that plugin is
    // not installed (and put the strip mid-screen where it is). The program runs on X11 there.
    void waylandAskedForBySessionStillRunsOnX11_data() {
        QTest::addColumn<QString>("platform");
        QTest::newRow("variable") << "QT_QPA_PLATFORM";
        QTest::newRow("argument") << "-platform";
    }
    void waylandAskedForBySessionStillRunsOnX11() {
        QFETCH(QString, platform);
        Program program;
        program.setEnvironment("WAYLAND_DISPLAY", "stintbar-no-compositor");
        if (platform == "-platform")
            program.setArguments({"-platform", "wayland"});
        else
            program.setEnvironment("QT_QPA_PLATFORM", "wayland");
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(!windowsNamed("hotspot", true).isEmpty());
        QCOMPARE(program.stop(SIGTERM), 0);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--click-catcher") return runClickCatcher(argc, argv);
    QCoreApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestStartup.moc"
