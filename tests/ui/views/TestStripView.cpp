// The strip as the user sees it: the total, the pause marks, the requests with their dots and
// names, the theme, and the strip and hotspot windows placed at the edge and kept there.
#include <QtTest>

#include <QLabel>

#include "host/HostWindow.h"
#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using core::RequestStatus;
using core::TrackedRequest;
using nlohmann::json;

namespace {

// Builds a request from what a test cares about. held is in seconds. The id follows from tno, so
// two requests in one state need different numbers to count as different. The day entry is the
// same in each request, and the clocks expected below add up from held alone.
TrackedRequest request(const std::string& tno, const std::string& project, const std::string& desc,
                       std::optional<std::string> task, double held,
                       RequestStatus status = RequestStatus::Active) {
    TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = project;
    r.desc = desc;
    r.task = std::move(task);
    r.held = held;
    r.days = {{"2026-12-15", 1.0}};
    r.status = status;
    return r;
}

// The key under which anchorByDisplay stores an edge. It needs a running QGuiApplication, so it is
// called inside the tests and not from a static.
std::string primaryName() {
    return QGuiApplication::primaryScreen()->name().toStdString();
}

// The strip and hotspot windows of a real shell, with recording stand-ins for the two host
// commands that they use.
struct Desk {
    // Declared before the instances so that it is destroyed after them: they are built on bridges
    // that it hands out.
    testing::TestHost host;
    std::vector<std::unique_ptr<ui::UiInstance>> instances;
    // The answer to monitor_work_area. With all zeros the strip is expected to use the whole
    // display, which is also what expectedStrip() assumes when it is given no area.
    json workArea = json::array({0, 0, 0, 0});
    std::vector<json> workAreaCalls;
    int showPanelCalls = 0;

