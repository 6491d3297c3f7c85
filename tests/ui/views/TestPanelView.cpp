// The panel window: placed over the strip at the anchored edge and again when its card changes
// size or the overlays are re-placed; hidden after the pointer leaves, kept while it returns in
// time or while pinned; navigation that closes it; and the state it follows while hidden.
#include "TestPanelDesk.h"
#include "ui/views/widgets/TrackingControls.h"

#include <QAccessible>
#include <QCursor>
#include <QElapsedTimer>

#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using nlohmann::json;
using testing::PanelDesk;

namespace {

std::string primaryName() {
    return QGuiApplication::primaryScreen()->name().toStdString();
}

// Centred on the work area at the anchored edge, 560 wide, as tall as the card.
QRect expectedPanel(PanelDesk& desk, QRect area, bool bottom = false) {
    const QSize size = desk.card()->size();
    const int x =
        area.x() + static_cast<int>(std::floor((area.width() - size.width()) / 2.0 + 0.5));
    const int y = bottom ? area.y() + area.height() - size.height() : area.y();
    return QRect(QPoint(x, y), size);
}

// As the host opens the panel by keys: shown while another window has the keyboard (here the
// main window: the offscreen platform activates every window it shows), then lent it.
void openByKeys(PanelDesk& desk) {
    host::HostWindow* main = desk.host.shell.window("main");
    desk.show();
    main->showWindow();
    main->focusWindow();
    QTRY_VERIFY(main->isActiveWindow());
    QVERIFY(!desk.view()->keyboardHeld());
    desk.window()->takeKeyboard();
    QTRY_VERIFY(desk.view()->keyboardHeld());
}

}  // namespace

class TestPanelView : public QObject {
    Q_OBJECT
private slots:
    void placedOverTheStripAndFollowingTheCard_data() {
        QTest::addColumn<bool>("bottom");
        QTest::newRow("top edge") << false;
        QTest::newRow("bottom edge") << true;
    }
    void placedOverTheStripAndFollowingTheCard() {
        QFETCH(bool, bottom);
        json settings = nullptr;
        if (bottom) settings = {{"anchorByDisplay", {{primaryName(), "bottom"}}}};
        PanelDesk desk({settings, false, false});
        // A dock takes 100 px on the left and 40 at the bottom.
        desk.workArea = json::array({100, 0, 1820, 1040});
        const QRect area(100, 0, 1820, 1040);
        desk.setState(testing::threeRequests());
        desk.show();
        QTRY_COMPARE(desk.window()->frameGeometry(), expectedPanel(desk, area, bottom));
        QCOMPARE(desk.window()->width(), views::PanelCard::kWidth);
        const int height = desk.window()->height();

        // Nothing active: the snooze row appears, the card grows and the window follows.
        desk.setState(testing::panelState({}, true));
        QTRY_VERIFY(desk.window()->height() != height);
        QTRY_COMPARE(desk.window()->frameGeometry(), expectedPanel(desk, area, bottom));
        QCOMPARE(desk.window()->height(), desk.card()->height());
    }

    void placedAgainOnEachEvent_data() {
        QTest::addColumn<QString>("event");
        QTest::newRow("reset positions") << "cs:reset-positions";
        QTest::newRow("overlay reapply") << "cs:overlay-reapply";
        QTest::newRow("displays changed") << "cs:displays-changed";
    }
    void placedAgainOnEachEvent() {
        QFETCH(QString, event);
        PanelDesk desk;
        desk.show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE(desk.window()->frameGeometry(), expectedPanel(desk, screen));
        desk.window()->move(3, 300);
        desk.host.bridge("main").emitEvent(event.toStdString(), {});
        QTRY_COMPARE(desk.window()->frameGeometry(), expectedPanel(desk, screen));
    }

