// The message window: paragraphs from the message's empty lines, a window of its own above the
// others and never modal, one "OK" focused, Enter and Escape close it, and a screen reader meets
// a dialog named by its title with the message readable.
#include <QtTest>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>

#include "ui/store/Persistence.h"
#include "ui/views/notice/NoticeBox.h"

using namespace stintbar;
using views::NoticeBox;

// Checks a notice window from its text to its end: how a message is cut into paragraphs, how the
// shown window behaves, and how it closes. Tests of content build the box on the stack and never
// show it, while tests of behaviour take one from present() and expect it to delete itself once
// closed. Those keep a QPointer, because the raw pointer dangles after the close. Focus and
// deletion arrive through the event loop, so they are awaited rather than checked at once.
class TestNoticeBox : public QObject {
    Q_OBJECT
private slots:
    void paragraphs_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("two line breaks part paragraphs")
            << "První.\n\nDruhý." << QStringList{"První.", "Druhý."};
        QTest::newRow("one line break stays inside")
            << "Řádek\ndruhý řádek" << QStringList{"Řádek\ndruhý řádek"};
        // Breaks at either end give no empty paragraphs, a line of only a space and a tab still
        // parts A from B, and the third break before C adds nothing.
        QTest::newRow("blanks on the empty line, three breaks, ends") << "\n\nA\n \t\nB\n\n\nC\n\n"
                                                                      << QStringList{"A", "B", "C"};
        QTest::newRow("carriage returns") << "A\r\n\r\nB" << QStringList{"A", "B"};
        // The two characters "\" and "n" are text, not a line break.
        QTest::newRow("a backslash and n") << "C:\\new\\n" << QStringList{"C:\\new\\n"};
        // An empty message gives an empty list, not a list holding one empty string.
        QTest::newRow("nothing") << "" << QStringList{};
    }
    // Each row is checked twice, through the static splitter and through a built box, so the two
    // cannot drift apart unnoticed.
    void paragraphs() {
        QFETCH(QString, message);
        QFETCH(QStringList, paragraphs);
        QCOMPARE(NoticeBox::splitParagraphs(message), paragraphs);
        NoticeBox box("Titulek", message, views::Theme::dark());
        QCOMPARE(box.paragraphs(), paragraphs);
    }

    void recoveryNoticeShowsBothParagraphs() {
        // The result is filled in by hand, so the wording is tested without loading a state file.
        store::LoadResult result;
        result.corrupted = true;
        result.recovered = "file";
        NoticeBox box(store::kRecoveryNoticeTitle,
                      QString::fromStdString(store::recoveryNoticeMessage(result)),
                      views::Theme::light());
        const QStringList shown = box.paragraphs();
        // A failed QCOMPARE leaves the test here, so the two indexes below are reached only when
        // both paragraphs exist.
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].endsWith("(souboru state.json)."));
        QVERIFY(shown[1].startsWith("Zkontroluj prosím"));
        for (const QString& p : shown) QVERIFY(!p.contains("\\n") && !p.contains('\n'));
    }

    void aWindowOfItsOwnAboveTheOthers() {
        NoticeBox* box =
            NoticeBox::present("Stintbar — obnova dat", "A\n\nB", views::Theme::dark());
        QPointer<NoticeBox> alive(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(box->isWindow() && !box->parentWidget());
        QVERIFY(!box->isModal());
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(box->windowModality(), Qt::NonModal);
        // One button, "OK", default and focused.
        const auto buttons = box->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QString("OK"));
        QVERIFY(buttons[0]->isDefault());
        QTRY_VERIFY(buttons[0]->hasFocus());

        // A screen reader finds a dialog named by the title, the paragraphs as its texts.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), QString("Stintbar — obnova dat"));
        QCOMPARE(window->text(QAccessible::Description), QString("A\n\nB"));
        QStringList read;
        for (QLabel* label : box->findChildren<QLabel*>("noticeParagraph"))
            read << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        QCOMPARE(read, QStringList({"A", "B"}));

        // Pressing OK closes it and the window goes.
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QTRY_VERIFY(alive.isNull());
    }

    void keysClose_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void keysClose() {
        QFETCH(int, key);
        QFETCH(int, result);
        NoticeBox* box = NoticeBox::present("T", "M", views::Theme::dark());
        QPointer<NoticeBox> alive(box);
        // Starts at -1, which is neither Rejected (0) nor Accepted (1), so a dialog that never
        // finishes fails the comparison.
        int finished = -1;
        // Connected before the key is sent, since the result is compared right after keyClick
        // without waiting.
        connect(box, &QDialog::finished, this, [&](int r) { finished = r; });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTRY_VERIFY(box->okButton()->hasFocus());
        QTest::keyClick(box->okButton(), Qt::Key(key));
        QCOMPARE(finished, result);
        QTRY_VERIFY(alive.isNull());
    }
};

// Creates the QApplication that widgets need before the slots run.
QTEST_MAIN(TestNoticeBox)
#include "TestNoticeBox.moc"
