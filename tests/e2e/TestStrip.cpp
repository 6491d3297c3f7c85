// The strip and the hotspot of the real program on a 1920 x 1080 display with a window manager:
// centred and sized to their content, following it, at the chosen edge; the panel on resting
// the pointer without the keyboard leaving the application in use; screenshots for review.
#include <QtTest>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "E2e.h"
#include "ui/core/Selectors.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using namespace stintbar::e2e;
using nlohmann::json;

namespace {

// Tests store the state or settings they need, start the program, then judge it from outside by
// polling its windows until their geometry meets a rule or time runs out. The strip, hotspot and
// panel helpers query the windows afresh on every call, and the placement predicates combine those
// answers so a wait can repeat them while the program is still laying itself out. The display and
// its pointer outlive each program, so a pointer position left by one test is what the next one
// starts with. The executable also plays a second role: started with kFocusHolder, it runs the
// focus holder instead of the tests.
constexpr int kScreenHeight = 1080;

// The id is built from tno ("T1" gives "id-T1"), so each request in one state needs its own tno.
// held is in seconds: 6120 is 1 h 42 min.
core::TrackedRequest active(const std::string& tno, const std::string& project,
                            const std::string& desc, const std::string& task, double held) {
    core::TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = project;
    r.desc = desc;
    r.task = task;
    r.held = held;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    return r;
}

std::string stateText(std::vector<core::TrackedRequest> requests) {
    core::TrackerState s;
    s.requests = std::move(requests);
    return core::toJson(s).dump();
}

std::string threeRequests() {
    // The screenshot test looks for the dots of rows 0 to 2, so the number of requests here and
    // that loop must change together.
    return stateText(
        {active("T48213", "Kartex", "Import objednávek z ERP", "Analýza", 6120),
         active("T48377", "Zákaznický portál", "Přihlášení přes Google", "Oprava", 2710),
         active("T47990", "Interní", "Porady", "Plánování sprintu", 1203)});
}

struct Window {
    QString id;
    Geometry g;
};

// The strip: the visible window titled "Stintbar" that is a bar, not the main window.
std::optional<Window> strip() {
    for (const QString& id : windowsNamed("Stintbar", true)) {
        // A listed window may be gone by the time it is measured, so an id without geometry is
        // skipped. The height limit keeps out the main window, whose title also begins with
        // "Stintbar".
        auto g = geometry(id);
        if (g && g->mapped && g->height < 100) return Window{id, *g};
    }
    return std::nullopt;
}

std::optional<Window> hotspot() {
    const QStringList ids = windowsNamed("hotspot", true);
    if (ids.isEmpty()) return std::nullopt;
    // Takes the first match without testing mapped or height; callers check the geometry
    // themselves.
    auto g = geometry(ids.first());
    if (!g) return std::nullopt;
    return Window{ids.first(), *g};
}

bool panelShown() {
    for (const QString& id : windowsNamed("panel", true)) {
        auto g = geometry(id);
        if (g && g->mapped) return true;
    }
    return false;
}

// Centred, at the edge, and narrower than the window it was created as (760 x 24), on a screen
// of any size with the program at any scale (for the screenshots).
bool stripPlaced(bool bottom) {
    auto s = strip();
    if (!s) return false;
    const QSize screen = screenSize();
    const int scale = programScale();
    const int y = bottom ? screen.height() - s->g.height : 0;
    // Halves round up: on a 1920 px screen a 501 px strip leaves 1419 px, half is 709.5, and x
    // must be 710.
    const int centred = static_cast<int>(std::floor((screen.width() - s->g.width) / 2.0 + 0.5));
    // The allowed offset is 0 px at scale 1 and 1 px at scale 2. Refusing the creation size keeps
    // a wait going until the strip has been fitted to its content.
    return std::abs(s->g.x - centred) <= scale - 1 && s->g.y == y && s->g.width != 760 * scale &&
           s->g.height < 24 * scale;
}

// Over the time group, which starts 12 px into the strip: 4 px to spare, 3 px high, 40 at least.
bool hotspotOverTheTime(bool bottom) {
    auto s = strip();
    auto h = hotspot();
    if (!s || !h) return false;
    // At the bottom the band covers the strip's last 3 px: a strip at y 1060 and 20 px high puts
    // it at 1077. These offsets are not multiplied by the program's scale.
    const int y = bottom ? s->g.y + s->g.height - 3 : s->g.y;
    return h->g.x == s->g.x + 8 && h->g.y == y && h->g.height == 3 && h->g.width >= 40 &&
           h->g.width < s->g.width;
}

// Pixels of the image within a small distance of a colour.
int pixelsNear(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are summed: 4 off in each channel still counts, 13 off
            // in a single one does not.
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <=
                12)
                ++n;
        }
    }
    return n;
}

}  // namespace

