// The panel card as the user sees it: status, total, shares, rows and their controls, snooze
// choices, names from the server that must not break the card, the sign-in and link-scheme
// banners, and every control announced to screen readers.
#include "TestPanelDesk.h"

#include <QAccessible>
#include <QTextDocument>

#include "ui/core/Selectors.h"
#include "ui/views/Theme.h"
#include "ui/views/panel/PanelParts.h"
#include "ui/views/panel/PanelRow.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/ElidedLabel.h"

#include <functional>

using namespace stintbar;
using core::RequestStatus;
using nlohmann::json;
using testing::PanelDesk;
using testing::panelRequest;
using testing::panelState;

namespace {

// Reads the palette rather than rendered pixels, so colours can be compared on a card that was
// never shown.
QColor textColor(QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// "first|rest|held|share|active" for each row, top to bottom.
QStringList shownRows(PanelDesk& desk) {
    // Rows are reported only if not explicitly hidden. The names come from fullText(), so the
    // result does not depend on how much of a name fits on the card.
    QStringList out;
    for (auto* row : desk.all<views::panel::PanelRow>("panelRow")) {
        if (row->isHidden()) continue;
        auto* first = row->findChild<views::ElidedLabel*>("rowFirst");
        auto* rest = row->findChild<views::ElidedLabel*>("rowRest");
        // Active: the pause button and a full dot; paused: the start button and a faint dot.
        const bool pause = !row->findChild<QWidget*>("rowPause")->isHidden();
        // isHidden() reads a widget's own hide flag, not whether it is on screen. That is why
        // these checks also work while the card and its window are still hidden.
        const bool start = !row->findChild<QWidget*>("rowStart")->isHidden();
        const bool dot = row->findChild<views::Dot*>("rowDot")->opacity() == 1;
        // The two buttons and the dot must agree. A row that was only partly updated, say with the
        // start button showing beside a full dot, comes out as "mixed" and matches neither
        // expected state.
        const QString state = pause && !start && dot    ? "active"
                              : !pause && start && !dot ? "paused"
                                                        : "mixed";
        // An empty second part still takes its place, as in "A||0:10|33%|active", so section('|',
        // n) finds the same field in each row.
        out << QStringList{first->fullText(), rest->fullText(),
                           row->findChild<QLabel*>("rowHeld")->text(),
                           row->findChild<QLabel*>("rowShare")->text(), state}
                   .join('|');
    }
    return out;
}

// Share-bar segments as "percent rounded to 0.1:colour:active".
QStringList segments(PanelDesk& desk) {
    // One decimal is kept because the bar is finer than the row labels: a third is 33.3 here and
    // "33%" in the row. The active flag is written as 1 or 0.
    QStringList out;
    for (const auto& s : desk.find<views::panel::ShareBar>("shareBar")->segments())
        out << QString("%1:%2:%3").arg(s.percent, 0, 'f', 1).arg(s.color.name()).arg(s.active);
    return out;
}

// Runs `onPaint` whenever the watched widget is about to paint.
class PaintWatch : public QObject {
public:
    // The watch has no parent and is not owned by the widget it filters. Whatever the callback
    // refers to must outlive the watch.
    explicit PaintWatch(std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {}
    // A filter sees the event before the widget does, so the callback finds the labels exactly as
    // they are about to be drawn. Returning false lets the paint go on; true would swallow it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_onPaint();
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

// The number is the request's place in the state's list, counted from 0 and including finished
// requests, not its place among the rows shown.
QString colour(int row) {
    return QString::fromStdString(core::rowColor(row));
}

}  // namespace

// Each test builds its own PanelDesk, so no state passes from one test to the next. A slot ending
// in _data fills the table for the test of the same name, which then runs once per row of it.
class TestPanelCard : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs one tracker state with the whole card expected for it. The columns must be
    // streamed in the order they are declared here, and content() fetches them by these names.
    void content_data() {
        QTest::addColumn<core::TrackerState>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<bool>("snooze");
        QTest::addColumn<QString>("pause");  // the bottom pause button: text, "off" when disabled
        // The add button's text, whether sending is on, and whether the empty panel's hint shows.
        QTest::addColumn<QString>("bottom");

        // The figures follow from the held times: 6120 + 2710 + 1203 = 10033 s, shown as 2:47:13.
        // The shares are 6120 / 10033 = 61.0 %, 27.0 % and 12.0 %. A paused request counts towards
        // the total and the shares like an active one.
        QTest::newRow("three requests, one paused")
            << testing::threeRequests() << "Loguje se"
            << "2:47:13"
            << QStringList{"Kartex|Import objednávek z ERP · Analýza|1:42:00|61%|active",
                           "Zákaznický portál|Přihlášení přes Google · Oprava|45:10|27%|paused",
                           "Interní|Porady · Plánování sprintu|20:03|12%|active"}
            << QStringList{"61.0:" + colour(0) + ":1", "27.0:" + colour(1) + ":0",
                           "12.0:" + colour(2) + ":1"}
            << false << "Pauza"
            << "+|send|";
        // Adding is what an empty panel offers first; there is nothing to send.
        QTest::newRow("no requests: empty bar and list, snooze, pause disabled, add first")
            << core::TrackerState{} << "Žádný aktivní požadavek"
            << "0:00" << QStringList{} << QStringList{} << true << "Pokračovat off"
            << "+  Přidat požadavek|send off|hint";
        // A share is a part of the total, so a total of 0 needs its own case: 0 % instead of a
        // division by zero. The bar still gets one segment per row, in the row's colour. Sending
        // is off although requests exist, because no time is held.
        QTest::newRow("total 0 with requests: 0 % each, zero-width segments")
            << panelState({panelRequest("T1", "A", "B", "C", 0),
                           panelRequest("T2", "D", "E", std::nullopt, 0, RequestStatus::Paused)})
            << "Loguje se"
            << "0:00" << QStringList{"A|B · C|0:00|0%|active", "D|E|0:00|0%|paused"}
            << QStringList{"0.0:" + colour(0) + ":1", "0.0:" + colour(1) + ":0"} << false << "Pauza"
            << "+|send off|";
        // Pausing the whole tracker leaves the rows' own state alone: the row still reads "active"
        // while the status says paused. The bottom button now offers to continue and is enabled,
        // since there is an active row to continue with.
        QTest::newRow("paused with active rows")
            << panelState({panelRequest("T1", "A", "B", "C", 90)}, true) << "Pozastaveno"
            << "1:30" << QStringList{"A|B · C|1:30|100%|active"}
            << QStringList{"100.0:" + colour(0) + ":1"} << true << "Pokračovat"
            << "+|send|";
        // A stored finished row is not listed, but keeps its place for the colours.
        QTest::newRow("historical rows left out, colours by list place")
            << panelState({panelRequest("T1", "A", "B", "C", 50, RequestStatus::Historical),
                           panelRequest("T2", "D", "E", "F", 30, RequestStatus::Paused)})
            << "Žádný aktivní požadavek"
            << "0:30" << QStringList{"D|E · F|0:30|100%|paused"}
            << QStringList{"100.0:" + colour(1) + ":0"} << true << "Pokračovat off"
            << "+|send|";
        // Rounding is done for each row by itself: 10 / 30 gives 33 % three times, and the missing
        // 1 % is not handed to any row. Empty names leave the second part empty, with no separator
        // dot.
        QTest::newRow("rounding of shares: one third each")
            << panelState({panelRequest("T1", "A", "", "", 10), panelRequest("T2", "B", "", "", 10),
                           panelRequest("T3", "C", "", "", 10)})
            << "Loguje se"
            << "0:30"
            << QStringList{"A||0:10|33%|active", "B||0:10|33%|active", "C||0:10|33%|active"}
            << QStringList{"33.3:" + colour(0) + ":1", "33.3:" + colour(1) + ":1",
                           "33.3:" + colour(2) + ":1"}
            << false << "Pauza"
            << "+|send|";
    }
    // Renders one state on a fresh desk that is never shown, then compares every part of the card
    // with the table.
    void content() {
        QFETCH(core::TrackerState, state);
        QFETCH(QString, status);
        QFETCH(QString, total);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, segments);
        QFETCH(bool, snooze);
        QFETCH(QString, pause);
        QFETCH(QString, bottom);
        PanelDesk desk;
        desk.setState(state);
        const auto& dark = views::Theme::dark();
        QCOMPARE(desk.text("panelStatus"), status);
        // The snooze column also decides the colour: in these states the snooze choices and the
        // danger colour appear together, whenever no time is being tracked.
        QCOMPARE(textColor(desk.find("panelStatus")), snooze ? dark.danger : dark.accent);
        QCOMPARE(desk.text("panelTotal"), total);
        QCOMPARE(desk.text("panelUnlogged"), QString("nezalog."));
        QCOMPARE(shownRows(desk), rows);
        // The leading :: is needed because the fetched local variable of the same name hides the
        // helper function.
        QCOMPARE(::segments(desk), segments);
        // The box around the row is what gets hidden. The row's own flag would not tell, because
        // hiding a parent does not set isHidden() on its children.
        QCOMPARE(!desk.find("snoozeRow")->parentWidget()->isHidden(), snooze);
        auto* pauseButton = desk.find<QPushButton>("pauseButton");
        // Text and enabled state are joined into one value, for example "Pokračovat off", so one
        // column covers both.
        QCOMPARE(pauseButton->text() + (pauseButton->isEnabled() ? "" : " off"), pause);
        auto* send = desk.find<QPushButton>("panelSend");
        QCOMPARE(desk.find<QPushButton>("panelAdd")->text() + "|" +
                     (send->isEnabled() ? "send" : "send off") + "|" +
                     (desk.find("panelHint")->isHidden() ? "" : "hint"),
                 bottom);
        // Only the empty panel shows the hint, so its wording is compared just for the rows that
        // expect it.
        if (bottom.endsWith("hint")) {
            QCOMPARE(desk.text("panelHint"),
                     QString("Panel se otevře, kdykoli najedeš myší na čas v liště u horního "
                             "okraje obrazovky. Čas se začne počítat, jakmile přidáš požadavek "
                             "tlačítkem „Přidat požadavek“."));
        }
    }

    // The empty panel's hint says at which edge the strip is, and follows a change of it.
    void emptyHintNamesTheStripsEdge_data() {
        // Each row starts from one edge and changes to the other, so both the first wording and
        // the update are covered in both directions.
        QTest::addColumn<QString>("stored");  // the primary display's edge, or none stored
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QString>("changedTo");
        QTest::addColumn<QString>("changedEdge");
        QTest::newRow("nothing stored: top") << ""
                                             << "horního"
                                             << "bottom"
                                             << "dolního";
        QTest::newRow("bottom") << "bottom"
                                << "dolního"
                                << "top"
                                << "horního";
        QTest::newRow("top") << "top"
                             << "horního"
                             << "bottom"
                             << "dolního";
    }
    void emptyHintNamesTheStripsEdge() {
        QFETCH(QString, stored);
        QFETCH(QString, edge);
        QFETCH(QString, changedTo);
        QFETCH(QString, changedEdge);
        // Edges are stored per display under the screen's name, so the key has to be the name Qt
        // reports for the primary screen.
        const std::string primary = QGuiApplication::primaryScreen()->name().toStdString();
        PanelDesk::Options options;
        // With nothing stored the options are left untouched, so the case tests the edge used by
        // default rather than an explicit one.
        if (!stored.isEmpty())
            options.settings = {{"anchorByDisplay", {{primary, stored.toStdString()}}}};
        PanelDesk desk(options);
        desk.setState(core::TrackerState{});
        // Compares only the opening sentence, the part that names the edge; content() checks the
        // full wording for the top edge.
        const auto says = [&](const QString& which) {
            return desk.text("panelHint")
                .startsWith("Panel se otevře, kdykoli najedeš myší na čas v liště u " + which +
                            " okraje obrazovky.");
        };
        QVERIFY2(says(edge), qPrintable(desk.text("panelHint")));
        // The edge is changed through the settings while the card exists. No new tracker state is
        // set, so the hint has to react to the settings alone.
        desk.panel().settings().updateSettings(
            {{"anchorByDisplay", {{primary, changedTo.toStdString()}}}});
        QTRY_VERIFY2(says(changedEdge), qPrintable(desk.text("panelHint")));
    }

    // An empty, paused state is enough to bring up the snooze choices. The countdown beside them
    // appears only once a snooze is running.
    void snoozeRowWithCountdown() {
        PanelDesk desk;
        desk.setState(panelState({}, true));
        QStringList choices;
        for (auto* b : desk.all<QPushButton>("snoozeButton")) choices << b->text();
        // The order matters as well as the texts: the click further down takes the first button
        // and expects 5 minutes.
        QCOMPARE(choices, QStringList({"5m", "10m", "20m", "30m", "60m"}));
        QCOMPARE(desk.text("snoozeTitle"), QString("Odložit upozornění"));
        QVERIFY(desk.find("snoozeLeft")->isHidden());

        // 61 s of snooze left shows 1:01 after "zbývá ".
        core::TrackerState snoozed = panelState({}, true);
        // snoozeUntil is a point in time in milliseconds, not a duration. It is built from the
        // desk's own clock, so exactly 61 s are left however slowly the test runs.
        snoozed.snoozeUntil = double(desk.host.clock.nowMs() + 61000);
        desk.setState(snoozed);
        QVERIFY(!desk.find("snoozeLeft")->isHidden());
        // The words and the figure are separate labels, and joining them also checks that the
        // space between them is there. 61 s is one minute and one second, so 1:01.
        QCOMPARE(desk.text("snoozeLeftText") + desk.text("snoozeCountdown"), QString("zbývá 1:01"));
        QCOMPARE(textColor(desk.find("snoozeCountdown")), views::Theme::dark().idle);

        desk.click("snoozeButton");  // the first: 5 minutes
        // The action arrives through the event loop, so the test waits for it before reading the
        // list.
        QTRY_COMPARE(desk.events("cs:action").size(), size_t(1));
        QCOMPARE(desk.events("cs:action")[0],
                 json({{"name", "snooze"}, {"args", {{"minutes", 5}}}}));
    }

    // Clicks each kind of row control and the bottom pause button, then checks what was sent. The
    // rows differ on purpose: the first is active and has a pause button, the second is paused and
    // has the split start button.
    void rowControlsSendTheirActions() {
        PanelDesk desk;
        desk.setState(testing::threeRequests());
        auto rows = desk.all<QWidget>("panelRow");
        QCOMPARE(rows.size(), 3);
        QTest::mouseClick(rows[0]->findChild<QPushButton*>("rowPause"), Qt::LeftButton);
        // The main part of the split button resumes this request beside the others; the other part
        // sends soloRow instead. Both carry the same request id.
        QTest::mouseClick(rows[1]->findChild<QPushButton*>("splitMain"), Qt::LeftButton);
        QTest::mouseClick(rows[1]->findChild<QPushButton*>("splitSolo"), Qt::LeftButton);
        desk.click("pauseButton");
        QTest::mouseClick(rows[2]->findChild<QPushButton*>("requestLink"), Qt::LeftButton);
        // Five clicks give four actions, because the link is not a tracker action: it goes out as
        // an open_request command, checked separately below. The actions are compared by index, so
        // they must arrive in click order.
        QTRY_COMPARE(desk.events("cs:action").size(), size_t(4));
        const auto actions = desk.events("cs:action");
        QCOMPARE(actions[0], json({{"name", "pauseRow"}, {"args", {{"id", "id-T48213"}}}}));
        QCOMPARE(actions[1], json({{"name", "resumeRow"}, {"args", {{"id", "id-T48377"}}}}));
        QCOMPARE(actions[2], json({{"name", "soloRow"}, {"args", {{"id", "id-T48377"}}}}));
        // An action without arguments still sends an empty object, not null and not a missing key.
        QCOMPARE(actions[3], json({{"name", "togglePause"}, {"args", json::object()}}));
        QTRY_VERIFY(desk.commands.contains("open_request T47990"));
        // A mirror changes nothing itself: the rows wait for the owner's answer.
        QCOMPARE(shownRows(desk).first().section('|', 4), QString("active"));
    }

    // Names from the server: markup stays text, line breaks become spaces, and a 500-character
    // name is cut with an ellipsis instead of widening the card.
    void namesFromTheServerNeverBreakTheCard_data() {
        // The "first" column is the complete name after clean-up. In the line-break case the run
        // "\r\n\t" becomes a single space, not three.
        QTest::addColumn<std::string>("project");
        QTest::addColumn<std::string>("desc");
        QTest::addColumn<QString>("first");
        QTest::newRow("markup") << std::string("<b>Tučně</b> &amp; <i>x</i>")
                                << std::string("<img src=x>") << "<b>Tučně</b> &amp; <i>x</i>";
        QTest::newRow("line breaks")
            << std::string("Řádek\njedna\r\n\tdva") << std::string("a\nb") << "Řádek jedna dva";
        // W is a wide letter, so 500 of them are far beyond any width the card could offer.
        QTest::newRow("500 characters")
            << std::string(500, 'W') << std::string(500, 'x') << QString(500, 'W');
    }
    void namesFromTheServerNeverBreakTheCard() {
        QFETCH(std::string, project);
        QFETCH(std::string, desc);
        QFETCH(QString, first);
        PanelDesk desk;
        // The second request has short names, to show that an overlong neighbour does not take
        // room from it.
        desk.setState(panelState({panelRequest("T1", project, desc, "úkol", 3600),
                                  panelRequest("T2", "Krátký", "název", "", 60)}));
        desk.show();
        // Widths mean something only once the card is laid out, so the desk is shown first and the
        // geometry is read after the card has reached its fixed width.
        QTRY_COMPARE(desk.card()->width(), views::PanelCard::kWidth);
        auto* label = desk.find<views::ElidedLabel>("rowFirst");
        QCOMPARE(label->fullText(), first);
        // With Qt's automatic format a label would render "<b>" as bold. Plain text keeps the
        // markup visible as the characters that were sent.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->text().contains('\n'));
        // Screen readers get the whole name, even where the visible text is cut.
        QCOMPARE(label->accessibleName(), first);
        // Every row fits inside the card's padding; its controls stay on the card.
        for (auto* row : desk.all<QWidget>("panelRow")) {
            // The 14 is the padding kept free at the card's right side. An overlong name that
            // widened its row would push the row's right edge past it.
            QVERIFY(row->geometry().right() <= views::PanelCard::kWidth - 14);
            auto* finish = row->findChild<QWidget*>("rowFinish");
            // The button sits inside the row, so its right edge is mapped to the card's
            // coordinates before it is compared with the card's width.
            QVERIFY(finish->mapTo(desk.card(), QPoint(finish->width(), 0)).x() <=
                    views::PanelCard::kWidth - 14);
            // A button squeezed to nothing would pass the position check above, so its width is
            // checked too.
            QVERIFY(finish->width() > 0);
        }
        // Only the 500-character name is long enough to be cut for certain. fullText() must still
        // hold all of it, while text() holds the shortened form ending in an ellipsis.
        if (first.size() > 100) QVERIFY(label->text().endsWith(QChar(0x2026)));
        // The short names of the other row are shown whole.
        auto* other = desk.all<views::ElidedLabel>("rowFirst").at(1);
        QCOMPARE(other->text(), QString("Krátký"));
        // The window must not grow either: a wide name may affect neither the card nor what holds
        // it.
        QCOMPARE(desk.window()->width(), views::PanelCard::kWidth);
    }

    // Rows are made once per request: a new state rewrites them, it does not rebuild them.
    void rowsUpdatedInPlace() {
        // Compares widget pointers before and after each new state. Equal pointers mean the row
        // was rewritten; a new pointer means it was made anew.
        PanelDesk desk;
        desk.setState(testing::threeRequests());
        desk.show();
        const auto before = desk.all<QWidget>("panelRow");
        auto* held = before[0]->findChild<QLabel*>("rowHeld");

        core::TrackerState next = testing::threeRequests();
        // The list is edited as a copy and then assigned back, the pattern used throughout these
        // tests for changing a state's requests.
        auto list = next.requests.copy();
        list[0].held += 1;
        next.requests = list;
        desk.setState(next);
        QCOMPARE(desk.all<QWidget>("panelRow"), before);
        // The label pointer was taken before the update, so this shows that the same label was
        // rewritten: 6120 s plus one is 1:42:01.
        QCOMPARE(held->text(), QString("1:42:01"));

        // A request added at the end: the three rows stay, one is new; one removed: it goes.
        list.push_back(panelRequest("T5", "Nový", "Řádek", "", 5));
        // Index 1 is the paused middle request. With one request added and one removed the count
        // is 3 again, so the size alone proves nothing and the pointers are compared below.
        list.erase(list.begin() + 1);
        next.requests = list;
        desk.setState(next);
        // Waits for the count to settle, as the row of the removed request need not be gone the
        // moment the state is set.
        QTRY_COMPARE(desk.all<QWidget>("panelRow").size(), 3);
        const auto after = desk.all<QWidget>("panelRow");
        QVERIFY(after.contains(before[0]) && after.contains(before[2]));
        // The removed row may already be destroyed, so its pointer is only compared here and must
        // not be dereferenced.
        QVERIFY(!after.contains(before[1]));
        QCOMPARE(shownRows(desk).last().section('|', 0, 0), QString("Nový"));
    }

    // Hidden, the card leaves the running figures as they were: a tick costs it nothing. What
    // changes its rows, its status or its height still takes effect at once, so that the window
    // has its size and place before it is shown.
    void hiddenCardFollowsOnlyWhatShapesIt_data() {
        // Each row changes one thing that shapes the card, on top of the second that has passed,
        // and gives the card expected while it is still hidden.
        QTest::addColumn<core::TrackerState>("next");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("snooze");
        QTest::addColumn<int>("growth");  // the card's height after: -1 lower, 0 the same, 1 taller

        // The three requests a second later: the first row has 6121 s of 10034 s.
        core::TrackerState ticked = testing::threeRequests();
        // This extra second is what the test looks for: it must stay out of sight after a plain
        // tick and appear together with the real change.
        auto list = ticked.requests.copy();
        list[0].held += 1;
        ticked.requests = list;
        const QStringList rows = {
            "Kartex|Import objednávek z ERP · Analýza|1:42:01|61%|active",
            "Zákaznický portál|Přihlášení přes Google · Oprava|45:10|27%|paused",
            "Interní|Porady · Plánování sprintu|20:03|12%|active"};
        // Builds a state from the ticked one. The callback gets the state and a copy of its list,
        // and the list is written back after the callback, so requests must be changed through the
        // second argument; edits to s.requests would be overwritten.
        auto with = [&](auto change) {
            core::TrackerState s = ticked;
            auto l = s.requests.copy();
            change(s, l);
            s.requests = l;
            return s;
        };

        // The new request has 5 s of 10039 s, which rounds to 0 %, and the other shares keep their
        // rounded values. One more row makes the card taller.
        QTest::newRow("request added")
            << with([](auto&, auto& l) { l.push_back(panelRequest("T5", "Nový", "Řádek", "", 5)); })
            << "Loguje se" << (QStringList(rows) << "Nový|Řádek|0:05|0%|active") << false << 1;
        // A finished request leaves both the list and the total: 6121 of 8831 s is 69 % and 2710 s
        // is 31 %. One row fewer makes the card lower.
        QTest::newRow("request finished")
            << with([](auto&, auto& l) { l[2].status = RequestStatus::Historical; }) << "Loguje se"
            << QStringList{"Kartex|Import objednávek z ERP · Analýza|1:42:01|69%|active",
                           "Zákaznický portál|Přihlášení přes Google · Oprava|45:10|31%|paused"}
            << false << -1;
        // The status stays the same because the third request is still active. The paused row
        // keeps its share, and the height does not change.
        QTest::newRow("row paused")
            << with([](auto&, auto& l) { l[0].status = RequestStatus::Paused; }) << "Loguje se"
            << QStringList{"Kartex|Import objednávek z ERP · Analýza|1:42:01|61%|paused", rows[1],
                           rows[2]}
            << false << 0;
        // The rows are the same as after a plain tick. Only the status changes and the snooze
        // choices come in, which is what makes the card taller.
        QTest::newRow("tracking paused: the snooze choices appear")
            << with([](auto& s, auto&) { s.paused = true; }) << "Pozastaveno" << rows << true << 1;
        QTest::newRow("names refreshed")
            << with([](auto&, auto& l) { l[0].project = "Kartex CRM"; }) << "Loguje se"
            << QStringList{"Kartex CRM|Import objednávek z ERP · Analýza|1:42:01|61%|active",
                           rows[1], rows[2]}
            << false << 0;
    }
    // Nothing here shows the window. The test first sends a plain tick, which must leave no trace,
    // and then the change from the table, which must be rendered in full.
    void hiddenCardFollowsOnlyWhatShapesIt() {
        QFETCH(core::TrackerState, next);
        QFETCH(QString, status);
        QFETCH(QStringList, rows);
        QFETCH(bool, snooze);
        QFETCH(int, growth);
        PanelDesk desk;
        desk.setState(testing::threeRequests());
        QVERIFY(!desk.card()->isVisible());
        const QStringList before = shownRows(desk);
        // The starting height, taken before any update, is what the growth is measured against.
        const int height = desk.card()->height();

        // A second passes: only figures change, and the hidden card leaves them as they were.
        QSignalSpy changed(desk.card(), &views::PanelCard::contentChanged);
        core::TrackerState ticked = testing::threeRequests();
        auto list = ticked.requests.copy();
        list[0].held += 1;
        ticked.requests = list;
        desk.setState(ticked);
        // The state now holds 10034 s, which would read 2:47:14. The old figure proves that the
        // tick was not rendered.
        QCOMPARE(desk.text("panelTotal"), QString("2:47:13"));
        QCOMPARE(shownRows(desk), before);
        // A tick must not announce a content change either. The spy was made after the first state
        // was set, so that one is not counted.
        QVERIFY(changed.isEmpty());

        // A change of shape is rendered whole, the figures with it, and the card is fitted anew.
        desk.setState(next);
        QCOMPARE(desk.text("panelStatus"), status);
        // The rows carry 1:42:01, although the tick alone had left them at 1:42:00: the change
        // brings the skipped figure with it.
        QCOMPARE(shownRows(desk), rows);
        QCOMPARE(!desk.find("snoozeRow")->parentWidget()->isHidden(), snooze);
        // The hidden card must already have the height its content asks for, without waiting for a
        // show or a layout pass.
        QCOMPARE(desk.card()->height(), desk.card()->contentHeight());
        const int moved = desk.card()->height() - height;
        // Reduces the difference to its sign: 40 pixels taller gives 1 - 0 = 1, 40 lower gives 0 -
        // 1 = -1. Exact pixels would depend on the fonts.
        QCOMPARE((moved > 0) - (moved < 0), growth);
        QVERIFY(!desk.card()->isVisible());
    }

    // A hidden card that fell behind catches up as its window is shown, before the first paint:
    // the user never sees a figure from before.
    void shownCardIsCurrentFromItsFirstPaint_data() {
        // The hidden and shown columns hold the texts of the named labels, in the same order as
        // the labels column.
        QTest::addColumn<core::TrackerState>("state");
        QTest::addColumn<int>("snoozeMs");     // a snooze ending this far from now, or none
        QTest::addColumn<double>("moreHeld");  // what the first row gains meanwhile
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shown");
        // An hour more on the first row gives 9720 of 13633 s, so its share goes from 61 % to 71 %
        // and the total from 2:47:13 to 3:47:13.
        QTest::newRow("running time, shares")
            << testing::threeRequests() << 0 << 3600.0
            << QStringList{"panelTotal", "rowHeld", "rowShare"}
            << QStringList{"2:47:13", "1:42:00", "61%"} << QStringList{"3:47:13", "2:42:00", "71%"};
        // Here only the clock moves: 61 s were left, one second passes, and 1:00 remains.
        QTest::newRow("snooze countdown")
            << panelState({}, true) << 61000 << 0.0 << QStringList{"snoozeCountdown"}
            << QStringList{"1:01"} << QStringList{"1:00"};
    }
    void shownCardIsCurrentFromItsFirstPaint() {
        QFETCH(core::TrackerState, state);
        QFETCH(int, snoozeMs);
        QFETCH(double, moreHeld);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shown);
        PanelDesk desk;
        // The table holds only an offset, because the clock it counts from belongs to the desk and
        // does not exist until the test runs.
        if (snoozeMs > 0) state.snoozeUntil = double(desk.host.clock.nowMs() + snoozeMs);
        desk.setState(state);
        // Reads the labels afresh on each call, so the same helper serves the hidden card, the
        // first paint and the shown card.
        auto texts = [&] {
            QStringList out;
            for (const QString& name : labels) out << desk.text(name);
            return out;
        };
        QCOMPARE(texts(), hidden);

        desk.host.clock.advanceMs(1000);
        if (moreHeld > 0) {
            auto list = state.requests.copy();
            list[0].held += moreHeld;
            state.requests = list;
        }
        // In the countdown case this sets the same state again, with only the clock further on. In
        // both cases the hidden card must keep its old texts.
        desk.setState(state);
        QCOMPARE(texts(), hidden);

        // What the card's first paint shows.
        QStringList painted;
        // Only the first paint is recorded. Later ones would show current figures anyway and would
        // cover up a stale first frame.
        PaintWatch watch([&] {
            if (painted.isEmpty()) painted = texts();
        });
        // Installed before the window is shown; any later, the first paint could be missed.
        desk.card()->installEventFilter(&watch);
        desk.window()->showWindow();
        // Checked straight after the call, before the test lets the event loop run: catching up
        // belongs to showing and is not left for a later timer.
        QCOMPARE(texts(), shown);
        QVERIFY(QTest::qWaitForWindowExposed(desk.window()));
        // Without this wait the comparison below could run before a paint was seen and would then
        // compare an empty list.
        QTRY_VERIFY(!painted.isEmpty());
        QCOMPARE(painted, shown);
    }