    explicit Desk(const json& settings = nullptr) {
        // Stored before any window starts, so the views find these settings on their first load.
        // With null settings nothing is stored and the defaults apply.
        if (!settings.is_null()) host.storage.values["cs:settings"] = settings.dump();
        auto& commands = host.shell.commands();
        // Both commands are registered before the views start, because the strip asks for the work
        // area while it places itself. The reply reads workArea at the moment of the call, so a
        // test that changes it sees an effect only when the strip asks again. The lambda keeps
        // this, so a Desk must stay where it was built.
        commands.add("monitor_work_area",
                     {{"x", host::ArgType::Int32}, {"y", host::ArgType::Int32}},
                     [this](const host::CommandArgs& args, host::Reply reply) {
                         // The braces make a JSON array [x, y]; the list would become an object
                         // only if its elements were pairs starting with a string.
                         workAreaCalls.push_back({args.int32("x"), args.int32("y")});
                         reply(host::CommandAnswer::success(workArea));
                     });
        commands.add("show_panel", {}, [this](const host::CommandArgs&, host::Reply reply) {
            ++showPanelCalls;
            reply(host::CommandAnswer::success());
        });
        host.shell.createWindows();
        // The order matters: strip() takes the first instance.
        for (const char* label : {"strip", "hotspot"}) {
            instances.push_back(std::make_unique<ui::UiInstance>(host.bridge(label)));
            instances.back()->start();
        }
        // Waiting runs the event loop until the view shows. A QVERIFY here would only leave the
        // constructor, and the test would go on with a half-built desk, so a failure ends the
        // whole run.
        if (!QTest::qWaitFor([this] { return view()->isVisible(); }))
            qFatal("the strip view never showed");
    }
    ui::UiInstance& strip() { return *instances[0]; }
    QWidget* view() { return strip().view(); }
    // Looks through all levels below the strip's view and gives null when no child has both the
    // name and the type T. content() relies on that null to tell that a label is not there.
    template <class T = QWidget>
    T* find(const char* name) {
        return view()->findChild<T*>(QString::fromLatin1(name));
    }
    QRect geometry(const char* label) { return host.shell.window(label)->frameGeometry(); }
    // Puts the state straight into the strip's store, with no tracker behind it. The hotspot's
    // instance is not told, so a change in its geometry has to come by way of the strip.
    void setState(std::vector<TrackedRequest> requests, bool paused = false) {
        core::TrackerState s;
        s.requests = std::move(requests);
        s.paused = paused;
        strip().store().setTrackerState(std::move(s), false, false);
    }
    // Where the strip belongs: centred on the screen's work area at the anchored edge.
    QRect expectedStrip(bool bottom = false, QRect area = {}) {
        if (area.isEmpty()) area = QGuiApplication::primaryScreen()->geometry();
        // The size comes from the laid-out row, not from the window, so comparing the two also
        // proves that the window fits its content.
        const QSize size = find("stripRow")->size();
        // Halves round up: on a 1920 px area a strip 301 px wide leaves 1619, half of it is 809.5,
        // and x becomes 810. Integer division would give 809 and fail by one pixel for odd
        // remainders.
        const int x =
            area.x() + static_cast<int>(std::floor((area.width() - size.width()) / 2.0 + 0.5));
        const int y = bottom ? area.y() + area.height() - size.height() : area.y();
        return QRect(QPoint(x, y), size);
    }
    // Over the time group with 4 px to spare on each side, at least 40 wide, 3 high.
    QRect expectedHotspot(bool bottom = false) {
        // Derived from where the strip is now, so tests wait for the strip to be in place before
        // they compare the hotspot.
        const QRect strip = geometry("strip");
        const QRect time = find("stripTime")->geometry();
        // QRect::bottom() is the last row inside the rectangle, y + height - 1. With a bottom of
        // 1079 the band starts at 1077 and covers 1077 to 1079, flush with the strip's edge.
        const int y = bottom ? strip.bottom() - 2 : strip.y();
        // A time 50 px wide gives a band of 58; one of 30 px would give 38 and is raised to 40.
        // The left edge stays 4 px before the time either way, so the extra width goes to the
        // right.
        return QRect(strip.x() + time.x() - 4, y, std::max(40, time.width() + 8), 3);
    }
};

struct ShownItem {
    QColor dot;
    QString text;  // empty when only the dot is shown
};

// Reads the items in child order, which the tests compare with the order of the requests. Items
// that are hidden are listed too.
std::vector<ShownItem> shownItems(Desk& desk) {
    std::vector<ShownItem> out;
    for (QWidget* item : desk.find("stripRequests")->findChildren<QWidget*>("stripItem")) {
        QWidget* dot = item->findChild<QWidget*>("stripDot");
        auto* text = item->findChild<QLabel*>("stripItemText");
        // The colour is taken from the painted dot, so the check covers the drawing and not just a
        // stored value. Pixel (2, 2) has to lie inside the dot.
        out.push_back({dot->grab().toImage().pixelColor(2, 2), text ? text->text() : QString()});
    }
    return out;
}

QColor textColor(QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

}  // namespace

// Each test builds its own Desk, so no settings, state or window positions carry over. Changes
// that travel between windows or wait for a layout are checked with the QTRY macros, which run the
// event loop until the value fits or time runs out.
class TestStripView : public QObject {
    Q_OBJECT
private slots:
    // No state is set: this is the strip just after its start. The pause marks show although
    // nothing was paused, because no request is active.
    void emptyStrip() {
        Desk desk;
        const auto& dark = views::Theme::dark();
        QCOMPARE(desk.find<QLabel>("stripClock")->text(), QString("0:00"));
        QVERIFY(desk.find("stripPauseBefore")->isVisible());
        QVERIFY(desk.find("stripPauseAfter")->isVisible());
        QCOMPARE(desk.find<QLabel>("stripPauseBefore")->text(), QString("❚❚"));
        QCOMPARE(desk.find<QLabel>("stripSeparator")->text(), QString("|"));
        auto* empty = desk.find<QLabel>("stripEmpty");
        QVERIFY(empty);
        QCOMPARE(empty->text(), QString("žádný aktivní požadavek"));
        QVERIFY(shownItems(desk).empty());
        QCOMPARE(textColor(desk.find("stripClock")), dark.accentInk);
        QCOMPARE(textColor(desk.find("stripPauseBefore")), dark.danger);
        QCOMPARE(textColor(desk.find("stripSeparator")), dark.border2);
        QCOMPARE(textColor(empty), dark.text3);
    }

