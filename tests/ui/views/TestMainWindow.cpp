// The main window as the user sees it: header, summary, pause banner, sections, the "⋮" menu with
// its toast, the overlays' order, and updates that keep the widgets in place.
#include <QtTest>

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include "support/SliderHandle.h"
#include "BuildConfig.h"
#include "TestMainWindowDesk.h"
#include "support/FakeTray.h"
#include "support/RequestBuilder.h"
#include "support/ScreenshotFolder.h"
#include "ui/core/DateKeys.h"
#include "ui/views/main/MainWindowView.h"
#include "ui/views/main/RequestRow.h"
#include "ui/views/widgets/DialogFrame.h"

using namespace stintbar;
using core::RequestStatus;
using testing::MainDesk;
using testing::mainEntry;
using testing::mainRequest;
using views::MainWindowView;

namespace {

// Gives the desk's view its real type. The cast yields null for another type, and the tests use
// the result without checking it.
MainWindowView* mainView(MainDesk& desk) {
    return qobject_cast<MainWindowView*>(desk.view());
}

}  // namespace

// Each test creates a MainDesk of its own, so the tests do not depend on their order. Input goes
// in as a state or as clicks on widgets found by object name. Results are read from three places:
// the widgets, the owner's state (desk.settles waits for a condition on it) and the host, where
// commands and events are kept apart. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // A new desk without requests counts as paused, so the pause banner is there. The status chip
    // names the more basic reason, that no request is active, instead of saying paused.
    void emptyTracker() {
        MainDesk desk;
        QCOMPARE(desk.text("headerCounts"), QString("0 aktivních · 0 pozastavených"));
        QCOMPARE(desk.text("headerVersion"), QString("v") + QString::fromLatin1(build::kVersion));
        QCOMPARE(desk.text("unloggedTotal"), QString("0:00"));
        QCOMPARE(desk.text("statusChip"), QString("Žádný aktivní požadavek"));
        QVERIFY(desk.shown("noActive"));
        QCOMPARE(desk.text("noActive"), QString("Žádné aktivní požadavky."));
        QVERIFY(!desk.shown("pausedHead"));
        QVERIFY(desk.shown("historyEmpty"));
        QCOMPARE(desk.text("historyEmpty"), QString("Zatím žádná historie."));
        QVERIFY(desk.shown("pauseBanner"));
        // Texts and spoken names are collected in the same pass, so first() and last() of both
        // lists belong to the same button.
        QStringList snoozes, spoken;
        for (auto* b : desk.all<QPushButton>("snoozeButton")) {
            snoozes << b->text();
            spoken << b->accessibleName();
        }
        QCOMPARE(snoozes, QStringList({"5m", "10m", "20m", "30m", "60m"}));
        // "5m" would be read "pět em".
        QCOMPARE(spoken.first(), QString("Odložit upozornění o 5 minut"));
        QCOMPARE(spoken.last(), QString("Odložit upozornění o 60 minut"));
        auto* pause = desk.find<QPushButton>("pauseButton");
        QCOMPARE(pause->text(), QString("Pokračovat"));
        // The button offers to continue, but with no active request there is nothing to continue,
        // so it must not be clickable.
        QVERIFY(!pause->isEnabled());
        // Read from the shell's window and not from the view, which proves the title reached the
        // host. No user is known yet, so it ends after the version.
        QCOMPARE(
            QString::fromStdString(desk.host.shell.window("main")->windowTitle().toStdString()),
            QString("Stintbar ") + QString::fromLatin1(build::kVersion));
    }

    // The unlogged total covers active and paused requests: 600 + 1200 + 1800 = 3600 s, shown as
    // 1:00:00. The historical request adds neither to the total nor to the counts in the header.
    void sections() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 1200, RequestStatus::Paused),
                          mainRequest("T3", 1800),
                          mainRequest("T4", 0, RequestStatus::Historical)});
        QCOMPARE(desk.text("headerCounts"), QString("2 aktivní · 1 pozastavený"));
        QCOMPARE(desk.text("unloggedTotal"), QString("1:00:00"));
        QCOMPARE(desk.text("statusChip"), QString("Loguje se"));
        QVERIFY(!desk.shown("pauseBanner"));
        QVERIFY(!desk.shown("noActive"));
        QVERIFY(desk.shown("pausedHead"));
        // Active rows first in list order, then the paused ones; the stored historical row
        // shows nowhere.
        QStringList order;
        QWidget* body = desk.find("mainBodyContent");
        // Collects the rows of both sections. A row for the historical request would turn up here
        // as a fourth id and fail the comparison below.
        QList<QWidget*> rows = desk.all("requestRow");
        // Sorted by height on the screen, because the order in which child widgets are found need
        // not be the order the user sees. Mapping to the common body makes rows with different
        // parents comparable.
        std::sort(rows.begin(), rows.end(), [body](QWidget* a, QWidget* b) {
            return a->mapTo(body, QPoint()).y() < b->mapTo(body, QPoint()).y();
        });
        for (QWidget* r : rows) order << r->property("requestId").toString();
        QCOMPARE(order, QStringList({"id-T1", "id-T3", "id-T2"}));
        QVERIFY(desk.find("pausedHead")->mapTo(body, QPoint()).y() >
                desk.row("T3")->mapTo(body, QPoint()).y());
        // Shares are whole per cents of the total including paused time: 600 of 3600 s is 16.7 %,
        // shown as 17%, and 1200 of 3600 s is 33.3 %, shown as 33%.
        QCOMPARE(desk.inRow<QLabel>("T1", "shareText")->text(), QString("17%"));
        QCOMPARE(desk.inRow<QLabel>("T2", "shareText")->text(), QString("33%"));
        QCOMPARE(desk.inRow<QLabel>("T3", "rowHeld")->text(), QString("30:00"));
        // A row offers just the change that makes sense for its status: pausing when active,
        // resuming when paused.
        QVERIFY(desk.rowShows("T1", "rowPause"));
        QVERIFY(!desk.rowShows("T1", "rowResume"));
        QVERIFY(desk.rowShows("T2", "rowResume"));
        QVERIFY(!desk.rowShows("T2", "rowPause"));
        // Paused: the banner, the chip in the danger colour.
        desk.setRequests({mainRequest("T1", 600)}, {}, true);
        QVERIFY(desk.shown("pauseBanner"));
        QCOMPARE(desk.text("pauseLabel"), QString("Pozastaveno"));
        // With an active request present the chip does say paused, unlike in the empty tracker.
        QCOMPARE(desk.text("statusChip"), QString("Pozastaveno"));
    }

    void snoozeCountdown() {
        MainDesk desk;
        core::TrackerState s;
        s.paused = true;
        // The end of the snooze is a point in time in milliseconds. 61 000 ms from the desk's
        // fixed time leaves 61 s, shown as 1:01.
        s.snoozeUntil = static_cast<double>(testing::kTestNowMs + 61'000);
        desk.setState(s);
        QVERIFY(desk.shown("snoozeInfo"));
        QCOMPARE(desk.text("snoozeCountdown"), QString("1:01"));
        QPushButton* five = desk.all<QPushButton>("snoozeButton").first();
        desk.click(five);
        QVERIFY(desk.settles([](const core::TrackerState& st) {
            // The new snooze counts from now and replaces the old one: 5 minutes give 5:00, where
            // adding to the 61 s left would give 6:01. Exact equality works because the test clock
            // stands still and whole milliseconds of this size fit a double exactly.
            return st.snoozeUntil == testing::kTestNowMs + 5 * 60'000;
        }));
        QCOMPARE(desk.text("snoozeCountdown"), QString("5:00"));
    }

    // The steps build on each other. Pausing T1 leaves both requests paused, the main split button
    // makes T1 active again, and the solo button of T2 then has something to pause.
    void rowButtonsSendTheirActions() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 600, RequestStatus::Paused)});
        desk.click(desk.inRow<QPushButton>("T1", "rowPause"));
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.requests[0].status == RequestStatus::Paused;
        }));
        desk.click(desk.inRow<QPushButton>("T1", "splitMain"));
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.requests[0].status == RequestStatus::Active;
        }));
        desk.click(desk.inRow<QPushButton>("T2", "splitSolo"));
        // Both conditions are needed: solo activates its own request and pauses the other one in
        // the same go. Checking T2 alone would not tell it from an ordinary resume.
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.requests[0].status == RequestStatus::Paused &&
                   s.requests[1].status == RequestStatus::Active;
        }));
        // The add button asks the add window to open.
        desk.click(desk.find<QPushButton>("addButton"));
        QTRY_COMPARE(desk.host.count("open-add"), 1);
    }

    void shareSliderKeepsTheOthersInProportion() {
        // The three requests hold 3600 s. Raising T1 from 600 s to half of that, 1800 s, leaves
        // 1800 s for the others, which held 3000 s, so both shrink by 0.6: T2 from 1200 to 720 s
        // and T3 from 1800 to 1080 s. The paused T3 takes part like the active one.
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 1200),
                          mainRequest("T3", 1800, RequestStatus::Paused)});
        auto* slider = desk.inRow<QSlider>("T1", "shareSlider");
        QVERIFY(testing::handleDrawnWhole(slider));
        QCOMPARE(slider->value(), 17);
        slider->setValue(50);  // as a drag or the keyboard would
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            // The held times are floating-point results of a division, so a small tolerance takes
            // the place of equality.
            return std::abs(s.requests[0].held - 1800) < 1e-6;
        }));
        const auto& r = desk.state().requests;
        QCOMPARE(r[1].held + r[2].held, 1800.0);
        QCOMPARE(r[2].held / r[1].held, 1.5);  // 1200 : 1800 as before
        // Moving a share only redistributes time; the total has to stay at 3600 s.
        QCOMPARE(desk.text("unloggedTotal"), QString("1:00:00"));
        QCOMPARE(desk.inRow<QLabel>("T1", "shareText")->text(), QString("50%"));
    }

    // The badge shows the number of days a request is spread over and is left out for one day.
    // Twelve days check that a number with two digits is shown in full.
    void dayBadge_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("badge");  // empty: none
        QTest::newRow("one day") << 1 << "";
        QTest::newRow("two days") << 2 << "2";
        QTest::newRow("twelve days") << 12 << "12";
    }
    void dayBadge() {
        QFETCH(int, days);
        QFETCH(QString, badge);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600, RequestStatus::Active, days)});
        auto* label = desk.inRow<QLabel>("T1", "dayBadge");
        // isVisibleTo asks whether the label would show if the row did, so the answer does not
        // depend on the row itself being on the screen.
        QCOMPARE(label->isVisibleTo(desk.row("T1")), !badge.isEmpty());
        if (badge.isEmpty()) return;
        QCOMPARE(label->text(), badge);
        // On the calendar button's top right corner, partly outside it.
        const QRect button = desk.inRow("T1", "calendarButton")->geometry();
        // Both geometries are relative to the parent widget, so the comparison holds only while
        // the badge and the calendar button share one.
        QVERIFY(label->geometry().right() > button.right());
        QVERIFY(label->geometry().top() < button.top());
        // Just a lower bound: the badge must not shrink around a single digit, but two digits may
        // make it wider.
        QVERIFY(label->width() >= 14 && label->height() >= 14);
    }

    // The second column has two meanings, told apart by its prefix: "cs:" marks an event sent
    // through the host, anything else is the name of a host command.
    void menuItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("command");  // the host command, or the event for refresh
        QTest::newRow("names") << "menuRefresh"
                               << "cs:refresh-names";
        QTest::newRow("settings") << "menuSettings"
                                  << "show_settings";
        QTest::newRow("panel by keyboard") << "menuOpenPanel"
                                           << "focus_panel";
        QTest::newRow("log") << "menuLog"
                             << "open_log";
        QTest::newRow("quit") << "menuQuit"
                              << "quit_app";
    }
    void menuItems() {
        QFETCH(QString, item);
        QFETCH(QString, command);
        MainDesk desk;
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.shown("headerMenu"));
        // The menu hangs right-aligned under the header's right group.
        QWidget* box = desk.find("headerMenu");
        QWidget* right = desk.find("headerRight");
        // Right edges are compared, each mapped into the view, because the menu and the header
        // group sit in different parents.
        QCOMPARE(box->mapTo(desk.view(), QPoint(box->width(), 0)).x(),
                 right->mapTo(desk.view(), QPoint(right->width(), 0)).x());
        QVERIFY(box->width() >= 184);
        desk.click(desk.find<QPushButton>(item));
        QTRY_VERIFY(!desk.find("headerMenu"));  // every item closes the menu
        if (command.startsWith("cs:")) {
            QTRY_COMPARE(desk.host.count(command.toStdString()), 1);
            // The event's payload tells a refresh the user asked for from other ones, so the scope
            // is checked along with the name.
            QCOMPARE(desk.host.events.back().second.json()["scope"], "manual");
        } else {
            // The whole list is compared, so an item that also sent a second command would fail.
            QTRY_COMPARE(desk.commands, std::vector<std::string>{command.toStdString()});
        }
    }

    // Without a tray the menu offers the tray's two window items; choosing them re-places the
    // overlays and puts them back on top. With a tray they are not there.
    void trayItemsWithoutATray_data() {
        QTest::addColumn<bool>("trayShown");
        QTest::newRow("no tray") << false;
        QTest::newRow("a tray") << true;
    }
    void trayItemsWithoutATray() {
        QFETCH(bool, trayShown);
        MainDesk desk;
        testing::FakeTray tray;
        tray.isShown = trayShown;
        // The tray is set before the menu is first opened, since the menu's items depend on
        // whether a tray is shown.
        desk.host.bridge("main").setTray(&tray);
        desk.host.record({"cs:reset-positions"});
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.shown("headerMenu"));
        auto* reset = desk.find<QPushButton>("menuResetPositions");
        auto* onTop = desk.find<QPushButton>("menuReassertTopmost");
        // The items are missing altogether with a tray, not merely hidden, so the test is for a
        // null pointer.
        QCOMPARE(reset != nullptr, !trayShown);
        QCOMPARE(onTop != nullptr, !trayShown);
        if (trayShown) return;
        QCOMPARE(reset->text(), QString("Reset pozic oken"));
        desk.click(reset);
        QTRY_COMPARE(desk.host.count("cs:reset-positions"), 1);
        // Unlike the name refresh, this event carries no payload.
        QVERIFY(desk.host.events.back().second.json().is_null());

        host::HostWindow* strip = desk.host.shell.window("strip");
        // Switched off first, so that the strip being on top afterwards can only come from the
        // menu item.
        strip->setAlwaysOnTop(false);
        // Choosing an item closed the menu, so it has to be opened again and the item looked up
        // anew; the pointer found earlier belonged to the closed menu.
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.shown("headerMenu"));
        desk.click(desk.find<QPushButton>("menuReassertTopmost"));
        QTRY_VERIFY(strip->isAlwaysOnTop());
        // Neither item goes through a host command: one is an event, the other acts on the
        // windows.
        QVERIFY(desk.commands.empty());
    }

    void menuClosesOnAClickBeside() {
        MainDesk desk;
        desk.click(desk.find<QPushButton>("menuButton"));
        // The open menu lies in a layer that takes the clicks beside it. The menu hangs at the
        // right, so a point near the left edge, 40 px in, is beside it.
        QWidget* layer = desk.find("menuLayer");
        QVERIFY(layer);
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(40, 300));
        QTRY_VERIFY(!desk.find("menuLayer"));
        QVERIFY(desk.commands.empty());
        // "⋮" opens and closes it.
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.find("menuLayer"));
        // While the menu is open its layer receives the click even over the "⋮" button, so the
        // click is sent to the layer at the button's place. It must close the menu and not open it
        // again.
        QTest::mouseClick(desk.find("menuLayer"), Qt::LeftButton, {},
                          desk.find("menuButton")->mapTo(desk.view(), QPoint(5, 5)));
        QTRY_VERIFY(!desk.find("menuLayer"));
    }

    // Success of the registration shows the text of the host's answer, while a failure shows a
    // fixed sentence and keeps the system's error text out of the toast. Opening the log speaks up
    // only when it fails, as success shows itself.
    void toasts_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("toast");  // empty: none
        QTest::newRow("registered")
            << "menuRegister" << false << "Na tomto systému řeší schéma instalace aplikace.";
        QTest::newRow("registration failed")
            << "menuRegister" << true << "Registrace se nezdařila.";
        QTest::newRow("log opened") << "menuLog" << false << "";
        QTest::newRow("log failed") << "menuLog" << true << "Log se nepodařilo otevřít.";
    }
    void toasts() {
        QFETCH(QString, item);
        QFETCH(bool, fails);
        QFETCH(QString, toast);
        MainDesk desk;
        // Without this the menu would not offer the registration item at all.
        desk.schemeRegistered = false;
        const std::string command = item == "menuRegister" ? "register_url_scheme" : "open_log";
        // The answer has to be in place before the click, because the command is answered as soon
        // as it runs.
        desk.answers[command] =
            fails ? host::CommandAnswer::failure("Permission denied (os error 13)")
                  : host::CommandAnswer::success(
                        command == "open_log"
                            ? nlohmann::json()
                            : nlohmann::json("Na tomto systému řeší schéma instalace aplikace."));
        desk.click(desk.find<QPushButton>("menuButton"));
        // The registration item may appear a moment after the menu, once the scheme check has
        // answered, so it is waited for.
        QTRY_VERIFY(desk.shown(item));
        desk.click(desk.find<QPushButton>(item));
        QTRY_VERIFY(!desk.commands.empty());
        // The command has been sent at this point; the events are processed so that its answer can
        // reach the view. Otherwise the check that no toast appears could pass merely because it
        // came too early.
        QCoreApplication::processEvents();
        if (toast.isEmpty()) {
            QVERIFY(!desk.shown("toast"));
            return;
        }
        QTRY_VERIFY(desk.shown("toast"));
        QCOMPARE(desk.text("toast"), toast);
        // The width is limited, so a long message has to wrap instead of widening the toast.
        QVERIFY(desk.find("toast")->width() <= 300);
    }

    // "Zaregistrovat stintbar://" only while the desktop does not hand the links to this
    // program: asked at start and whenever the menu opens, and gone once registering worked.
    void registeringOfferedOnlyWhenNeeded() {
        MainDesk desk;
        // The first check is made without the menu having been opened.
        QTRY_VERIFY(desk.schemeChecks >= 1);
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.shown("headerMenu"));
        // The log item proves that the menu's items are there, so the missing registration item is
        // a decision and not a menu still being built.
        QVERIFY(desk.shown("menuLog"));
        QVERIFY(!desk.shown("menuRegister"));
        desk.click(desk.find<QPushButton>("menuLog"));
        QTRY_VERIFY(!desk.find("menuLayer"));

        // The answer changes while the window is running; opening the menu again has to ask anew
        // and not reuse the answer from the start.
        desk.schemeRegistered = false;
        desk.click(desk.find<QPushButton>("menuButton"));
        QTRY_VERIFY(desk.shown("menuRegister"));
        desk.answers["register_url_scheme"] = host::CommandAnswer::success("Zaregistrováno.");
        // Set before the click, so the check that follows a successful registration already finds
        // the scheme registered.
        desk.schemeRegistered = true;
        // Remembered before the click: a higher count afterwards proves that registering itself
        // led to a new check, before the menu is opened again.
        const int checks = desk.schemeChecks;
        desk.click(desk.find<QPushButton>("menuRegister"));
        QTRY_VERIFY(desk.schemeChecks > checks);
        QTRY_VERIFY(!desk.find("menuLayer"));
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.shown("headerMenu"));
        QVERIFY(!desk.shown("menuRegister"));
    }

    // There is one timer for the toast, and showing another toast restarts it. After 600 ms about
    // 4.4 s of the first toast's five are left, so a restarted timer shows clearly more than that.
    void secondToastReplacesTheFirstForFullFiveSeconds() {
        MainDesk desk;
        MainWindowView* view = mainView(desk);
        auto* timer = view->findChild<QTimer*>("toastTimer");
        view->showToast("první");
        QTest::qWait(600);
        // Read before the second toast, because showing it restarts this same timer.
        const int firstLeft = timer->remainingTime();
        view->showToast("druhý");
        QCOMPARE(desk.text("toast"), QString("druhý"));
        // The 5 s start again: the second toast outlasts what was left of the first.
        QVERIFY(timer->isActive());
        QVERIFY(timer->remainingTime() > firstLeft);
        // The menu takes the toast's place while it is open.
        desk.click(desk.find<QPushButton>("menuButton"));
        // The toast is hidden here but not dropped: it returns when the menu closes, as long as
        // its time is not up.
        QVERIFY(!desk.shown("toast"));
        desk.click(desk.find<QPushButton>("menuButton"));
        QVERIFY(desk.shown("toast"));
        // Restarting the timer with 1 ms runs the real expiry without waiting five seconds.
        timer->start(1);  // its time is up
        QTRY_VERIFY(!desk.shown("toast"));
        QVERIFY(!view->toast());
    }

    // Hiding must not end the program or stop the updates: no command is sent, and the header
    // still takes over a state that arrives while the window is hidden.
    void hideButtonOnlyHides() {
        MainDesk desk;
        desk.click(desk.find<QPushButton>("hideButton"));
        // Waited for, as the click reaches the window by way of the event loop.
        QTRY_VERIFY(!desk.window()->isVisible());
        // The view keeps following the state while hidden.
        desk.setRequests({mainRequest("T1", 60)});
        QCOMPARE(desk.text("headerCounts"), QString("1 aktivní · 0 pozastavených"));
        QVERIFY(desk.commands.empty());
    }

    // The name is chosen in steps: first and last name, then the short name, then the e-mail, then
    // nothing. Names are trimmed, so " Jana " becomes "Jana", and a field that is absent, empty or
    // blank is passed over in the same way. The title adds the name after a dash only if there is
    // one.
    void userNameAndTitle_data() {
        QTest::addColumn<QStringList>("user");  // first, last, short, e-mail; "-" for absent
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        const QString v = QString::fromLatin1(build::kVersion);
        QTest::newRow("full name")
            << QStringList{"Jana", "Nováková", "JNO", "jana@firma.cz"} << "Jana Nováková"
            << "Stintbar " + v + " — Jana Nováková";
        QTest::newRow("first name only") << QStringList{" Jana ", "-", "JNO", "-"} << "Jana"
                                         << "Stintbar " + v + " — Jana";
        QTest::newRow("short name") << QStringList{"", " ", "JNO", "jana@firma.cz"} << "JNO"
                                    << "Stintbar " + v + " — JNO";
        QTest::newRow("e-mail") << QStringList{"-", "-", "", "jana@firma.cz"} << "jana@firma.cz"
                                << "Stintbar " + v + " — jana@firma.cz";
        QTest::newRow("nothing known") << QStringList{"-", "-", "-", "-"} << ""
                                       << "Stintbar " + v;
    }
    void userNameAndTitle() {
        QFETCH(QStringList, user);
        QFETCH(QString, name);
        QFETCH(QString, title);
        // Turns "-" into an absent field, which keeps it distinct from a field that is present but
        // empty; both cases occur in the table.
        auto field = [&](int i) -> std::optional<std::string> {
            if (user[i] == "-") return std::nullopt;
            return user[i].toStdString();
        };
        server::SessionUser u{field(0), field(1), field(2), field(3)};
        QCOMPARE(MainWindowView::userName(u), name);
        QCOMPARE(MainWindowView::windowTitle(QString::fromLatin1(build::kVersion), name), title);
        // No user at all behaves like a user without any names, and a missing version leaves just
        // the program's name in the title.
        QCOMPARE(MainWindowView::userName(std::nullopt), QString());
        QCOMPARE(MainWindowView::windowTitle(std::nullopt, ""), QString("Stintbar"));
    }

    // Qt draws children in the order of the parent's list, later ones on top. A higher index in
    // children() therefore means nearer to the user, and the indexes show the stacking directly.
    void overlaysStackInTheirOrder() {
        MainDesk desk;
        MainWindowView* view = mainView(desk);
        using L = MainWindowView::Layer;
        std::map<L, QWidget*> shown;
        // Opened in a mixed order; stacked by layer whatever the order.
        for (L layer : {L::Calendar, L::Send, L::DayEditor, L::RemoveMenu, L::Finish}) {
            auto* w = new QWidget;
            // The widget is created without a parent; showOverlay makes it a child of the view and
            // gives it the view's full size at once.
            view->showOverlay(layer, w);
            shown[layer] = w;
            QCOMPARE(w->geometry(), view->rect());
        }
        // A reference to the live list, read after all five overlays are in place.
        const QObjectList& kids = view->children();
        auto position = [&](L layer) { return kids.indexOf(shown[layer]); };
        QVERIFY(position(L::RemoveMenu) < position(L::Send));
        QVERIFY(position(L::Send) < position(L::Finish));
        QVERIFY(position(L::Finish) < position(L::Calendar));
        QVERIFY(position(L::Calendar) < position(L::DayEditor));
        // Each overlay keeps the window's size and goes when closed.
        desk.window()->resize(700, 500);
        QTRY_COMPARE(shown[L::Send]->size(), view->size());
        // A QPointer turns null when the widget is destroyed, so this proves the overlay is really
        // deleted and not just hidden. The deletion may come later, hence the wait below.
        QPointer<QWidget> send = shown[L::Send];
        view->closeOverlay(L::Send);
        QTRY_VERIFY(!send);
        QVERIFY(!view->overlay(L::Send));
        // Closing one layer leaves the others alone.
        QVERIFY(view->overlay(L::Finish));
    }

    void calendarAndSplitBar() {
        MainDesk desk;
        MainWindowView* view = mainView(desk);
        // T1 is spread over two days so that its calendar has a division to show; T2 gives the
        // split bar something to split with.
        desk.setRequests({mainRequest("T1", 600, RequestStatus::Active, 2), mainRequest("T2", 60)});
        QVERIFY(desk.shown("splitBar"));
        desk.click(desk.inRow<QPushButton>("T1", "calendarButton"));
        auto* calendar =
            qobject_cast<views::DialogFrame*>(view->overlay(MainWindowView::Layer::Calendar));
        QVERIFY(calendar);
        QCOMPARE(calendar->objectName(), QString("dayCalendar"));
        QVERIFY(calendar->isVisible());
        // The dialog covers the whole view and not just its visible box, so the content behind it
        // cannot be reached while it is open.
        QCOMPARE(calendar->geometry(), view->rect());
        calendar->close();
        // Closing the dialog itself also has to clear the view's entry for the layer, or the view
        // would keep pointing at a widget that is gone.
        QTRY_VERIFY(!view->overlay(MainWindowView::Layer::Calendar));
        // Nothing to split: the bar steps aside.
        desk.setRequests({});
        QVERIFY(!desk.shown("splitBar"));
    }

    void dialogsOpenInsideTheWindow() {
        MainDesk desk;
        MainWindowView* view = mainView(desk);
        using L = MainWindowView::Layer;
        desk.setRequests({mainRequest("T1", 600, RequestStatus::Active, 2), mainRequest("T2", 60)});
        // Tall enough for the send dialog to hold both rows without scrolling, which the scroll
        // bar check below relies on.
        desk.window()->resize(900, 900);
        // "Odeslat čas": the send dialog over the whole window.
        desk.click(desk.find<QPushButton>("sendButton"));
        auto* send = qobject_cast<views::DialogFrame*>(view->overlay(L::Send));
        QVERIFY(send);
        QCOMPARE(send->objectName(), QString("sendDialog"));
        QVERIFY(send->isVisible());
        QCOMPARE(send->geometry(), view->rect());
        // The box grows with the rows built after it opened: in a tall window nothing scrolls.
        auto* body = send->findChild<QScrollArea*>("sendBody");
        // A maximum of 0 means that the content fits the viewport. It is waited for because the
        // rows are built after the dialog opens and the box grows afterwards.
        QTRY_VERIFY(body->verticalScrollBar()->maximum() == 0);
        send->close();
        QTRY_VERIFY(!view->overlay(L::Send));

        // "Hotovo" on a row: its finish dialog; the same row again keeps the dialog and its
        // choices, another row gets a dialog of its own.
        desk.click(desk.inRow<QPushButton>("T1", "doneButton"));
        // A QPointer, because the test later needs to see this very dialog destroyed when another
        // row takes over.
        QPointer<QWidget> finish = view->overlay(L::Finish);
        QVERIFY(finish);
        QCOMPARE(finish->objectName(), QString("finishDialog"));
        QCOMPARE(view->finishTarget(), std::optional<std::string>("id-T1"));
        desk.click(desk.inRow<QPushButton>("T1", "doneButton"));
        // The same pointer means that the open dialog was kept, and the choices made in it with
        // it.
        QCOMPARE(view->overlay(L::Finish), finish.data());
        desk.click(desk.inRow<QPushButton>("T2", "doneButton"));
        QTRY_VERIFY(!finish);
        // The target follows the new dialog. Closing the old one must not clear it, although the
        // old dialog may go after the new one has opened.
        QCOMPARE(view->finishTarget(), std::optional<std::string>("id-T2"));
        // Its day chips open the calendar above it.
        view->openCalendar("id-T2");
        // The calendar was asked for from outside the dialog, yet it still has to lie above it:
        // the layer decides, as in the stacking test.
        const QObjectList& kids = view->children();
        QVERIFY(kids.indexOf(view->overlay(L::Finish)) < kids.indexOf(view->overlay(L::Calendar)));
        qobject_cast<views::DialogFrame*>(view->overlay(L::Finish))->close();
        QTRY_VERIFY(!view->overlay(L::Finish));
        // The target is cleared with the dialog, so it never names a request without an open
        // dialog.
        QVERIFY(!view->finishTarget());
        // A request that is gone meanwhile: no dialog and no dimmed layer.
        view->openFinish("id-T9");
        // An id that matches no request is refused before a layer is made. Otherwise an empty
        // dimmed layer would block the window.
        QVERIFY(!view->overlay(L::Finish));
        QVERIFY(!view->finishTarget());
    }

    void idleAndAwayBannersWithTheirTotals() {
        MainDesk desk;
        core::TrackerState s;
        s.requests = {mainRequest("T1", 600)};
        // Paused, so that the tick does not move the held times while the banners are examined.
        s.paused = true;
        desk.setState(s);
        QVERIFY(!desk.shown("idleBanner"));
        QVERIFY(!desk.shown("awayBanner"));
        s.idleDays = {{"2026-12-14", 600}, {"2026-12-15", 300}};
        s.awayDays = {{"2026-12-15", 1200}};
        desk.setState(s);
        // The banners are looked up once and then used to search inside, since both contain parts
        // with the same object names.
        QWidget* idle = desk.find("idleBanner");
        QWidget* away = desk.find("awayBanner");
        QVERIFY(desk.shown("idleBanner") && desk.shown("awayBanner"));
        // Idle first, both above the split bar.
        QVERIFY(idle->y() < away->y());
        QVERIFY(away->y() < desk.find("splitBar")->y());
        // The day editor covers the window above the dialogs.
        desk.click(desk.find<QPushButton>("sendButton"));
        desk.click(idle->findChild<QPushButton*>("reviewDaysButton"));
        // Searched from the window and not from the view, because the editor lies above the view's
        // own overlays.
        auto* editor = desk.window()->findChild<QWidget*>("dayAmountsEditor");
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->mapTo(desk.window(), QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(editor->size(), desk.window()->size());
        // childAt returns the topmost widget at a point. In the centre, where the send dialog is
        // open too, this has to be the editor or something inside it.
        QWidget* top = desk.window()->childAt(desk.window()->rect().center());
        QVERIFY(top == editor || editor->isAncestorOf(top));
        // Keeping the away time hides its banner.
        desk.click(away->findChild<QPushButton*>("reviewDismiss"));
        QVERIFY(desk.settles([](const core::TrackerState& st) { return st.awayDays.empty(); }));
        QTRY_VERIFY(!desk.shown("awayBanner"));
    }

    // Saving that keeps failing is told in the main window and marked on the strip; both go
    // once a save succeeds again (the owner retries on its own).
    void savingThatKeepsFailingIsTold() {
        MainDesk desk;
        // The command for writing the state file is answered with success, so the only thing
        // failing in this test is the storage switched below.
        desk.host.shell.commands().add("state_file_write", {{"json", host::ArgType::Text}},
                                       [](const host::CommandArgs&, host::Reply reply) {
                                           reply(host::CommandAnswer::success());
                                       });
        // With the waiting time set to zero, the first failed save is already reported.
        desk.owner().store().setSaveTroubleAfter(std::chrono::milliseconds(0));
        // Both widgets exist from the start and are only shown and hidden, so the pointers stay
        // good for the whole test.
        auto* banner = desk.find("saveTroubleBanner");
        auto* mark = desk.owner().view()->findChild<QWidget*>("stripSaveTrouble");
        QVERIFY(banner && mark);
        QVERIFY(banner->isHidden());
        QVERIFY(mark->isHidden());

        desk.host.storage.failing = true;
        desk.owner().store().saveNow();
        QTRY_VERIFY(!banner->isHidden());
        QVERIFY(!mark->isHidden());
        QCOMPARE(banner->findChild<QLabel*>("warningTitle")->text(),
                 QString("Naběhaný čas se neukládá"));
        const QString text = banner->findChild<QLabel*>("warningText")->text();
        // The message includes the storage's own error text, so the user can see the cause.
        QVERIFY2(text.startsWith("Úložiště hlásí chybu: storage unavailable"), qPrintable(text));
        QVERIFY2(text.contains("Stintbar to dál zkouší."), qPrintable(text));

        desk.host.storage.failing = false;
        // The test does not save again itself, so the banner can go only through the owner's own
        // retry. The longer timeout leaves room for that.
        QTRY_VERIFY_WITH_TIMEOUT(banner->isHidden(), 6000);
        QVERIFY(mark->isHidden());
        // The warning may vanish only because the state has been written; the stored key proves
        // it.
        QVERIFY(desk.host.storage.values.count("stintbar.state.v1"));
    }

    // Widgets are compared by pointer before and after each change. If an update rebuilt them, the
    // time shown would still be right, but the pointers would differ.
    void broadcastsUpdateInPlace() {
        MainDesk desk;
        std::vector<core::HistoryEntry> history;
        // Ten entries on ten different days, from 2026-12-14 back to 2026-12-05, so the history
        // has several groups whose identity can be checked.
        for (int d = 1; d <= 10; ++d)
            history.push_back(
                mainEntry("T9" + std::to_string(d), core::shiftDateKey("2026-12-15", -d)));
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 60, RequestStatus::Paused)},
                         history);
        QWidget* row = desk.row("T1");
        QWidget* paused = desk.row("T2");
        QList<QWidget*> groups = desk.all("historyGroup");
        QList<QWidget*> entries = desk.all("historyEntry");
        // A second of tracking: the same widgets show the new time.
        desk.host.clock.advanceMs(1000);
        // The clock alone changes nothing; the tick books the second that has passed. T1 is the
        // only active request and gets all of it: 600 + 1 s, shown as 10:01.
        desk.owner().store().dispatchAction("tick");
        QTRY_COMPARE(desk.inRow<QLabel>("T1", "rowHeld")->text(), QString("10:01"));
        QCOMPARE(desk.row("T1"), row);
        QCOMPARE(desk.row("T2"), paused);
        QCOMPARE(desk.all("historyGroup"), groups);
        QCOMPARE(desk.all("historyEntry"), entries);
        // A row that changes section moves; it is not built again.
        desk.click(desk.inRow<QPushButton>("T2", "splitMain"));
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.requests[1].status == RequestStatus::Active;
        }));
        // The row moved from the paused section to the active one as the same widget. With no
        // paused row left, that section's heading goes.
        QCOMPARE(desk.row("T2"), paused);
        QVERIFY(!desk.shown("pausedHead"));
    }

    void themeSwitchesLive() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600)});
        const QColor darkSurface = views::Theme::dark().surfaceSolid;
        // Samples the window's bare surface in the middle, 20 px above the bottom edge. With a
        // single request no row reaches down there.
        auto surfaceAt = [&] {
            return desk.view()->grab().toImage().pixelColor(desk.view()->width() / 2,
                                                            desk.view()->height() - 20);
        };
        QCOMPARE(surfaceAt(), darkSurface);
        desk.main().settings().updateSettings({{"theme", "light"}});
        // The theme change reaches the view through the settings, so the new colour is waited for.
        QTRY_COMPARE(surfaceAt(), views::Theme::light().surfaceSolid);
        QCOMPARE(desk.find<QLabel>("unloggedTotal")->palette().color(QPalette::WindowText),
                 views::Theme::light().text);
    }

    // The window carries no style sheet of its own: rows are boxes it paints, buttons carry their
    // own small sheet, labels their palette. All of it follows a theme switch, and a row built
    // after the switch (given its look when it is polished) has the new look too.
    void looksFollowTheThemeAndReachNewRows() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600)});
        QVERIFY(desk.view()->styleSheet().isEmpty());
        // Grabbing renders the widget as it is now, so the colours tested are the painted ones and
        // not merely those set in a palette.
        auto pixel = [](QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); };
        // The box's border at the left edge, its background just inside.
        auto rowAt = [&](const char* tno, int x) {
            // The row is looked up on each call, so the same helper serves a row created later.
            // The callers use x = 0 for the border and x = 3 for the background.
            QWidget* row = desk.row(tno);
            return pixel(row, {x, row->height() / 2});
        };
        auto sendFill = [&] {
            auto* send = desk.find<QPushButton>("sendButton");
            // Close to the left edge at half height, where the button shows its fill and not its
            // text.
            return pixel(send, {4, send->height() / 2});
        };
        const QColor darkRow = rowAt("T1", 3);
        QVERIFY(darkRow != views::Theme::dark().surfaceSolid);  // the box is painted
        // The edge has to differ from the inside, otherwise no border was painted.
        QVERIFY(rowAt("T1", 0) != darkRow);
        QCOMPARE(sendFill(), views::Theme::dark().accent);

        desk.main().settings().updateSettings({{"theme", "light"}});
        // Waiting for the button's new colour ensures that the theme has been applied before the
        // row's light colours are sampled as the reference.
        QTRY_COMPARE(sendFill(), views::Theme::light().accent);
        const QColor lightRow = rowAt("T1", 3);
        const QColor lightEdge = rowAt("T1", 0);
        QVERIFY(lightRow != darkRow);
        QVERIFY(lightEdge != views::Theme::light().surfaceSolid);

        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 60)});
        // T2's row is built after the switch. It must be visible before it is grabbed, since it
        // gets its look only when it is polished.
        QTRY_VERIFY(desk.row("T2") && desk.row("T2")->isVisible());
        QCOMPARE(rowAt("T2", 3), lightRow);
        QCOMPARE(rowAt("T2", 0), lightEdge);
        QCOMPARE(desk.inRow<QLabel>("T2", "rowHeld")->palette().color(QPalette::WindowText),
                 views::Theme::light().text);
        // The small sheet belongs to the button itself, so a new row's buttons must have received
        // it as well.
        QVERIFY(!desk.inRow<QPushButton>("T2", "doneButton")->styleSheet().isEmpty());
    }

    // Both themes of the window with active, paused and archived requests and the idle and away
    // banners, the per-day editor of idle time, and the send, finish and calendar dialogs that
    // open inside it: each grabbed and written, into STINTBAR_SCREENSHOTS when it names a folder
    // (tools/screenshots.sh runs this under Xvfb for real fonts and pixels).
    void screenshots() {
        const testing::ScreenshotFolder shots;
        MainDesk desk;
        const core::TrackedRequest a =
            testing::request("T124720")
                .project("Interní systémy")
                .desc("Úprava exportu výkazů do účetnictví")
                .task("Analýza a návrh řešení")
                .held(5025)
                .days({{"2026-12-13", 1}, {"2026-12-14", 1}, {"2026-12-15", 1}});
        const core::TrackedRequest b = testing::request("T124801")
                                           .project("Kartex")
                                           .desc("Import zákazníků z CSV")
                                           .task("Testy")
                                           .held(2710);
        const core::TrackedRequest c = testing::request("T123999")
                                           .project("Web")
                                           .desc("Přihlášení přes Google")
                                           .task("")
                                           .held(1320)
                                           .days({{"2026-12-14", 1}, {"2026-12-15", 1}})
                                           .paused();
        core::TrackerState s;
        s.requests = std::vector<core::TrackedRequest>{a, b, c};
        // Two of the four entries share a day, so the pictures show a history group with more than
        // one entry.
        s.history = std::vector<core::HistoryEntry>{
            mainEntry("T120001", "2026-12-10", 7200), mainEntry("T120002", "2026-12-14", 5400),
            mainEntry("T120003", "2026-12-14", 1800), mainEntry("T120004", "2026-12-15", 2700)};
        s.idleDays = {{"2026-12-13", 1800}, {"2026-12-14", 900}, {"2026-12-15", 1500}};
        s.awayDays = {{"2026-12-15", 2400}};
        desk.setState(s);
        desk.window()->resize(900, 900);
        MainWindowView* view = mainView(desk);
        using L = MainWindowView::Layer;
        // Returns the dialog's visible box instead of the overlay, which covers the whole window,
        // so that the picture is cut to the dialog. The result is null when the layer is empty.
        auto box = [&](L layer) -> QWidget* {
            auto* frame = qobject_cast<views::DialogFrame*>(view->overlay(layer));
            return frame ? frame->box() : nullptr;
        };
        // Both rounds have to begin with the same state and no open dialog; the end of the loop
        // body restores that.
        for (const std::string theme : {"dark", "light"}) {
            const QString suffix = QString::fromStdString("-" + theme + ".png");
            desk.main().settings().updateSettings({{"theme", theme}});
            // Gives the new theme time to be applied and painted before the grab.
            QTest::qWait(300);
            // save returns an error text, so an empty string means the picture was written. The
            // look itself is not compared with anything.
            QCOMPARE(shots.save(desk.window(), "main" + suffix), QString());
            desk.click(desk.find("idleBanner")->findChild<QPushButton*>("reviewDaysButton"));
            QTest::qWait(200);
            auto* editor = desk.window()->findChild<views::DialogFrame*>("dayAmountsEditor");
            QVERIFY(editor);
            QCOMPARE(shots.save(editor->box(), "day-editor" + suffix), QString());
            editor->close();
            QTest::qWait(100);

            // The dialogs: three requests to send, one holding 10 hours on a single day.
            core::TrackedRequest ten = b;
            // 36 000 s are the 10 hours. Only the copy is changed, so b keeps its 2710 s for the
            // main window's picture in the next round.
            ten.held = 36000;
            core::TrackerState d = s;
            d.requests = std::vector<core::TrackedRequest>{a, ten, c};
            desk.setState(d);
            view->openSend();
            QTest::qWait(200);
            QCOMPARE(shots.save(box(L::Send), "send" + suffix), QString());
            view->closeOverlay(L::Send);
            view->openFinish(a.id);
            QTest::qWait(200);
            QCOMPARE(shots.save(box(L::Finish), "finish" + suffix), QString());
            // Opened while the finish dialog is still there, so the calendar lies above it, as
            // when it is opened from the dialog's day chips.
            view->openCalendar(ten.id);
            QTest::qWait(200);
            QCOMPARE(shots.save(box(L::Calendar), "calendar" + suffix), QString());
            // Closed from the top down, so the next round's picture of the main window is not
            // covered.
            view->closeOverlay(L::Calendar);
            view->closeOverlay(L::Finish);
            // Puts back the first state; otherwise the light picture of the main window would show
            // the 10 hours and differ from the dark one in more than the theme.
            desk.setState(s);
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
