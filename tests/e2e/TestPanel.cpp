// The panel of the real program on a 1920 x 1080 display with a window manager: resting on the
// hotspot shows it hanging from the top edge, 560 px wide and centred, while another application
// keeps the keyboard; leaving hides it after the hide delay, returning in time keeps it, pinned it
// stays; its buttons reach the windows they open; screenshots of both themes for review.
#include <QtTest>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include "E2e.h"
#include "ui/core/Selectors.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using namespace stintbar::e2e;
using nlohmann::json;

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kCardWidth = 560;
const char* const kTraceEvents = "stintbar.events.info=true";
// The pin's accessible name, which says what pressing it will do.
const QString kPin = QStringLiteral("Přišpendlit — panel zůstane otevřený");
const QString kUnpin = QStringLiteral("Odepnout — panel se zase skryje po odjetí myší");

core::TrackedRequest request(const std::string& tno, const std::string& project,
                             const std::string& desc, const std::string& task, double held,
                             core::RequestStatus status = core::RequestStatus::Active) {
    core::TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = project;
    r.desc = desc;
    r.task = task;
    r.held = held;
    r.status = status;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    return r;
}

// Three requests, the second paused.
std::string threeRequests() {
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{
        request("T48213", "Kartex", "Import objednávek z ERP", "Analýza", 6120),
        request("T48377", "Zákaznický portál", "Přihlášení přes Google", "Oprava", 2710,
                core::RequestStatus::Paused),
        request("T47990", "Interní", "Porady", "Plánování sprintu", 1203)};
    return core::toJson(s).dump();
}

// Tracking paused with a snooze running: two requests, the second paused on its own.
std::string halted() {
    core::TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{
        request("T48213", "Kartex", "Import objednávek z ERP", "Analýza", 6120),
        request("T48377", "Zákaznický portál", "Přihlášení přes Google", "Oprava", 2710,
                core::RequestStatus::Paused)};
    s.paused = true;
    s.snoozeUntil = double(QDateTime::currentMSecsSinceEpoch() + 263000);
    return core::toJson(s).dump();
}

std::optional<Geometry> panel() {
    for (const QString& id : windowsNamed("panel", true)) {
        auto g = geometry(id);
        if (g && g->mapped) return g;
    }
    return std::nullopt;
}

bool panelShown() {
    return panel().has_value();
}

std::optional<Geometry> hotspot() {
    const QStringList ids = windowsNamed("hotspot", true);
    if (ids.isEmpty()) return std::nullopt;
    return geometry(ids.first());
}

void pointerTo(int x, int y) {
    run("xdotool", {"mousemove", QString::number(x), QString::number(y)});
}

void clickAt(int x, int y) {
    pointerTo(x, y);
    QTest::qWait(100);
    run("xdotool", {"click", "1"});
}

void awayFromEverything() {
    pointerTo(960, 700);
}

// Rests on the hotspot until the panel shows; answers its geometry.
std::optional<Geometry> openPanel() {
    awayFromEverything();
    QTest::qWait(200);  // past the hotspot's 120 ms between two requests
    auto band = hotspot();
    if (!band) return std::nullopt;
    pointerTo(band->x + 10, band->y + 1);
    if (!waitFor(panelShown, 5000)) return std::nullopt;
    return panel();
}

// The pin sits in the card's top right corner, 4 px in.
QPoint pinButton(const Geometry& g) {
    return {g.x + kCardWidth - 4 - 9, g.y + 4 + 9};
}
// Inside the card, clear of every control: the share bar's row.
QPoint onTheCard(const Geometry& g) {
    return {g.x + kCardWidth / 2, g.y + 50};
}

int received(const Program& program, const QString& window, const QString& event) {
    return program.output().count(window + " received " + event + " at");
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

}  // namespace