    void content_data() {
        QTest::addColumn<std::vector<TrackedRequest>>("requests");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("fields");  // stripFields, JSON; empty: the default list
        QTest::addColumn<QString>("clock");
        QTest::addColumn<bool>("halted");
        QTest::addColumn<QStringList>("items");  // "colour:text"
        QTest::addColumn<bool>("emptyText");
        // The total is 1200 + 600 + 30 + 0 = 1830 s, shown as 30:30, so the paused T2 adds its
        // time but gets no item. T3 shows that names are trimmed and an absent task leaves no
        // separator; T4 has only blank names and keeps just its dot.
        const std::vector<TrackedRequest> mixed = {
            request("T1", "Kartex", "Import", "Review", 1200),
            request("T2", "Paused", "Row", "Task", 600, RequestStatus::Paused),
            request("T3", " Web ", "Login", std::nullopt, 30),
            request("T4", "", " ", "", 0),
        };
        // Colours follow the place in the whole list: the paused second row keeps its colour.
        const QStringList mixedItems = {
            QString::fromStdString(core::rowColor(0)) + ":Kartex | Import | Review",
            QString::fromStdString(core::rowColor(2)) + ":Web | Login",
            QString::fromStdString(core::rowColor(3)) + ":"};
        QTest::newRow("active and paused rows") << mixed << false << ""
                                                << "30:30" << false << mixedItems << false;
        // Pausing as a whole brings the pause marks but leaves the total and the names as they
        // were.
        QTest::newRow("paused while rows are active") << mixed << true << ""
                                                      << "30:30" << true << mixedItems << false;
        // The paused flag is false here: having no active row is enough to show the marks and the
        // empty text.
        QTest::newRow("only paused rows: their time counts, no names")
            << std::vector<TrackedRequest>{request("T2", "P", "R", "T", 600, RequestStatus::Paused)}
            << false << ""
            << "10:00" << true << QStringList{} << true;
        // The listed fields come first in their given order and project is switched off. The
        // description is not in the list, yet it still shows, after the listed ones.
        QTest::newRow("fields chosen and ordered")
            << std::vector<TrackedRequest>{request("T77", "Kartex", "Import", "Review", 3600)}
            << false << R"([{"field":"tno"},{"field":"task"},{"field":"project","show":false}])"
            << "1:00:00" << false
            << QStringList{QString::fromStdString(core::rowColor(0)) + ":T77 | Review | Import"}
            << false;
        // Two tabs in a row become one space, and an empty task is left out just like an absent
        // one.
        QTest::newRow("line breaks in names read as spaces")
            << std::vector<TrackedRequest>{request("T1", "A\nB", "C\t\tD", "", 5)} << false << ""
            << "0:05" << false
            << QStringList{QString::fromStdString(core::rowColor(0)) + ":A B | C D"} << false;
        // The fraction must not round up: 3599.4 s stays 59:59 and does not become 1:00:00.
        QTest::newRow("just under an hour")
            << std::vector<TrackedRequest>{request("T1", "A", "B", "C", 3599.4)} << false << ""
            << "59:59" << false
            << QStringList{QString::fromStdString(core::rowColor(0)) + ":A | B | C"} << false;
    }
    void content() {
        QFETCH(std::vector<TrackedRequest>, requests);
        QFETCH(bool, paused);
        QFETCH(QString, fields);
        QFETCH(QString, clock);
        QFETCH(bool, halted);
        QFETCH(QStringList, items);
        QFETCH(bool, emptyText);
        // Stays null when the row names no fields, so Desk stores nothing and the default list is
        // tested.
        json settings = nullptr;
        if (!fields.isEmpty()) settings = {{"stripFields", json::parse(fields.toStdString())}};
        Desk desk(settings);
        desk.setState(requests, paused);
        QCOMPARE(desk.find<QLabel>("stripClock")->text(), clock);
        QCOMPARE(desk.find("stripPauseBefore")->isVisible(), halted);
        QCOMPARE(desk.find("stripPauseAfter")->isVisible(), halted);
        QCOMPARE(desk.find("stripEmpty") != nullptr, emptyText);
        QStringList shown;
        // QColor::name() gives lower-case #rrggbb, and this is compared as text with what
        // core::rowColor returns.
        for (const auto& item : shownItems(desk)) shown << item.dot.name() + ":" + item.text;
        QCOMPARE(shown, items);
        for (auto* text : desk.find("stripRequests")->findChildren<QLabel*>("stripItemText"))
            QCOMPARE(textColor(text), views::Theme::dark().text2);
    }