    // The settings give both the order and the visibility of the fields. The first one listed, the
    // request number, becomes the row's first text and the task leads the rest. "Import" has no
    // entry in the settings and still appears, after the listed fields; the project is switched
    // off and drops out.
    void fieldsFollowTheSettings() {
        PanelDesk desk({json{{"appFields", json::array({{{"field", "tno"}},
                                                        {{"field", "task"}},
                                                        {{"field", "project"}, {"show", false}}})}},
                        false, false});
        desk.setState(panelState({panelRequest("T77", "Kartex", "Import", "Revize", 60)}));
        QCOMPARE(shownRows(desk).first().section('|', 0, 1), QString("T77|Revize · Import"));
    }

    // Only a plain false raises the banner. An error or an answer that is not a boolean must not,
    // so that a check that did not work never bothers the user.
    void schemeBanner_data() {
        QTest::addColumn<json>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("banner");
        QTest::newRow("registered") << json(true) << "" << false;
        QTest::newRow("not registered") << json(false) << "" << true;
        QTest::newRow("check fails: counts as registered") << json() << "not supported" << false;
        QTest::newRow("nonsense answer: counts as registered") << json("ano") << "" << false;
    }
    void schemeBanner() {
        QFETCH(json, answer);
        QFETCH(QString, error);
        QFETCH(bool, banner);
        PanelDesk desk;
        desk.schemeAnswer = answer;
        if (!error.isEmpty()) desk.schemeError = error.toStdString();
        // The first check ran at start, before the answer was set up: enter the card again.
        desk.enter();
        // The result is an optional, which keeps "not known yet" apart from both answers. The
        // banner is judged only once a result is there.
        QTRY_COMPARE(desk.card()->schemeRegistered().has_value(), true);
        QTRY_COMPARE(!desk.find("schemeBanner")->parentWidget()->isHidden(), banner);
        // A failed check and a nonsense answer are also stored as registered, so the expected
        // value is simply the opposite of the banner.
        QCOMPARE(desk.card()->schemeRegistered(), std::optional<bool>(!banner));
    }

