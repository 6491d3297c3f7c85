// The main window by keys alone: the dialogs and menus that open inside it take focus, keep Tab
// inside, close on Escape and hand focus back to the control that opened them; they announce
// themselves as dialogs with their titles, and the remove confirmation reads its question first.
#include <QtTest>

#include <cmath>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSlider>

#include "TestMainWindowDesk.h"
#include "support/ScreenshotFolder.h"
#include "ui/views/main/MainWindowView.h"
#include "ui/views/widgets/FocusRing.h"

using namespace stintbar;
using core::RequestStatus;
using testing::MainDesk;
using testing::mainRequest;
using views::MainWindowView;

namespace {

MainWindowView* mainView(MainDesk& desk) {
    return qobject_cast<MainWindowView*>(desk.view());
}

bool inside(const QWidget* scope) {
    QWidget* focus = QApplication::focusWidget();
    return focus && scope && (scope == focus || scope->isAncestorOf(focus));
}

void activate(MainDesk& desk) {
    desk.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.window()));
}

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
}

}  // namespace

class TestMainWindowKeys : public QObject {
    Q_OBJECT
private slots:
    void overlayIsADialogForTheKeyboard_data() {
        QTest::addColumn<QString>("row");     // the row that holds the opener, or "" for the view
        QTest::addColumn<QString>("opener");  // the button pressed by Space
        QTest::addColumn<QString>("dialog");  // the object that is announced as the dialog
        QTest::addColumn<QString>("title");
        QTest::newRow("send") << ""
                              << "sendButton"
                              << "sendDialog"
                              << "Odeslat zalogovaný čas";
        QTest::newRow("finish") << "T1"
                                << "doneButton"
                                << "finishDialog"
                                << "Odeslat čas a uzavřít";
        QTest::newRow("calendar") << "T1"
                                  << "calendarButton"
                                  << "dayCalendar"
                                  << "Rozložení do dní: Projekt T1";
        QTest::newRow("header menu") << ""
                                     << "menuButton"
                                     << "headerMenu"
                                     << "Více";
    }
    void overlayIsADialogForTheKeyboard() {
        QFETCH(QString, row);
        QFETCH(QString, opener);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        MainDesk desk;
        desk.setRequests(
            {mainRequest("T1", 3900, RequestStatus::Active, 2), mainRequest("T2", 60)});
        activate(desk);
        auto* button = row.isEmpty() ? desk.find<QPushButton>(opener)
                                     : desk.inRow<QPushButton>(row.toStdString(), opener);
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);