    // How leaving, returning and the pin decide whether the panel hides.
    void hideTiming_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("steps");  // l: leave, e: enter, p: toggle pin, wN: wait N ms
        QTest::addColumn<int>("hides");
        QTest::newRow("leaving hides after the delay") << 150 << "l w400" << 1;
        QTest::newRow("returning in time keeps it") << 600 << "l w100 e w800" << 0;
        QTest::newRow("returning late is too late") << 100 << "l w300 e w200" << 1;
        QTest::newRow("leaving twice: one hide") << 400 << "l w50 l w700" << 1;
        QTest::newRow("delay 0 hides at the next turn") << 0 << "l w20" << 1;
        QTest::newRow("pinned: leaving never hides") << 50 << "p l w300 e l w300" << 0;
        QTest::newRow("pinning cancels a pending hide") << 500 << "l w50 p w700" << 0;
        QTest::newRow("unpinning hides nothing by itself") << 50 << "p l w100 p w300" << 0;
        QTest::newRow("after unpinning, the next leave hides") << 50 << "p l p w200 e l w300" << 1;
    }
    void hideTiming() {
        QFETCH(int, delayMs);
        QFETCH(QString, steps);
        QFETCH(int, hides);
        PanelDesk desk({json{{"panelHideDelayMs", delayMs}}, false, false});
        desk.show();
        desk.enter();
        for (const QString& step : steps.split(' ')) {
            if (step == "l") desk.leave();
            if (step == "e") desk.enter();
            if (step == "p") desk.view()->togglePin();
            if (step.startsWith('w')) QTest::qWait(step.mid(1).toInt());
            // A hidden panel would be shown again by the hotspot: keep it up for the next step.
            if (desk.window()->isHidden()) desk.show();
        }
        QCOMPARE(desk.count("hide_panel"), hides);
    }

    // Opened from the hotspot, the panel also goes when the pointer leaves the hotspot without
    // ever crossing the card (the hotspot beside the card, a pointer that jumps away); it stays
    // while the pointer rests on the hotspot or is on the card. Opened with the pointer elsewhere
    // (from the keyboard), only the card's leave hides it.
    void hidesWhenThePointerNeverReachesTheCard_data() {
        QTest::addColumn<QString>("pointer");  // where it rests when the panel appears
        QTest::addColumn<int>("hidesAfterMoving");
        QTest::newRow("on the hotspot, then away") << "hotspot" << 1;
        QTest::newRow("on the card, then away") << "card" << 1;
        QTest::newRow("elsewhere: opened from the keyboard") << "elsewhere" << 0;
    }
    void hidesWhenThePointerNeverReachesTheCard() {
        QFETCH(QString, pointer);
        QFETCH(int, hidesAfterMoving);
        PanelDesk desk({json{{"panelHideDelayMs", 100}}, false, false});
        host::HostWindow* hotspot = desk.host.shell.window("hotspot");
        // Beside the card, as over the time of a strip wider than the card; the strip out of the
        // way, so that the window under the pointer there is the hotspot's.
        hotspot->move(0, 0);
        desk.host.shell.window("strip")->move(0, 600);
        const QPoint onHotspot = hotspot->geometry().topLeft() + QPoint(10, 1);
        const QPoint elsewhere =
            QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5);
        // Where the hand is when the panel appears; the card's place is known once it is shown.
        // From elsewhere, so that the pointer moves and the window under it hears it enter.
        QCursor::setPos(elsewhere - QPoint(20, 20));
        QTest::qWait(20);
        QCursor::setPos(pointer == "elsewhere" ? elsewhere : onHotspot);
        QTest::qWait(50);
        desk.show();
        QTRY_VERIFY(desk.window()->x() >= hotspot->width());
        if (pointer == "card") QCursor::setPos(desk.window()->geometry().center());
        QTest::qWait(600);
        QCOMPARE(desk.count("hide_panel"), 0);
        // Away to elsewhere; from the card with its leave, from the hotspot without any.
        QCursor::setPos(elsewhere);
        if (pointer == "card") desk.leave();
        if (hidesAfterMoving)
            QTRY_COMPARE_WITH_TIMEOUT(desk.count("hide_panel"), 1, 2000);
        else {
            QTest::qWait(600);
            QCOMPARE(desk.count("hide_panel"), 0);
        }
    }

    // The hotspot lies under the card (the strip no wider than it): the panel appears under the
    // resting pointer, and the card may hear no enter until the pointer moves (Xwayland under
    // Mutter). It stays while the pointer rests, and goes once the pointer leaves the band
    // without ever having entered the card; reaching the card keeps it.
    void bandUnderTheCard_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("hides");
        QTest::newRow("away") << "away" << 1;
        QTest::newRow("onto the card") << "card" << 0;
    }
    void bandUnderTheCard() {
        QFETCH(QString, then);
        QFETCH(int, hides);
        PanelDesk desk({json{{"panelHideDelayMs", 50}}, false, false});
        host::HostWindow* hotspot = desk.host.shell.window("hotspot");
        desk.host.shell.window("strip")->move(0, 600);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        hotspot->move(screen.center().x() - hotspot->width() / 2, 0);
        const QPoint elsewhere = screen.bottomRight() - QPoint(5, 5);
        QCursor::setPos(elsewhere);
        QTest::qWait(20);
        QCursor::setPos(hotspot->geometry().topLeft() + QPoint(10, 1));
        QTRY_VERIFY(hotspot->underMouse());
        desk.show();
        QTRY_VERIFY(desk.window()->geometry().contains(hotspot->geometry()));
        QTest::qWait(600);
        QCOMPARE(desk.count("hide_panel"), 0);
        QCursor::setPos(then == "away" ? elsewhere : desk.window()->geometry().center());
        if (hides)
            QTRY_COMPARE_WITH_TIMEOUT(desk.count("hide_panel"), 1, 2000);
        else {
            QTest::qWait(600);
            QCOMPARE(desk.count("hide_panel"), 0);
        }
        QCursor::setPos(elsewhere);
    }

    // Under Xwayland the pointer's coordinates stay where it left the last X window when it goes
    // over a Wayland window: read alone, they would keep the panel open for good. The band is
    // told that the pointer left it all the same (done here as the window system does it).
    void goesWhenThePointerLeavesForAWaylandWindow() {
        PanelDesk desk({json{{"panelHideDelayMs", 50}}, false, false});
        host::HostWindow* hotspot = desk.host.shell.window("hotspot");
        hotspot->move(0, 0);
        desk.host.shell.window("strip")->move(0, 600);
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        QTest::qWait(20);
        QCursor::setPos(QPoint(10, 1));
        QTRY_VERIFY(hotspot->underMouse());
        desk.show();
        QTRY_VERIFY(desk.window()->x() >= hotspot->width());
        QTest::qWait(600);
        QCOMPARE(desk.count("hide_panel"), 0);
        hotspot->setAttribute(Qt::WA_UnderMouse, false);
        QTRY_COMPARE_WITH_TIMEOUT(desk.count("hide_panel"), 1, 2000);
        // The tests after this one find the pointer away from the overlays.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5));
    }

    // The delay is measured from the leave, not from an earlier one.
    void hideDelayIsHonoured() {
        PanelDesk desk({json{{"panelHideDelayMs", 400}}, false, false});
        desk.show();
        desk.enter();
        QElapsedTimer since;
        since.start();
        desk.leave();
        QTRY_COMPARE_WITH_TIMEOUT(desk.count("hide_panel"), 1, 3000);
        QVERIFY2(since.elapsed() >= 390, qPrintable(QString::number(since.elapsed())));
        QVERIFY(desk.window()->isHidden());
        QVERIFY(!desk.view()->pinned());
    }

    // The three navigation buttons emit or command, then close: unpinned and hidden. "Hotovo"
    // hides but leaves the pin.
    void navigation_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("event");    // emitted, or empty
        QTest::addColumn<QString>("command");  // sent before hide_panel, or empty
        QTest::addColumn<bool>("pinnedAfter");
        QTest::newRow("Odeslat čas") << "panelSend"
                                     << "open-send"
                                     << "" << false;
        QTest::newRow("+") << "panelAdd"
                           << "open-add"
                           << "" << false;
        QTest::newRow("⤢") << "panelExpand"
                           << ""
                           << "show_main" << false;
        QTest::newRow("Hotovo") << "rowFinish"
                                << "open-finish"
                                << "" << true;
    }
    void navigation() {
        QFETCH(QString, button);
        QFETCH(QString, event);
        QFETCH(QString, command);
        QFETCH(bool, pinnedAfter);
        PanelDesk desk;
        desk.setState(testing::threeRequests());
        desk.show();
        desk.view()->togglePin();
        QVERIFY(desk.find<QAbstractButton>("pinButton")->isChecked());
        // The second row's "Hotovo" for "Hotovo".
        if (button == "rowFinish")
            QTest::mouseClick(desk.all<QPushButton>("rowFinish").at(1), Qt::LeftButton);
        else
            desk.click(button);
        QTRY_COMPARE(desk.count("hide_panel"), 1);
        QVERIFY(desk.window()->isHidden());
        if (!command.isEmpty()) {
            QVERIFY(desk.commands.contains(command));
            QVERIFY(desk.commands.indexOf(command) < desk.commands.indexOf("hide_panel"));
        }
        if (!event.isEmpty()) {
            QTRY_COMPARE(desk.events(event.toStdString()).size(), size_t(1));
            const json payload = desk.events(event.toStdString()).front();
            if (event == "open-finish")
                QCOMPARE(payload, json({{"id", "id-T48377"}}));
            else
                QVERIFY(payload.is_null());
        }
        QCOMPARE(desk.view()->pinned(), pinnedAfter);
        QCOMPARE(desk.find<QAbstractButton>("pinButton")->isChecked(), pinnedAfter);
        // Only what was asked for went out.
        QCOMPARE(desk.host.count("open-send") + desk.host.count("open-add") +
                     desk.host.count("open-finish"),
                 event.isEmpty() ? 0 : 1);
        QCOMPARE(desk.count("show_main"), command == "show_main" ? 1 : 0);
    }

    void pinButtonTogglesThePin() {
        PanelDesk desk({json{{"panelHideDelayMs", 30}}, false, false});
        desk.show();
        auto* pin = desk.find<QAbstractButton>("pinButton");
        QCOMPARE(pin->toolTip(), QString("Přišpendlit — panel zůstane otevřený"));
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(desk.view()->pinned());
        QVERIFY(pin->isChecked());
        QCOMPARE(pin->toolTip(), QString("Odepnout — panel se zase skryje po odjetí myší"));
        // In the corner, 4 px from the top and the right, above everything else.
        QCOMPARE(pin->geometry(), QRect(views::PanelCard::kWidth - 4 - 18, 4, 18, 18));
        QCOMPARE(desk.card()->childAt(pin->geometry().center()), pin);
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(!desk.view()->pinned());
        QVERIFY(!pin->isChecked());
    }

    // The hidden panel follows the owner's broadcasts, so the next show is immediate.
    void followsTheStateWhileHidden() {
        PanelDesk desk({nullptr, false, true});
        QVERIFY(desk.window()->isHidden());
        QTRY_VERIFY(desk.owner().store().started());
        desk.owner().store().setTrackerState(testing::threeRequests(), false, true);
        QTRY_COMPARE(desk.all<QWidget>("panelRow").size(), 3);
        QCOMPARE(desk.text("panelTotal"), QString("2:47:13"));
        // The owner's clock ticks: the hidden panel receives the time, and shows it the moment
        // the window is shown.
        const auto total = [&] { return core::unloggedTotal(desk.panel().store().currentState()); };
        desk.host.clock.advanceMs(1000);
        QTRY_VERIFY_WITH_TIMEOUT(total() > 10033, 3000);
        QVERIFY(desk.window()->isHidden());
        desk.window()->showWindow();
        QCOMPARE(desk.text("panelTotal"), QString::fromStdString(core::formatClock(total())));
        desk.window()->hideWindow();

        // The panel's own actions reach the owner: pausing the first row.
        QTest::mouseClick(desk.all<QPushButton>("rowPause").at(0), Qt::LeftButton);
        QTRY_VERIFY(
            desk.all<QWidget>("panelRow").at(0)->findChild<QWidget*>("rowPause")->isHidden());
    }

    void statusDotPulsesOnlyWhileThePanelIsShown() {
        PanelDesk desk;
        desk.setState(testing::threeRequests());
        auto* dot = desk.find<views::StatusDot>("statusDot");
        QVERIFY(dot->pulsing());
        // Tracking runs, but nobody sees the hidden panel: nothing steps.
        QVERIFY(!dot->pulse().isRunning());
        desk.show();
        QVERIFY(dot->pulse().isRunning());
        desk.window()->hideWindow();
        QVERIFY(!dot->pulse().isRunning());
        desk.show();
        QVERIFY(dot->pulse().isRunning());
        // Halted, the dot stands still even in a shown panel.
        core::TrackerState halted = testing::threeRequests();
        halted.paused = true;
        desk.setState(std::move(halted));
        QVERIFY(!dot->pulsing());
        QVERIFY(!dot->pulse().isRunning());
    }

    // Opened by keys (the host lends the window the keyboard): the focus starts on the pin in the
    // top corner and Tab walks the card top to bottom, each row left to right, rows added later
    // in their place; the pointer leaving does not close it, Escape does and leaves the pin.
    void byKeys() {
        PanelDesk desk({json{{"panelHideDelayMs", 0}}, false, false});
        desk.setState(testing::threeRequests());
        openByKeys(desk);
        QWidget* pin = desk.find("pinButton");
        QTRY_COMPARE(QApplication::focusWidget(), pin);

        // A request that arrives while the panel is open gets its row in Tab's walk too.
        core::TrackerState three = testing::threeRequests();
        desk.setState(
            testing::panelState({three.requests[0], three.requests[1], three.requests[2],
                                 testing::panelRequest("T40001", "Kartex", "Nový", "Úkol", 60)}));
        QTRY_COMPARE(desk.all<QWidget>("panelRow").size(), 4);
        QStringList walk;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus == pin) break;
            // What a screen reader reads: the accessible name, else the button's text.
            walk << QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
        }
        const QStringList rows = {"Otevřít T48213 v Kartexu",
                                  "Pozastavit T48213",
                                  "Hotovo T48213",
                                  "Otevřít T48377 v Kartexu",
                                  "Spustit T48377",
                                  "Spustit jen T48377",
                                  "Hotovo T48377",
                                  "Otevřít T47990 v Kartexu",
                                  "Pozastavit T47990",
                                  "Hotovo T47990",
                                  "Otevřít T40001 v Kartexu",
                                  "Pozastavit T40001",
                                  "Hotovo T40001"};
        QVERIFY2(walk.mid(0, rows.size()) == rows, qPrintable(walk.join(", ")));
        QCOMPARE(walk.mid(rows.size()),
                 QStringList({"Pauza", "Přidat požadavek", "Odeslat čas", "Rozbalit aplikaci"}));

        desk.leave();
        QTest::qWait(50);
        QCOMPARE(desk.count("hide_panel"), 0);
        desk.view()->togglePin();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(desk.count("hide_panel"), 1);
        QVERIFY(desk.window()->isHidden());
        QVERIFY(desk.view()->pinned());
    }

    // The keyboard going to another window closes the panel that held it, unless it is pinned;
    // a panel shown by hover holds no keyboard even where the platform activates it.
    void losingTheKeyboardClosesIt_data() {
        QTest::addColumn<bool>("pinned");
        QTest::newRow("unpinned") << false;
        QTest::newRow("pinned") << true;
    }
    void losingTheKeyboardClosesIt() {
        QFETCH(bool, pinned);
        PanelDesk desk;
        desk.show();
        // Shown by hover and active all the same: no keyboard is held.
        QTRY_VERIFY(desk.window()->isActiveWindow());
        QVERIFY(!desk.view()->keyboardHeld());
        if (pinned) desk.view()->togglePin();
        openByKeys(desk);
        host::HostWindow* main = desk.host.shell.window("main");
        main->focusWindow();
        QTRY_VERIFY(!desk.view()->keyboardHeld());
        QCOMPARE(desk.count("hide_panel"), pinned ? 0 : 1);
    }

    void slidesDownWhenShown() {
        PanelDesk desk;
        desk.show();
        // Starts 10 px up and transparent, ends in place.
        QVERIFY(desk.card()->graphicsEffect());
        QTRY_COMPARE(desk.card()->pos(), QPoint(0, 0));
        QTRY_VERIFY(!desk.card()->graphicsEffect());
    }
};

// One named 1920 x 1080 display.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens":[{"name":"TEST-1","x":0,"y":0,"width":1920,"height":1080,)"
               R"("logicalDpi":96,"dpr":1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    TestPanelView test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestPanelView.moc"