    // Runs the button through a failed and then a successful registration. The number of host
    // calls is checked after each, as a repeated call would not show on the card.
    void schemeRegistration() {
        PanelDesk desk;
        desk.schemeAnswer = false;
        desk.enter();
        // The box is what is shown and hidden, while the labels and the button are looked up
        // inside the banner itself.
        QWidget* box = desk.find("schemeBanner")->parentWidget();
        QTRY_VERIFY(!box->isHidden());
        auto* banner = desk.find("schemeBanner");
        QCOMPARE(banner->findChild<QLabel*>("warningTitle")->text(),
                 QString("Protokol stintbar:// není zaregistrovaný"));
        QCOMPARE(banner->findChild<QLabel*>("warningText")->text(),
                 QString("Bez něj nelze Stintbar otevírat z jiných aplikací (např. z Kartexa)."));
        auto* action = banner->findChild<QPushButton*>("warningAction");
        QCOMPARE(action->text(), QString("Zaregistrovat"));
#ifndef Q_OS_WIN
        QCOMPARE(action->toolTip(),
                 QString("Nastaví Stintbar jako obsluhu odkazů stintbar: pro tohoto uživatele"));
#endif

        // A failure shows the fixed text, not the host's; the button is usable again.
        desk.registerError = "Permission denied";
        QTest::mouseClick(action, Qt::LeftButton);
        // The label and the disabled state change within the click itself, before the host has
        // answered, so a second click finds the button already disabled.
        QCOMPARE(action->text(), QString("Registruji…"));
        QVERIFY(!action->isEnabled());
        desk.card()->registerScheme();  // ignored while one runs
        auto* error = banner->findChild<QLabel*>("warningError");
        QTRY_VERIFY(!error->isHidden());
        QCOMPARE(error->text(), QString("Registrace se nezdařila."));
        QCOMPARE(action->text(), QString("Zaregistrovat"));
        QVERIFY(action->isEnabled());
        // One call in total: the direct registerScheme() made while the first was running did not
        // reach the host.
        QCOMPARE(desk.count("register_url_scheme"), 1);

        // Success clears the error and checks again: the banner goes.
        desk.registerError.reset();
        QTest::mouseClick(action, Qt::LeftButton);
        // The old error goes at the click, not when the answer comes, so it never stands beside a
        // running attempt.
        QVERIFY(error->isHidden());
        QTRY_VERIFY(box->isHidden());
        QCOMPARE(desk.count("register_url_scheme"), 2);
    }