        QWidget* box = desk.find(dialog);
        QVERIFY(box);
        QTRY_VERIFY(inside(box));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(a->role(), QAccessible::Dialog);
        QCOMPARE(a->text(QAccessible::Name), title);
        // Tab and Shift+Tab go round the dialog's own controls, never to those under it.
        QSet<QWidget*> reached;
        for (int i = 0; i < 40; ++i) {
            key(Qt::Key_Tab);
            QVERIFY2(inside(box), qPrintable(QApplication::focusWidget()
                                                 ? QApplication::focusWidget()->objectName()
                                                 : QStringLiteral("no focus")));
            reached.insert(QApplication::focusWidget());
        }
        QVERIFY(reached.size() >= 2);
        for (int i = 0; i < 10; ++i) {
            key(Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY(inside(box));
        }
        // Escape closes it and focus is back on the opener.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!desk.find(dialog));
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // A row is a list item named after its request; its buttons say which request they act on,
    // Tab goes through them in the order they show (the pause button before "Hotovo"), and
    // pausing or resuming by keys leaves focus on the row's control that took its place.
    void rowByKeys() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900), mainRequest("T2", 60)});
        activate(desk);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(desk.row("T1"));
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QString("T1"));
        QCOMPARE(desk.inRow("T1", "requestLink")->accessibleName(),
                 QString("Otevřít T1 v Kartexu"));
        auto* edit = desk.inRow<QPushButton>("T1", "editButton");
        edit->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
        auto* pause = desk.inRow<QPushButton>("T1", "rowPause");
        QCOMPARE(QApplication::focusWidget(), pause);
        QCOMPARE(pause->accessibleName(), QString("Pozastavit T1"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), desk.inRow("T1", "doneButton"));
        QCOMPARE(desk.inRow("T1", "doneButton")->accessibleName(), QString("Hotovo T1"));

        pause->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.requests[0].status == RequestStatus::Paused;
        }));
        QTRY_COMPARE(QApplication::focusWidget()->accessibleName(), QString("Spustit T1"));
        key(Qt::Key_Space);
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.requests[0].status == RequestStatus::Active;
        }));
        QTRY_COMPARE(QApplication::focusWidget(), pause);

        // The total editor, opened by keys, comes right after its row's line, before the next row.
        edit->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QTRY_VERIFY(desk.rowShows("T1", "rowEditor"));
        desk.inRow("T1", "doneButton")->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), desk.inRow("T1", "editorSlider"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), desk.inRow("T1", "editorConfirm"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), desk.inRow("T1", "editorCancel"));
        key(Qt::Key_Tab);
        QVERIFY2(desk.row("T2")->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName() + " in " +
                            QApplication::focusWidget()->parentWidget()->objectName()));
    }

    // "Pauza" by Space: focus stays on the button, which is now named "Pokračovat" (its name
    // follows its text); Space again resumes.
    void pauseByKeysKeepsFocus() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600)});
        activate(desk);
        auto* pause = desk.find<QPushButton>("pauseButton");
        QVERIFY(pause);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pause);
        QCOMPARE(a->text(QAccessible::Name), QString("Pauza"));
        pause->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QVERIFY(desk.settles([](const core::TrackerState& s) { return s.paused; }));
        QTRY_COMPARE(a->text(QAccessible::Name), QString("Pokračovat"));
        QCOMPARE(QApplication::focusWidget(), pause);
        key(Qt::Key_Space);
        QVERIFY(desk.settles([](const core::TrackerState& s) { return !s.paused; }));
        QTRY_COMPARE(a->text(QAccessible::Name), QString("Pauza"));
        QCOMPARE(QApplication::focusWidget(), pause);
    }

    // The total editor's slider reads its value as time in words and steps by a minute, the
    // Page keys by a quarter of an hour.
    void timeSliderSpeaksAndSteps() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900)});
        activate(desk);
        desk.click(desk.inRow<QPushButton>("T1", "editButton"));
        auto* slider = desk.inRow<QSlider>("T1", "editorSlider");
        QVERIFY(slider);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(slider);
        QCOMPARE(a->role(), QAccessible::Slider);
        QCOMPARE(a->text(QAccessible::Name), QString("Celkový čas T1"));
        QCOMPARE(a->text(QAccessible::Value), QString("1 hodina 5 minut"));
        // The AT-SPI bridge carries the value as a bare number; the words go as the description.
        QCOMPARE(a->text(QAccessible::Description), QString("1 hodina 5 minut"));
        slider->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Right);
        QCOMPARE(slider->value(), 3960);
        QCOMPARE(a->text(QAccessible::Value), QString("1 hodina 6 minut"));
        QCOMPARE(a->text(QAccessible::Description), QString("1 hodina 6 minut"));
        key(Qt::Key_PageUp);
        QCOMPARE(slider->value(), 3960 + 900);
        QCOMPARE(a->text(QAccessible::Value), QString("1 hodina 21 minut"));
        QCOMPARE(a->text(QAccessible::Description), QString("1 hodina 21 minut"));
        QCOMPARE(a->valueInterface()->currentValue().toInt(), 3960 + 900);
    }

    // The finish dialog's slider follows the growing time, but while it has focus it moves only
    // when it would be read differently: a screen reader does not announce it every second.
    void followingSliderIsQuietUnderFocus() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900)});
        activate(desk);
        mainView(desk)->openFinish("id-T1");
        auto* slider = desk.find<QSlider>("finishSlider");
        QVERIFY(slider);
        auto tick = [&] {
            const double before = desk.state().requests[0].held;
            desk.host.clock.advanceMs(1000);
            desk.owner().store().dispatchAction("tick");
            QVERIFY(desk.settles(
                [&](const core::TrackerState& s) { return s.requests[0].held > before; }));
        };
        tick();
        QTRY_COMPARE(slider->value(), 3901);
        QCOMPARE(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Description),
                 QString("1 hodina 5 minut"));
        slider->setFocus(Qt::TabFocusReason);
        tick();
        tick();
        QCoreApplication::processEvents();
        QCOMPARE(slider->value(), 3901);
        QCOMPARE(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Value),
                 QString("1 hodina 5 minut"));
        QCOMPARE(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Description),
                 QString("1 hodina 5 minut"));
        // A minute on, it is read differently and moves.
        desk.setRequests({mainRequest("T1", 3960)});
        QTRY_COMPARE(slider->value(), 3960);
        QCOMPARE(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Value),
                 QString("1 hodina 6 minut"));
        QCOMPARE(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Description),
                 QString("1 hodina 6 minut"));
        // Without focus it follows every second again.
        desk.find<QPushButton>("finishCancel")->setFocus(Qt::TabFocusReason);
        tick();
        QTRY_COMPARE(slider->value(), 3961);
    }

    // Enter presses a focused button as Space does. In the send dialog Tab goes down the screen:
    // every card's controls come before the footer's buttons.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("enter");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, enter);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900), mainRequest("T2", 600)});
        activate(desk);
        auto* send = desk.find<QPushButton>("sendButton");
        send->setFocus(Qt::TabFocusReason);
        key(enter);
        QWidget* dialog = desk.find("sendDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(inside(dialog));
        auto* cancel = dialog->findChild<QPushButton*>("sendCancel");
        QList<QWidget*> sliders;
        for (int i = 0; i < 60 && QApplication::focusWidget() != cancel; ++i) {
            if (QApplication::focusWidget()->objectName() == "sendRowSlider")
                sliders << QApplication::focusWidget();
            key(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), cancel);
        QCOMPARE(sliders.size(), 2);
        key(enter);
        QTRY_VERIFY(!desk.find("sendDialog"));
        QCOMPARE(QApplication::focusWidget(), send);
    }

    // The send dialog's Tab order goes down the screen: a card's first line (its check box, its
    // days, its two stacked buttons), then its slider on the line below, then the footer. The
    // card's buttons and slider say which request they act on, the footer's do not.
    void sendDialogTabOrderFollowsTheScreen() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900)});
        activate(desk);
        desk.find<QPushButton>("sendButton")->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QWidget* dialog = desk.find("sendDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(inside(dialog));
        dialog->findChild<QWidget*>("sendRowInclude")->setFocus(Qt::TabFocusReason);
        QStringList stops;
        for (int i = 0; i < 8; ++i) {
            QWidget* f = QApplication::focusWidget();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
            stops << f->objectName() + " " + a->text(QAccessible::Name);
            key(Qt::Key_Tab);
        }
        QCOMPARE(stops, QStringList({"sendRowInclude T1 Projekt T1", "sendRowDays Rozložení do dní",
                                     "sendRowContinue Odeslat T1 a pokračovat",
                                     "sendRowArchive Odeslat T1 a archivovat",
                                     "sendRowSlider Odeslat na T1", "sendCancel Zrušit",
                                     "sendContinue Odeslat a pokračovat",
                                     "sendArchive Odeslat a archivovat"}));
    }

    // The total editor closed by its own buttons gives the focus back to the button that opened
    // it, not on to the next row.
    void totalEditorGivesFocusBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("held");  // after closing
        QTest::newRow("Potvrdit") << "editorConfirm" << 3900 + 900;
        QTest::newRow("Zrušit") << "editorCancel" << 3900;
    }
    void totalEditorGivesFocusBack() {
        QFETCH(QString, button);
        QFETCH(int, held);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900), mainRequest("T2", 60)});
        activate(desk);
        auto* edit = desk.inRow<QPushButton>("T1", "editButton");
        edit->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QTRY_VERIFY(desk.rowShows("T1", "rowEditor"));
        desk.inRow("T1", "editorSlider")->setFocus(Qt::TabFocusReason);
        key(Qt::Key_PageUp);
        desk.inRow("T1", button.toLatin1().constData())->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QTRY_VERIFY(!desk.rowShows("T1", "rowEditor"));
        QVERIFY(desk.settles(
            [&](const core::TrackerState& s) { return std::lround(s.requests[0].held) == held; }));
        QCOMPARE(QApplication::focusWidget(), desk.inRow("T1", "editButton"));
    }

    // A row finished by keys goes from the list; focus goes to the same button of the row that
    // takes its place, never out of the window.
    void finishedRowHandsFocusOn() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900), mainRequest("T2", 600)});
        activate(desk);
        desk.inRow<QPushButton>("T1", "doneButton")->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QWidget* finish = desk.find("finishDialog");
        QVERIFY(finish);
        auto* archive = finish->findChild<QPushButton*>("finishArchive");
        archive->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QVERIFY(desk.settles([](const core::TrackerState& s) { return s.requests.size() == 1; }));
        QTRY_VERIFY(!desk.row("T1"));
        QTRY_COMPARE(QApplication::focusWidget(), desk.inRow("T2", "doneButton"));
    }

    // "Aktivovat T…" in the archive by keys: the entry goes back among the requests and focus
    // moves to the entry that takes its place; with the archive empty, into the window's body.
    void activatedEntryHandsFocusOn() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600)}, {testing::mainEntry("T900", "2026-12-14"),
                                                    testing::mainEntry("T901", "2026-12-14")});
        activate(desk);
        auto activateOf = [&](const QString& tno) -> QPushButton* {
            for (QWidget* e : desk.all("historyEntry"))
                if (e->property("tno").toString() == tno)
                    return e->findChild<QWidget*>("entryActivate")
                        ->findChild<QPushButton*>("splitMain");
            return nullptr;
        };
        QPushButton* first = activateOf("T900");
        QVERIFY(first);
        QCOMPARE(first->accessibleName(), QString("Aktivovat T900"));
        first->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QVERIFY(desk.settles([](const core::TrackerState& s) { return s.history.size() == 1; }));
        QTRY_VERIFY(activateOf("T901"));
        QTRY_COMPARE(QApplication::focusWidget(), activateOf("T901"));
        key(Qt::Key_Space);
        QVERIFY(desk.settles([](const core::TrackerState& s) { return s.history.empty(); }));
        QTRY_VERIFY(QApplication::focusWidget());
        QVERIFY(desk.view()->isAncestorOf(QApplication::focusWidget()));
    }

    // The per-day editor of idle time, opened from its banner by keys: a dialog with its title
    // that takes focus, and gives it back to the banner's button on Escape.
    void dayEditorByKeys() {
        MainDesk desk;
        core::TrackerState s;
        s.requests = std::vector<core::TrackedRequest>{mainRequest("T1", 3900)};
        s.idleDays = {{"2026-12-14", 900}, {"2026-12-15", 600}};
        desk.setState(s);
        activate(desk);
        auto* days = desk.find("idleBanner")->findChild<QPushButton*>("reviewDaysButton");
        QVERIFY(days);
        days->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QWidget* editor = desk.window()->findChild<QWidget*>("dayAmountsEditor");
        QVERIFY(editor);
        QTRY_VERIFY(inside(editor));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor);
        QCOMPARE(a->role(), QAccessible::Dialog);
        QCOMPARE(a->text(QAccessible::Name), QString("Nečinnost po dnech"));
        for (int i = 0; i < 20; ++i) {
            key(Qt::Key_Tab);
            QVERIFY(inside(editor));
        }
        key(Qt::Key_Escape);
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), days);
    }

    // A dialog opened from a dialog hands focus back to the control in the dialog below; the one
    // below still holds Tab inside itself.
    void calendarFromTheFinishDialogReturnsToItsChip() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900, RequestStatus::Active, 2)});
        activate(desk);
        auto* done = desk.inRow<QPushButton>("T1", "doneButton");
        done->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QWidget* finish = desk.find("finishDialog");
        QTRY_VERIFY(inside(finish));
        auto* chip = finish->findChild<QPushButton*>("finishDays");
        QVERIFY(chip);
        chip->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QTRY_VERIFY(inside(desk.find("dayCalendar")));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!desk.find("dayCalendar"));
        QCOMPARE(QApplication::focusWidget(), chip);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!desk.find("finishDialog"));
        QCOMPARE(QApplication::focusWidget(), done);
    }

    // The confirmation starts on its question, which says the time in words; Tab then reaches
    // "Zrušit" and "Odstranit" and comes back round; Escape keeps the request.
    void removeConfirmationReadsItsQuestionFirst() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 3900), mainRequest("T2", 60)});
        activate(desk);
        desk.rightClick(desk.row("T1"));
        QWidget* menu = desk.find("removeBox");
        QVERIFY(menu);
        QTRY_COMPARE(QApplication::focusWidget(), desk.find("removeItem"));
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->role(), QAccessible::Dialog);
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name),
                 QString("T1"));
        key(Qt::Key_Space);
        QWidget* question = desk.find("removeText");
        QVERIFY(question);
        QCOMPARE(QApplication::focusWidget(), question);
        QCOMPARE(QAccessible::queryAccessibleInterface(question)->text(QAccessible::Name),
                 QString("Zahodí se naložený čas 1 hodina 5 minut, který ještě není odeslán do "
                         "Kartexu. Opravdu odstranit?"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), desk.find("removeCancel"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), desk.find("removeConfirmButton"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), question);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!desk.find("removeBox"));
        QCOMPARE(desk.state().requests.size(), std::size_t(2));
    }

    // The focus ring in both themes, on a row's button and in the finish dialog, for the
    // documentation (STINTBAR_SCREENSHOTS).
    void screenshots() {
        const testing::ScreenshotFolder shots;
        MainDesk desk;
        desk.setRequests({mainRequest("T124720", 5025), mainRequest("T124801", 2710),
                          mainRequest("T123999", 1320, RequestStatus::Paused)});
        activate(desk);
        for (const std::string theme : {"dark", "light"}) {
            const QString suffix = QString::fromStdString("-" + theme + ".png");
            desk.main().settings().updateSettings({{"theme", theme}});
            desk.inRow<QPushButton>("T124720", "editButton")->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Tab);
            QTRY_VERIFY(views::FocusRing::of(desk.view())->shown());
            QCOMPARE(views::FocusRing::of(desk.view())->target(),
                     desk.inRow("T124720", "rowPause"));
            QTest::qWait(100);
            QCOMPARE(shots.save(desk.window(), "focus-row" + suffix), QString());
            key(Qt::Key_Tab);
            key(Qt::Key_Return);
            QWidget* finish = desk.find("finishDialog");
            QVERIFY(finish);
            QTRY_VERIFY(inside(finish));
            auto* archive = finish->findChild<QPushButton*>("finishArchive");
            for (int i = 0; i < 15 && QApplication::focusWidget() != archive; ++i) key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), archive);
            QTRY_COMPARE(views::FocusRing::of(desk.view())->target(), archive);
            QTest::qWait(100);
            QCOMPARE(shots.save(desk.window(), "focus-finish" + suffix), QString());
            key(Qt::Key_Escape);
            QTRY_VERIFY(!desk.find("finishDialog"));
        }
    }
};

QTEST_MAIN(TestMainWindowKeys)
#include "TestMainWindowKeys.moc"
