// Removing a request or an archive entry by a right click: at once when no time would be lost,
// after a confirmation that shows the time otherwise, and the menu always inside the window.
#include <QtTest>

#include <QPushButton>

#include "TestMainWindowDesk.h"
#include "ui/views/main/RemoveMenu.h"

using namespace stintbar;
using core::RequestStatus;
using testing::MainDesk;
using testing::mainEntry;
using testing::mainRequest;
using views::RemoveMenu;

// Checks the remove menu at two levels: the position calculation on its own, and the whole path
// from a right click in a MainDesk through the menu's buttons to the resulting tracker state.
// Widgets are looked up by object name, where removeMenu is the layer that takes clicks beside the
// menu and removeBox is the menu itself. A desk gets its requests before anything is clicked,
// since the rows and archive entries come from that state. Removals are read back from the state
// as well as from the widgets, so a menu that closes without acting is caught.
class TestRemoveMenu : public QObject {
    Q_OBJECT
private slots:
    void position_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("menu");
        // In a 900 by 640 window the menu starts at x 656 and y 500 at the most, 244 and 140 px
        // short of the far edges, and at x 6 at the least. A pointer at x 880 therefore gives 656,
        // while 100 lies between the limits and is kept.
        QTest::newRow("room everywhere") << QPoint(100, 200) << QSize(900, 640) << QPoint(100, 200);
        QTest::newRow("near the right edge")
            << QPoint(880, 200) << QSize(900, 640) << QPoint(656, 200);
        QTest::newRow("near the bottom") << QPoint(100, 630) << QSize(900, 640) << QPoint(100, 500);
        QTest::newRow("bottom right corner")
            << QPoint(899, 639) << QSize(900, 640) << QPoint(656, 500);
        QTest::newRow("left edge") << QPoint(0, 10) << QSize(900, 640) << QPoint(6, 10);
        // Here the limits cross: 200 - 244 is -44 and 100 - 140 is -40. The lower limits have to
        // win, giving 6 and 0, so the menu's top left corner stays visible even where the rest
        // cannot fit.
        QTest::newRow("window narrower than the menu")
            << QPoint(100, 10) << QSize(200, 100) << QPoint(6, 0);
    }
    void position() {
        QFETCH(QPoint, pointer);
        QFETCH(QSize, window);
        QFETCH(QPoint, menu);
        QCOMPARE(RemoveMenu::menuPosition(pointer, window), menu);
    }

    void staysInsideTheWindow_data() {
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QPoint>("at");  // in the clicked widget, from its bottom right; < 0
        QTest::newRow("row, far right") << false << QPoint(-3, -3);
        QTest::newRow("entry, far right") << true << QPoint(-3, -3);
    }
    void staysInsideTheWindow() {
        QFETCH(bool, entry);
        QFETCH(QPoint, at);
        MainDesk desk;
        desk.window()->resize(700, 480);
        desk.setRequests({mainRequest("T1", 600)}, {mainEntry("T2", "2026-12-14")});
        QWidget* target = entry ? desk.all("historyEntry").first() : desk.row("T1");
        // The offset is negative, so adding it to the size gives a point 3 px inside the bottom
        // right corner, where a menu placed at the pointer would stick out furthest.
        desk.rightClick(target, QPoint(target->width(), target->height()) + at);
        QWidget* box = desk.find("removeBox");
        QVERIFY(box);
        // The box's own position is relative to its parent, so it is mapped into the view before
        // the rectangles are compared.
        const QRect inView(box->mapTo(desk.view(), QPoint()), box->size());
        QVERIFY(box->width() >= RemoveMenu::kMenuWidth);
        QVERIFY2(desk.view()->rect().contains(inView), "the menu leaves the window");
        // Confirming a row's removal makes the menu taller; it still fits.
        if (!entry) {
            // T1 holds 600 s, so this click only turns the box into the confirmation. The
            // rectangle is then taken again from the same box, as both its height and its position
            // may have changed.
            desk.click(desk.find<QPushButton>("removeItem"));
            const QRect confirm(box->mapTo(desk.view(), QPoint()), box->size());
            QVERIFY2(desk.view()->rect().contains(confirm), "the confirmation leaves the window");
        }
    }

    // A right click on: a row holding time, a row holding none, an archive entry.
    void removal_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("confirmText");
        // The row holds 5025 s, which is 3600 + 23 * 60 + 45 and so has to read 1:23:45.
        QTest::newRow("row with time asks")
            << "T1" << true
            << "Zahodí se naložený čas 1:23:45, který ještě není odeslán do Kartexu. Opravdu "
               "odstranit?";
        QTest::newRow("row without time") << "T2" << false << "";
        QTest::newRow("archive entry") << "T3" << false << "";
    }
    void removal() {
        QFETCH(QString, target);
        QFETCH(bool, asks);
        QFETCH(QString, confirmText);
        MainDesk desk;
        // T1 is also in the archive: removing it takes both.
        desk.setRequests({mainRequest("T1", 5025), mainRequest("T2", 0, RequestStatus::Paused)},
                         {mainEntry("t1", "2026-12-13"), mainEntry("T3", "2026-12-14")});
        // The entry is picked by its tno property, so the test does not depend on the order in
        // which the archive is listed; the last one is only a starting value.
        QWidget* clicked = target == "T3" ? desk.all("historyEntry").last() : nullptr;
        for (QWidget* e : desk.all("historyEntry"))
            if (e->property("tno") == "T3") clicked = e;
        if (target != "T3") clicked = desk.row(target.toStdString());
        desk.rightClick(clicked);
        auto* item = desk.find<QPushButton>("removeItem");
        QCOMPARE(item->text(), QString("Odstranit z Stintbaru"));
        desk.click(item);
        const std::string tno = target.toStdString();
        // True once neither list holds the number. Archive numbers are put in upper case first, so
        // the entry t1 still counts as T1; the targets are in upper case already.
        auto gone = [tno](const core::TrackerState& s) {
            for (const auto& r : s.requests)
                if (r.tno == tno) return false;
            for (const auto& h : s.history)
                if (QString::fromStdString(h.tno).toUpper() == QString::fromStdString(tno))
                    return false;
            return true;
        };
        // With no time to lose, the single click on the item has to be enough to change the state
        // and close the menu.
        if (!asks) {
            QVERIFY(desk.settles(gone));
            QTRY_VERIFY(!desk.find("removeMenu"));
            return;
        }
        // The confirmation, with the time that would be lost.
        auto* text = desk.find<QLabel>("removeText");
        QVERIFY(text);
        // The label's text is parsed as HTML and reduced to plain text, so the comparison covers
        // the wording and not the markup.
        QTextDocument doc;
        doc.setHtml(text->text());
        QCOMPARE(doc.toPlainText(), confirmText);
        // Gives a removal sent too early time to reach the state; without the pause the next check
        // could pass before it arrived.
        QTest::qWait(50);
        QVERIFY(!gone(desk.state()));
        // "Zrušit" keeps everything; a second try with "Odstranit" removes the row and the
        // archive entry of the same number in any letter case.
        desk.click(desk.find<QPushButton>("removeCancel"));
        QTRY_VERIFY(!desk.find("removeMenu"));
        QVERIFY(!gone(desk.state()));
        desk.rightClick(desk.row("T1"));
        desk.click(desk.find<QPushButton>("removeItem"));
        desk.click(desk.find<QPushButton>("removeConfirmButton"));
        QVERIFY(desk.settles(gone));
        QTRY_VERIFY(!desk.find("removeMenu"));
        // Of t1 and T3 only T3 is left: the removal took the matching entry and no other.
        QCOMPARE(desk.state().history.size(), std::size_t(1));
    }

    void clickBesideCloses_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
    }
    void clickBesideCloses() {
        QFETCH(Qt::MouseButton, button);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600)});
        // Opened near the row's top left, so that the layer's bottom right corner, clicked below,
        // is clear of the box.
        desk.rightClick(desk.row("T1"), QPoint(20, 10));
        QWidget* layer = desk.find("removeMenu");
        QVERIFY(layer);
        QTest::mouseClick(layer, button, {}, QPoint(layer->width() - 10, layer->height() - 10));
        QTRY_VERIFY(!desk.find("removeMenu"));
        // Closing the menu this way must not count as a choice, so the request is still there.
        QCOMPARE(desk.state().requests.size(), std::size_t(1));
    }
};

QTEST_MAIN(TestRemoveMenu)
#include "TestRemoveMenu.moc"