    // Takes the banner through a refused and then an approved sign-in, using the same button for
    // both.
    void signInBanner() {
        PanelDesk desk({nullptr, true, false});
        // The refusal is set up before anything is clicked, so the first attempt is certain to
        // meet it.
        desk.rig.google.setConsent(fakes::FakeGoogle::Consent::Deny);
        QWidget* box = desk.find("signInBanner")->parentWidget();
        QTRY_VERIFY(!box->isHidden());
        auto* banner = desk.find("signInBanner");
        QCOMPARE(banner->findChild<QLabel*>("warningTitle")->text(), QString("Nejsi přihlášen(a)"));
        QCOMPARE(
            banner->findChild<QLabel*>("warningText")->text(),
            QString("Bez přihlášení přes Google se neloguje čas ani nejdou přidávat požadavky."));
        auto* action = banner->findChild<QPushButton*>("warningAction");
        QCOMPARE(action->toolTip(), QString("Otevře přihlášení přes Google v prohlížeči"));

        desk.show();
        // The pin in the card's corner stays clear of the banner below it.
        QTRY_VERIFY(banner->isVisible());
        QWidget* pin = desk.find("pinButton");
        QCOMPARE(pin->parentWidget(), desk.card());
        // The pin is a direct child of the card, so its geometry is already in the card's
        // coordinates. The banner lies deeper and has to be mapped to them first, or the two
        // rectangles could not be compared.
        QVERIFY(!pin->geometry().intersects(
            QRect(banner->mapTo(desk.card(), QPoint(0, 0)), banner->size())));

        // Pinned: the panel steps aside for the browser but stays pinned; the refusal shows.
        desk.view()->togglePin();
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(action->text(), QString("Přihlašuji…"));
        // The panel is hidden once even though it is pinned; the pin itself is checked after the
        // refusal has come back.
        QTRY_COMPARE(desk.count("hide_panel"), 1);
        auto* error = banner->findChild<QLabel*>("warningError");
        // A sign-in takes several steps before it is refused, so it gets 10 s instead of the 5 s
        // that QTRY_VERIFY allows.
        QTRY_VERIFY_WITH_TIMEOUT(!error->isHidden(), 10000);
        QCOMPARE(error->text(), QString("Google odmítl přihlášení: access_denied"));
        QCOMPARE(action->text(), QString("Přihlásit se"));
        QVERIFY(desk.view()->pinned());
        QVERIFY(!box->isHidden());

        // Signed in: the banner goes.
        desk.rig.google.setConsent(fakes::FakeGoogle::Consent::Approve);
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(box->isHidden(), 10000);
    }

