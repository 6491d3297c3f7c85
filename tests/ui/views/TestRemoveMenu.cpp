// Removing a request or an archive entry by a right click: at once when no time would be lost,
// after a confirmation that shows the time otherwise, and the menu always inside the window.
#include <QtTest>

#include <QPushButton>

#include "TestMainWindowDesk.h"
#include "ui/core/Formats.h"
#include "ui/views/main/RemoveMenu.h"

using namespace stintbar;
using core::RequestStatus;
using testing::MainDesk;
using testing::mainEntry;
using testing::mainRequest;
using views::RemoveMenu;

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

    // A right click on a row holding time, a row holding none, an archive entry, and the
    // archive entry of a number that is running again: what is asked, and what stays.
    void removal_data() {
        QTest::addColumn<QString>("target");       // "row T1" or "entry t1"
        QTest::addColumn<QString>("confirmText");  // empty: removed at once
        QTest::addColumn<QStringList>("left");     // requests, then "|", then archive entries
        QTest::newRow("row with time asks")
            << "row T1"
            << "Zahodí se naložený čas 1:23:45, který ještě není odeslán do Kartexu. Opravdu "
               "odstranit?"
            << QStringList({"T2 0:00", "|", "T3"});
        QTest::newRow("row without time") << "row T2"
                                          << "" << QStringList({"T1 1:23:45", "|", "t1", "T3"});
        QTest::newRow("archive entry") << "entry T3"
                                       << "" << QStringList({"T1 1:23:45", "T2 0:00", "|", "t1"});
        QTest::newRow("archive entry of a running request keeps it and its time")
            << "entry t1"
            << "" << QStringList({"T1 1:23:45", "T2 0:00", "|", "T3"});
    }
    void removal() {
        QFETCH(QString, target);
        QFETCH(QString, confirmText);
        QFETCH(QStringList, left);
        MainDesk desk;
        // T1 is also in the archive, in another letter case.
        desk.setRequests({mainRequest("T1", 5025), mainRequest("T2", 0, RequestStatus::Paused)},
                         {mainEntry("t1", "2026-12-13"), mainEntry("T3", "2026-12-14")});
        const QString tno = target.section(' ', 1);
        auto rightClick = [&] {
            QWidget* clicked = nullptr;
            if (target.startsWith("row")) clicked = desk.row(tno.toStdString());
            for (QWidget* e : desk.all("historyEntry"))
                if (target.startsWith("entry") && e->property("tno") == tno) clicked = e;
            QVERIFY(clicked);
            desk.rightClick(clicked);
        };
        auto remaining = [](const core::TrackerState& s) {
            QStringList out;
            for (const auto& r : s.requests)
                out << QString::fromStdString(r.tno + " " + core::formatClock(r.held));
            out << "|";
            for (const auto& h : s.history) out << QString::fromStdString(h.tno);
            return out;
        };
        const QStringList before = remaining(desk.state());
        rightClick();
        auto* item = desk.find<QPushButton>("removeItem");
        QCOMPARE(item->text(), QString("Odstranit z Stintbaru"));
        desk.click(item);
        if (!confirmText.isEmpty()) {
            // The confirmation, with the time that would be lost.
            auto* text = desk.find<QLabel>("removeText");
            QVERIFY(text);
            QTextDocument doc;
            doc.setHtml(text->text());
            QCOMPARE(doc.toPlainText(), confirmText);
            QTest::qWait(50);
            QCOMPARE(remaining(desk.state()), before);
            // "Zrušit" keeps everything; a second try with "Odstranit" removes.
            desk.click(desk.find<QPushButton>("removeCancel"));
            QTRY_VERIFY(!desk.find("removeMenu"));
            QCOMPARE(remaining(desk.state()), before);
            rightClick();
            desk.click(desk.find<QPushButton>("removeItem"));
            desk.click(desk.find<QPushButton>("removeConfirmButton"));
        }
        QVERIFY(desk.settles([&](const core::TrackerState& s) { return remaining(s) == left; }));
        QTRY_VERIFY(!desk.find("removeMenu"));
    }

    // Two rows of one number (in two letter cases): removing either asks with the time of both.
    void confirmationCountsEveryRowOfTheNumber() {
        MainDesk desk;
        auto second = mainRequest("t1", 600, RequestStatus::Paused);
        second.id = "id-second";
        desk.setRequests({mainRequest("T1", 0), second}, {});
        desk.rightClick(desk.row("T1"));
        desk.click(desk.find<QPushButton>("removeItem"));
        auto* text = desk.find<QLabel>("removeText");
        QVERIFY(text);
        QVERIFY2(text->text().contains(">10:00<"), qPrintable(text->text()));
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