class TestStrip : public QObject {
    Q_OBJECT
private slots:
    void centredSizedToContentAndFollowingIt() {
        Program program;
        // 59:55 and running: in five seconds the time passes one hour and widens.
        program.setStorageValue(store::kStateKey,
                                stateText({active("T1", "Kartex", "Import", "Analýza", 3595)}));
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY2(waitFor([] { return stripPlaced(false) && hotspotOverTheTime(false); }, 5000),
                 qPrintable(program.output()));
        // Safe to dereference only because the wait above has just found both windows; the sizes
        // kept here are the baseline for the growth checked below.
        const Geometry before = strip()->g;
        const Geometry bandBefore = hotspot()->g;

        QVERIFY(waitFor([&] { return strip() && strip()->g.width > before.width; }, 15000));
        // The strip and the hotspot are separate windows, so the strip may have grown before the
        // hotspot follows. Waiting for both again comes before comparing the hotspot's width.
        QVERIFY(waitFor([] { return stripPlaced(false) && hotspotOverTheTime(false); }, 3000));
        QVERIFY(hotspot()->g.width > bandBefore.width);
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    void bottomEdgeAndFullWidthHotspot() {
        Program program;
        program.setStorageValue(
            "cs:settings",
            json({{"anchorByDisplay", {{"screen", "bottom"}}}, {"hotspotFullWidth", true}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return stripPlaced(true); }, 5000));
        QVERIFY(waitFor(
            [] {
                // hotspotOverTheTime() cannot serve here: it demands an 8 px inset and a band
                // narrower than the strip, while full width means the same x and width.
                auto s = strip();
                auto h = hotspot();
                return s && h && h->g.x == s->g.x && h->g.width == s->g.width && h->g.height == 3 &&
                       h->g.y + 3 == kScreenHeight;
            },
            5000));
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    void restingOnTheHotspotShowsThePanelKeepingTheKeyboard() {
        QProcess holder;
        // Runs this same executable as another application, which main() turns into the focus
        // holder.
        holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
        QVERIFY(waitFor([] { return !windowsNamed("focus-holder", true).isEmpty(); }, 10000));
        const QString holderId = windowsNamed("focus-holder", true).first();

        Program program;
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return hotspotOverTheTime(false); }, 5000));
        run("xdotool", {"windowactivate", "--sync", holderId});
        // The holder must be seen to have the focus first, or the later check could not tell a
        // kept focus from one never gained.
        QVERIFY(waitFor([&] { return activeWindow() == holderId; }, 5000));
        // A panel already open would let the wait below pass without the pointer having done
        // anything.
        QVERIFY(!panelShown());

        const Geometry band = hotspot()->g;
        // y 1 lies inside the 3 px band, and 10 px from its left end is within its minimum width
        // of 40.
        run("xdotool", {"mousemove", QString::number(band.x + 10), "1"});
        QVERIFY2(waitFor(panelShown, 5000), qPrintable(program.output()));
        // Time for a focus change to show, should one happen.
        QVERIFY(holdsFor([&] { return activeWindow() == holderId; }, 300));

        QCOMPARE(program.stop(SIGTERM), 0);
        holder.kill();
        holder.waitForFinished();
    }

    void withADelayAPassingPointerOpensNothing() {
        Program program;
        program.setStorageValue("cs:settings", json({{"hotspotShowDelayMs", 800}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return hotspotOverTheTime(false); }, 5000));
        const Geometry band = hotspot()->g;
        const QString onBand = QString::number(band.x + 10);

        run("xdotool", {"mousemove", onBand, "1"});
        QThread::msleep(150);
        run("xdotool", {"mousemove", "960", "600"});
        // Watching for 1500 ms outlasts the 800 ms delay, so a countdown that kept running after
        // the pointer left would still be caught opening the panel.
        QVERIFY(holdsFor([] { return !panelShown(); }, 1500));

        // Resting for the delay opens it.
        run("xdotool", {"mousemove", onBand, "1"});
        QVERIFY(waitFor(panelShown, 5000));
        QCOMPARE(program.stop(SIGTERM), 0);
        // Moves the pointer off the band, so the next program does not start with it resting
        // there.
        run("xdotool", {"mousemove", "960", "600"});
    }

    void screenshotsInBothThemes_data() {
        QTest::addColumn<QString>("theme");
        // The name goes into the settings, the file name and the Theme::named() lookup, so it must
        // be valid for all three.
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshotsInBothThemes() {
        QFETCH(QString, theme);
        Program program;
        program.setStorageValue(store::kStateKey, threeRequests());
        program.setStorageValue("cs:settings", json({{"theme", theme.toStdString()}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return stripPlaced(false); }, 5000));
        // The wait above checks geometry only, which does not tell whether the content has been
        // painted; the pause allows for that before the capture.
        QThread::msleep(300);

        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        const QString file = folder + "/strip-" + theme + ".png";
        // A picture left from an earlier run would otherwise load and hide a failed capture.
        QFile::remove(file);
        run("import", {"-window", strip()->id, file});
        QImage shot(file);
        QVERIFY2(!shot.isNull(), qPrintable(file));
        QCOMPARE(shot.size(), QSize(strip()->g.width, strip()->g.height));
        // The time in the accent colour and the three dots in their row colours.
        QVERIFY(pixelsNear(shot, views::Theme::named(theme.toStdString()).accentInk) > 10);
        // One matching pixel per dot is enough, while the time's text above needs more than 10.
        for (int row = 0; row < 3; ++row) {
            const QColor dot(QString::fromStdString(core::rowColor(row)));
            QVERIFY2(pixelsNear(shot, dot) >= 1, qPrintable(dot.name()));
        }
        QCOMPARE(program.stop(SIGTERM), 0);
    }
};

int main(int argc, char** argv) {
    // Decided before the tests are set up; otherwise the child process would run the tests itself
    // and start further children.
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestStrip test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestStrip.moc"