    // Idle and away time waiting for the review is marked on the card, with a way to it.
    void pendingReviewIsMarked_data() {
        // Idle time is a sum over the days plus the part still running; away time is a sum over
        // days only. Each is named in the text only when there is some.
        QTest::addColumn<core::DayMap>("idleDays");
        QTest::addColumn<double>("idleLive");
        QTest::addColumn<core::DayMap>("awayDays");
        QTest::addColumn<QString>("shown");  // empty: no mark
        QTest::newRow("nothing pending") << core::DayMap{} << 0.0 << core::DayMap{} << QString();
        // 60 + 40 from the two days and 6 still running make 106, shown as 1:46.
        QTest::newRow("idle over two days and running")
            << core::DayMap{{"2026-12-14", 60}, {"2026-12-15", 40}} << 6.0 << core::DayMap{}
            << "Čeká na kontrolu: nečinnost 1:46";
        QTest::newRow("away only") << core::DayMap{} << 0.0 << core::DayMap{{"2026-12-15", 40}}
                                   << "Čeká na kontrolu: mimo PC 0:40";
        QTest::newRow("both") << core::DayMap{{"2026-12-15", 106}} << 0.0
                              << core::DayMap{{"2026-12-14", 2400}}
                              << "Čeká na kontrolu: nečinnost 1:46 · mimo PC 40:00";
    }