    void themeSwitchesLiveOnSettingsFromAnotherWindow() {
        Desk desk;
        desk.setState({request("T1", "A", "B", "C", 10)});
        // A second settings client on another window's bridge plays the settings window. The
        // strip's own instance is never touched, so the new theme can reach it only through the
        // host.
        settings::SettingsSync other(desk.host.bridge("settings"));
        other.load();
        other.updateSettings({{"theme", "light"}});
        const auto& light = views::Theme::light();
        // Only the first colour is waited for. The rest are compared at once, which also requires
        // that the whole strip changes in the same step.
        QTRY_COMPARE(textColor(desk.find("stripClock")), light.accentInk);
        QCOMPARE(textColor(desk.find("stripSeparator")), light.border2);
        QCOMPARE(textColor(desk.find("stripItemText")), light.text2);
        QWidget* row = desk.find("stripRow");
        QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Without DrawWindowBackground nothing opaque is painted beneath the row, so the image
        // keeps the translucency of the surface and its alpha can be compared.
        row->render(&image, {}, {}, QWidget::DrawChildren);
        const QColor background = image.pixelColor(1, 1);
        QCOMPARE(background.alpha(), light.surface.alpha());
        // Premultiplied pixels lose a little precision when they are turned back into plain
        // colour, so red may be off by one.
        QVERIFY(qAbs(background.red() - 255) <= 1);
        other.updateSettings({{"theme", "dark"}});
        QTRY_COMPARE(textColor(desk.find("stripClock")), views::Theme::dark().accentInk);
    }

    void sizedToContentCentredAndFollowing() {
        Desk desk;
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        QTRY_COMPARE(desk.geometry("hotspot"), desk.expectedHotspot());
        const QRect empty = desk.geometry("strip");
        // The work area is asked for at the centre of the display.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The first call is the one made at start: [960, 540] on the 1920 x 1080 display.
        QCOMPARE(desk.workAreaCalls.front(), json({screen.width() / 2, screen.height() / 2}));

        // 3599 s in total, shown as 59:59: the widest time before the hours appear. The next state
        // adds one second and makes it 1:00:00.
        desk.setState({request("T1", "Kartex", "Import dat", "Review", 3599),
                       request("T2", "Web", "Přihlášení", "Oprava", 0)});
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        QVERIFY(desk.geometry("strip").width() > empty.width());
        QTRY_COMPARE(desk.geometry("hotspot"), desk.expectedHotspot());
        const QRect underAnHour = desk.geometry("hotspot");

        // Past one hour the time widens: the strip and the band over the time follow.
        desk.setState({request("T1", "Kartex", "Import dat", "Review", 3600),
                       request("T2", "Web", "Přihlášení", "Oprava", 0)});
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        QTRY_COMPARE(desk.geometry("hotspot"), desk.expectedHotspot());
        // The band has a least width of 40, so this holds only when the longer time, with its 8 px
        // to spare, goes beyond that.
        QVERIFY(desk.geometry("hotspot").width() > underAnHour.width());
    }