class TestPanel : public QObject {
    Q_OBJECT
private slots:
    void showsOnRestHidesAfterLeavingStaysPinned() {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
        QVERIFY(waitFor([] { return !windowsNamed("focus-holder", true).isEmpty(); }, 10000));
        const QString holderId = windowsNamed("focus-holder", true).first();

        Program program;
        program.setStorageValue(store::kStateKey, threeRequests());
        program.setStorageValue("cs:settings", json({{"panelHideDelayMs", 2000}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return hotspot().has_value(); }, 5000));
        run("xdotool", {"windowactivate", "--sync", holderId});
        QVERIFY(waitFor([&] { return activeWindow() == holderId; }, 5000));

        // Hanging from the top edge, 560 px, centred; the keyboard stays where it was.
        auto shown = openPanel();
        QVERIFY2(shown, qPrintable(program.output()));
        QVERIFY(waitFor(
            [] {
                auto g = panel();
                if (g) qInfo("panel at %d,%d %dx%d", g->x, g->y, g->width, g->height);
                return g && g->width == kCardWidth && g->x == (kScreenWidth - kCardWidth) / 2 &&
                       g->y == 0 && g->height > 100;
            },
            5000));
        QVERIFY(holdsFor([&] { return activeWindow() == holderId; }, 300));

        // Into the card and out: there for half of the 2 s delay at least (a late leave only
        // hides it later), then gone.
        const Geometry g = *panel();
        pointerTo(onTheCard(g).x(), onTheCard(g).y());
        QTest::qWait(200);
        awayFromEverything();
        QVERIFY(holdsFor(panelShown, 1000));
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));

        // Out and back in time: it stays.
        QVERIFY(openPanel());
        pointerTo(onTheCard(g).x(), onTheCard(g).y());
        QTest::qWait(200);
        awayFromEverything();
        QTest::qWait(150);
        pointerTo(onTheCard(g).x(), onTheCard(g).y());
        QVERIFY(holdsFor(panelShown, 3000));

        // Pinned: leaving hides nothing, and the press did not take the keyboard either.
        clickAt(pinButton(g).x(), pinButton(g).y());
        QVERIFY(showsControl({kUnpin, {}, "panel"}));
        awayFromEverything();
        QVERIFY(holdsFor(panelShown, 3000));
        QCOMPARE(activeWindow(), holderId);

        // Unpinned again: the next leave hides it.
        clickAt(pinButton(g).x(), pinButton(g).y());
        QVERIFY(showsControl({kPin, {}, "panel"}));
        awayFromEverything();
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));

        QCOMPARE(program.stop(SIGTERM), 0);
        holder.kill();
        holder.waitForFinished();
    }

    // A first start (nothing stored at all) opens the panel once by itself: it says how it comes
    // back and how a request is added, adding is its main button and sending is off. It goes
    // when the pointer has been on it and left; the next start opens nothing.
    void aFirstStartOpensThePanelOnce() {
        Program program;
        program.setFirstStart(true);
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY2(waitFor(panelShown, 5000), qPrintable(program.output()));
        QVERIFY(showsControl({"Panel se otevře, kdykoli najedeš myší na čas", {}, "panel", true}));
        const QJsonObject add = describeControl({"Přidat požadavek", "push button", "panel", true});
        QVERIFY(add.value("states").toArray().contains("enabled"));
        const QJsonObject send = describeControl({"Odeslat čas", "push button", "panel"});
        QVERIFY2(!send.isEmpty() && !send.value("states").toArray().contains("enabled"),
                 qPrintable(QJsonDocument(send).toJson()));
        // It stays until the user has seen it: on the card and away again.
        QVERIFY(holdsFor(panelShown, 1000));
        const Geometry g = *panel();
        pointerTo(onTheCard(g).x(), onTheCard(g).y());
        QTest::qWait(200);
        awayFromEverything();
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));
        QCOMPARE(program.stop(SIGTERM), 0);

        // The state is stored now: the next start is no first start.
        QVERIFY(program.storageValue(store::kStateKey).has_value());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(holdsFor([] { return !panelShown(); }, 2000));
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    void buttonsReachTheWindowsTheyOpen() {
        Program program;
        program.setEnvironment("QT_LOGGING_RULES", kTraceEvents);
        program.setStorageValue(store::kStateKey, threeRequests());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return hotspot().has_value(); }, 5000));

        // Each button is pressed by its accessible name, as a screen reader or voice control
        // would, while the panel shows on hover.
        struct Press {
            const char* name;    // the button's accessible name in the panel
            const char* window;  // the window that answers the event
            const char* title;   // and the title of the dialog it then shows
            const char* event;
            bool partOfName = false;  // a row's button, whose name goes on with the number
        };
        const std::vector<Press> presses = {
            {"Odeslat čas", "send", "Odeslat čas", "open-send"},
            {"Přidat požadavek", "add", "Přidat požadavek", "open-add"},
            {"Hotovo T", "finish", "Dokončit požadavek", "open-finish", true},
        };
        // The pointer rests on the card while a button is pressed, as a user's would: left on the
        // hotspot, it would open the panel again as soon as it hides.
        const auto openAndRest = [] {
            const auto g = openPanel();
            if (g) pointerTo(onTheCard(*g).x(), onTheCard(*g).y());
            return g.has_value();
        };
        for (const Press& press : presses) {
            QVERIFY2(openAndRest(), press.name);
            QVERIFY2(::press({press.name, "push button", "panel", press.partOfName}), press.name);
            QVERIFY2(waitFor([] { return !panelShown(); }, 5000), press.name);
            // The dialog window hears the event (the trace) and shows itself.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return received(program, press.window, press.event) > 0 &&
                                    !windowsNamed(press.title, true).isEmpty();
                         },
                         10000),
                     qPrintable(QString("%1 → %2").arg(press.name, press.event)));
            QCOMPARE(received(program, press.window, press.event), 1);
        }

        // "⤢" shows the main window and closes the panel.
        QVERIFY(openAndRest());
        QVERIFY(::press({"Rozbalit aplikaci", "push button", "panel"}));
        QVERIFY2(waitFor(mainWindowShown, 5000), qPrintable(program.output()));
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    // "Hotovo" while pinned hides the panel but keeps the pin: shown again, it stays.
    void finishKeepsThePin() {
        Program program;
        program.setStorageValue(store::kStateKey, threeRequests());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return hotspot().has_value(); }, 5000));
        auto g = openPanel();
        QVERIFY(g);
        pointerTo(onTheCard(*g).x(), onTheCard(*g).y());
        QVERIFY(press({kPin, {}, "panel"}));
        QVERIFY(showsControl({kUnpin, {}, "panel"}));
        QVERIFY(press({"Hotovo T", "push button", "panel", true}));
        QVERIFY(waitFor([] { return !panelShown(); }, 5000));
        QVERIFY(openPanel());
        // Still pinned, as its button says; leaving it (50 ms hide delay) keeps it shown.
        QVERIFY(showsControl({kUnpin, {}, "panel"}));
        pointerTo(onTheCard(*g).x(), onTheCard(*g).y());
        QTest::qWait(200);
        awayFromEverything();
        QVERIFY(holdsFor(panelShown, 1000));
        QCOMPARE(program.stop(SIGTERM), 0);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("state");
        QTest::newRow("dark") << "dark"
                              << "three";
        QTest::newRow("light") << "light"
                               << "three";
        QTest::newRow("halted dark") << "dark"
                                     << "halted";
        QTest::newRow("halted light") << "light"
                                      << "halted";
    }
    void screenshots() {
        QFETCH(QString, theme);
        QFETCH(QString, state);
        Program program;
        program.setStorageValue(store::kStateKey, state == "three" ? threeRequests() : halted());
        // Registered for links, as an installed program is: no scheme banner in the picture.
        const auto [text, registered] = program.registerScheme();
        QVERIFY2(registered, text.c_str());
        // Held open while the pointer moves out of the picture.
        program.setStorageValue(
            "cs:settings",
            json({{"theme", theme.toStdString()}, {"panelHideDelayMs", 600000}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(waitFor([] { return hotspot().has_value(); }, 5000));
        auto g = openPanel();
        QVERIFY(g);
        awayFromEverything();  // no hover highlight in the picture
        QTest::qWait(600);
        const int scale = programScale();

        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        const QString name = state == "three" ? "panel-" + theme : "panel-halted-" + theme;
        const QString file = folder + "/" + name + ".png";
        QFile::remove(file);
        // The panel over a plain desktop, with a margin around the card.
        const int margin = 40 * scale;
        const QRect area(g->x - margin, 0, g->width + 2 * margin, g->height + margin);
        run("import", {"-window", "root", "-crop",
                       QString("%1x%2+%3+%4")
                           .arg(area.width())
                           .arg(area.height())
                           .arg(area.x())
                           .arg(area.y()),
                       "+repage", file});
        QImage shot(file);
        QVERIFY2(!shot.isNull(), qPrintable(file));
        // The card's own background inside it.
        const QColor solid = views::Theme::named(theme.toStdString()).surfaceSolid;
        QCOMPARE(shot.pixelColor(margin + 3 * scale, 8 * scale).name(), solid.name());
        QCOMPARE(program.stop(SIGTERM), 0);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestPanel.moc"