    void pendingReviewIsMarked() {
        QFETCH(core::DayMap, idleDays);
        QFETCH(double, idleLive);
        QFETCH(core::DayMap, awayDays);
        QFETCH(QString, shown);
        PanelDesk desk;
        core::TrackerState s = testing::threeRequests();
        s.idleDays = idleDays;
        s.idleLive = idleLive;
        s.awayDays = awayDays;
        desk.setState(s);
        auto* mark = desk.find("reviewPending");
        QCOMPARE(!mark->isHidden(), !shown.isEmpty());
        // Without a mark there is no text to read and no button to press, so the rest does not
        // apply.
        if (shown.isEmpty()) return;
        QTextDocument doc;
        // The label holds rich text. Passing it through a document strips the markup, so the words
        // are compared without tying the test to the tags.
        doc.setHtml(desk.text("reviewPendingText"));
        QCOMPARE(doc.toPlainText(), shown);
        desk.show();
        desk.click("reviewPendingOpen");
        QTRY_VERIFY(desk.commands.contains("show_main"));
        // Reviewed: the mark goes.
        desk.setState(testing::threeRequests());
        // The new state has no idle or away time, and the mark must go as soon as it is set,
        // without waiting.
        QVERIFY(mark->isHidden());
    }

    // Without a working keyring the sign-in will not last: said once, with the reason.
    void keyringNoticeSaysOnceWhyTheSignInIsNotKept() {
        // The desk is given the reason for the keyring trouble as its last option. The notice
        // words the reason in its own way, so the text expected below differs from the one passed
        // in.
        PanelDesk desk(
            {nullptr, true, false, std::string("Systémové úložiště hesel není dostupné.")});
        desk.setState(testing::threeRequests());
        desk.show();
        auto* notice = desk.find("keyringNotice");
        QTRY_VERIFY(!notice->isHidden());
        QCOMPARE(notice->findChild<QLabel*>("warningTitle")->text(),
                 QString("Přihlášení se nezapamatuje"));
        QCOMPARE(notice->findChild<QLabel*>("warningError")->text(),
                 QString("Systém nemá žádné úložiště hesel (klíčenku), kam by se přihlášení "
                         "uložilo."));
        // Taken while the notice is still showing, so that the next check proves that closing it
        // gives its space back.
        const int height = desk.card()->contentHeight();
        QTest::mouseClick(notice->findChild<QPushButton*>("warningAction"), Qt::LeftButton);
        QVERIFY(notice->isHidden());
        QTRY_VERIFY(desk.card()->contentHeight() < height);
        // The next look at the sign-in meets the same trouble and keeps quiet about it.
        desk.enter();
        // Waits until the stored token has been read a second time. Without that, the notice could
        // be missing merely because the second look had not happened yet.
        QTRY_COMPARE(desk.rig.secretCalls.count("get:google_refresh_token"), 2);
        // Something that must not appear cannot be waited for, so a late notice gets a short time
        // to show itself.
        QTest::qWait(20);
        QVERIFY(notice->isHidden());
    }