    void bottomOfTheWorkAreaAndFullWidth() {
        // The inner double braces make an object from display name to edge; single ones would make
        // an array of two strings.
        Desk desk(json{{"anchorByDisplay", {{primaryName(), "bottom"}}}});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip(true));
        QCOMPARE(desk.geometry("strip").bottom(), screen.bottom());
        QTRY_COMPARE(desk.geometry("hotspot"), desk.expectedHotspot(true));

        // A dock takes the bottom 40 px: the strip sits on it. The band spans the strip.
        desk.workArea = json::array({0, 0, screen.width(), screen.height() - 40});
        settings::SettingsSync other(desk.host.bridge("settings"));
        other.load();
        // Changing workArea moves nothing by itself. This update is the only event that the test
        // sends, so the strip has to ask for the area again when settings change. Its last row is
        // then 1039 instead of 1079.
        other.updateSettings({{"hotspotFullWidth", true}});
        const QRect area(0, 0, screen.width(), screen.height() - 40);
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip(true, area));
        const QRect strip = desk.geometry("strip");
        QTRY_COMPARE(desk.geometry("hotspot"),
                     QRect(strip.x(), strip.bottom() - 2, strip.width(), 3));
    }

    void placedAgainOnEachEvent_data() {
        QTest::addColumn<QString>("event");
        QTest::newRow("reset positions") << "cs:reset-positions";
        QTest::newRow("overlay reapply") << "cs:overlay-reapply";
        QTest::newRow("displays changed") << "cs:displays-changed";
    }
    void placedAgainOnEachEvent() {
        QFETCH(QString, event);
        // The preferred display is gone: the strip waits on the primary display.
        Desk desk(json{{"preferredDisplay", "HDMI-9"}});
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        const QRect placed = desk.geometry("strip");
        const QRect band = desk.geometry("hotspot");
        // A place where neither window belongs, so only a fresh placement can bring them back.
        desk.host.shell.window("strip")->move(3, 300);
        desk.host.shell.window("hotspot")->move(3, 300);
        // Sent from the main window's bridge, so the event has to reach the other windows through
        // the host.
        desk.host.bridge("main").emitEvent(event.toStdString(), {});
        QTRY_COMPARE(desk.geometry("strip"), placed);
        QTRY_COMPARE(desk.geometry("hotspot"), band);
    }

    // Four requests with long Czech descriptions on displays of several widths: the strip stays
    // within the work area less its margins, names are cut first, requests that still do not fit
    // are counted in "+N", and the hotspot stays over the time. The work area changes while the
    // strip shows, so the fitting also follows a narrower and a wider display.
    void longNamesFitTheDisplay_data() {
        QTest::addColumn<int>("areaWidth");
        QTest::addColumn<int>("shown");
        QTest::newRow("1,366 px") << 1366 << 4;
        QTest::newRow("1,920 px") << 1920 << 4;
        QTest::newRow("800 px") << 800 << 4;
        QTest::newRow("360 px: two left out") << 360 << 2;
        QTest::newRow("140 px: only the count") << 140 << 0;
    }
    void longNamesFitTheDisplay() {
        QFETCH(int, areaWidth);
        QFETCH(int, shown);
        Desk desk;
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        const QString longText = QString::fromUtf8(
            "Úprava importu objednávek z ERP do Kartexu včetně kontroly duplicit, převodu měn, "
            "zaokrouhlení cen a hlášení chyb týmům.");
        QCOMPARE(longText.size(), 120);
        std::vector<TrackedRequest> requests;
        for (int i = 0; i < 4; ++i) {
            // The index replaces the first character, so the names differ but all stay 120
            // characters long. The held times add up to 0 + 600 + 1200 + 1800 = 3600 s, which also
            // gives the time its wider form.
            requests.push_back(request("T" + std::to_string(100 + i), "",
                                       (QString::number(i) + longText.mid(1)).toStdString(),
                                       std::nullopt, 600.0 * i));
        }
        desk.setState(requests);
        const int height = QGuiApplication::primaryScreen()->geometry().height();
        // Centres the area on the 1920 px display: 360 px wide, it starts at 780. A start other
        // than 0 shows that the strip adds the area's own offset.
        const int x0 = (1920 - areaWidth) / 2;
        desk.workArea = json::array({x0, 0, areaWidth, height});
        desk.host.bridge("main").emitEvent("cs:overlay-reapply", {});
        const QRect area(x0, 0, areaWidth, height);
        // 16 px stay free on each side, so an area of 360 leaves at most 328. This is waited for
        // first because the strip still has its old width until the new area has been answered.
        QTRY_VERIFY(desk.geometry("strip").width() <= areaWidth - 2 * 16);
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip(false, area));
        QTRY_COMPARE(desk.geometry("hotspot"), desk.expectedHotspot());
        const QRect strip = desk.geometry("strip");
        // For the 360 px area, which spans 780 to 1139, the strip must lie within 796 to 1123.
        QVERIFY(strip.left() >= area.left() + 16 && strip.right() <= area.right() - 16);

        // Requests that do not fit keep their widgets and are only hidden, so there are four items
        // at each width and visibility tells which are shown.
        const auto items = desk.find("stripRequests")->findChildren<QWidget*>("stripItem");
        QCOMPARE(items.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[i]->isVisible(), i < shown);
            auto* text = items[i]->findChild<QLabel*>("stripItemText");
            // The whole names stay with the label for screen readers; what shows is cut.
            QCOMPARE(text->accessibleName(), QString::number(i) + longText.mid(1));
            if (i < shown) QVERIFY2(text->text().endsWith(QChar(0x2026)), qPrintable(text->text()));
        }
        auto* more = desk.find<QLabel>("stripMore");
        QCOMPARE(more->isVisible(), shown < 4);
        // At 360 px two of four are shown and the label reads +2; at 140 px none is and it reads
        // +4.
        if (shown < 4) QCOMPARE(more->text(), QStringLiteral("+%1").arg(4 - shown));

        // Back on the whole display with short names, nothing is cut or left out.
        desk.workArea = json::array({0, 0, 0, 0});
        // The area was reset just before, and the event below makes the strip ask for it. This
        // proves that cut names and the count do not stick once there is room again.
        desk.setState({request("T1", "Kartex", "Import dat", "Review", 60)});
        desk.host.bridge("main").emitEvent("cs:overlay-reapply", {});
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        QCOMPARE(desk.find<QLabel>("stripItemText")->text(),
                 QString("Kartex | Import dat | Review"));
        QVERIFY(!desk.find<QLabel>("stripMore")->isVisible());
    }

    void newAnchorFromTheSettingsWindowMovesTheStrip() {
        Desk desk;
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip());
        settings::SettingsSync other(desk.host.bridge("settings"));
        other.load();
        // No placement event is sent here, unlike in placedAgainOnEachEvent: the changed setting
        // alone must move both windows.
        other.updateSettings({{"anchorByDisplay", {{primaryName(), "bottom"}}}});
        QTRY_COMPARE(desk.geometry("strip"), desk.expectedStrip(true));
        QTRY_COMPARE(desk.geometry("hotspot"), desk.expectedHotspot(true));
    }
};

// One named 1920 x 1080 display, so that an edge can be chosen for it by name.
int main(int argc, char** argv) {
    // Lives until main returns, so the configuration file is there for as long as the application
    // runs.
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens":[{"name":"TEST-1","x":0,"y":0,"width":1920,"height":1080,)"
               R"("logicalDpi":96,"dpr":1}]})");
    // Closing flushes the text to disk before the platform plugin reads it.
    file.close();
    // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
    // before that; this is why main is written out instead of using QTEST_MAIN. A scale of 1 keeps
    // widget coordinates equal to image pixels, which the colour checks rely on.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    TestStripView test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestStripView.moc"