    // Every control is announced with a button role and a name: its text, or the tooltip of a
    // button that shows only a symbol; a row's buttons say which request they act on; the pin
    // also says whether it is pressed.
    void everyControlIsAnnounced() {
        // Both banners are brought up on purpose, so that their buttons are among the controls
        // examined.
        PanelDesk desk({nullptr, true, false});
        desk.schemeAnswer = false;
        desk.setState(testing::threeRequests());
        desk.show();
        desk.enter();
        QTRY_VERIFY(!desk.find("schemeBanner")->parentWidget()->isHidden());
        QTRY_VERIFY(!desk.find("signInBanner")->parentWidget()->isHidden());
        QStringList names;
        for (auto* button : desk.card()->findChildren<QAbstractButton*>()) {
            // Looks at visibility within the card, including the boxes in between. That leaves out
            // the snooze choices, whose box is hidden while time is being tracked.
            if (!button->isVisibleTo(desk.card())) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
            QVERIFY(a);
            const QString name = a->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(button->objectName()));
            // A symbol is no name: it must have at least one letter.
            QVERIFY2(name.contains(QRegularExpression("\\p{L}")), qPrintable(name));
            // The second role allows for a button that can stay pressed, as the pin does.
            QVERIFY(a->role() == QAccessible::Button || a->role() == QAccessible::CheckBox);
            names << name;
        }
        // This is a required minimum, not the full list. The paused request has two start buttons,
        // so their names must tell "start" from "start only this one".
        for (const char* expected :
             {"Přišpendlit — panel zůstane otevřený", "Přidat požadavek", "Rozbalit aplikaci",
              "Odeslat čas", "Pauza", "Pozastavit T48213", "Spustit T48377", "Spustit jen T48377",
              "Hotovo T48213", "Hotovo T48377", "Otevřít T48213 v Kartexu",
              "Otevřít T47990 v Kartexu", "Přihlásit se", "Zaregistrovat"})
            QVERIFY2(names.contains(expected), expected);

        auto* pin = desk.find<QAbstractButton>("pinButton");
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pin);
        // One interface is kept for the whole exchange, so the checks below also show that its
        // state and name follow the button.
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(a->state().checked);
        // The name tells what the next press will do, so it changes with the state.
        QCOMPARE(a->text(QAccessible::Name),
                 QString("Odepnout — panel se zase skryje po odjetí myší"));
        // Assistive technology's toggle unpins as a click does.
        a->actionInterface()->doAction(a->actionInterface()->actionNames().first());
        QVERIFY(!a->state().checked);
        QCOMPARE(a->text(QAccessible::Name), QString("Přišpendlit — panel zůstane otevřený"));
    }

    // Covers what the dark default cannot: the palette colours of two labels and the surface as it
    // is really painted.
    void lightTheme() {
        PanelDesk desk({json{{"theme", "light"}}, false, false});
        desk.setState(testing::threeRequests());
        desk.show();
        const auto& light = views::Theme::light();
        QCOMPARE(textColor(desk.find("panelTotal")), light.text);
        QCOMPARE(textColor(desk.find("rowRest")), light.text3);
        // A picture taken during the fade would have mixed colours, so the test waits until the
        // effect has been removed.
        QTRY_VERIFY(!desk.card()->graphicsEffect());  // the entry has faded in
        QImage image = desk.card()->grab().toImage();
        // The sample point is halfway across and 3 pixels down, in the strip above the content, so
        // no text or control should colour it.
        QCOMPARE(image.pixelColor(image.width() / 2, 3).name(), light.surfaceSolid.name());
    }
};

// One named 1920 x 1080 display.
int main(int argc, char** argv) {
    // The directory is deleted when this object goes out of scope, so it has to live until the
    // tests have finished.
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens":[{"name":"TEST-1","x":0,"y":0,"width":1920,"height":1080,)"
               R"("logicalDpi":96,"dpr":1}]})");
    // Closing flushes the text to disk, as Qt opens the file by its path when the application
    // object is created.
    file.close();
    // Has to be set before the QApplication is built, because the platform plugin and its screens
    // are chosen in the constructor and not changed afterwards.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    TestPanelCard test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestPanelCard.moc"
