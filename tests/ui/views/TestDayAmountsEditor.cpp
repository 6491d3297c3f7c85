// The per-day editor on its own: the days newest first with their labels, sliders that only
// lower a day, removing days, and what confirming or closing hands back.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "support/SliderHandle.h"
#include "ui/views/Theme.h"
#include "ui/views/review/DayAmountsEditor.h"

using namespace stintbar;
using views::DayAmountsEditor;

namespace {

// Collects what the editor's two callbacks deliver. Counters instead of flags, so a callback that
// runs twice fails the comparison with 1.
struct Outcome {
    int confirmed = 0;
    int closed = 0;
    core::DayMap days;
};

// Hosts one editor in a window of its own. The editor is held by a QPointer because it goes away
// after closing, and the tests check that the pointer turns null.
struct Desk {
    QWidget window;
    Outcome outcome;
    QPointer<DayAmountsEditor> editor;

    explicit Desk(core::DayMap days) {
        window.resize(700, 600);
        views::applyBaseStyle(&window, views::Theme::dark());
        DayAmountsEditor::Options o;
        o.title = QStringLiteral("Nečinnost po dnech");
        o.hint = QStringLiteral("uprav nebo smaž čas u jednotlivých dní");
        o.color = views::Theme::dark().idle;
        o.days = std::move(days);
        // A fixed today keeps the relative labels the same whenever the test runs.
        o.today = "2026-12-15";
        editor = new DayAmountsEditor(
            o,
            [this](const core::DayMap& d) {
                ++outcome.confirmed;
                outcome.days = d;
            },
            [this] { ++outcome.closed; }, views::Theme::dark(), &window);
        window.show();
        // Visibility checks and mouse clicks need a window that is really on screen, so the
        // constructor returns only once it is exposed.
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("no window");
    }
    QList<QWidget*> rows() const { return editor->findChildren<QWidget*>("dayEditorRow"); }
    // Only a visible row counts, so a removed day reads as null here even while its widget still
    // exists. Fetch the row again after a change instead of keeping the pointer.
    QWidget* row(const QString& day) const {
        for (QWidget* r : rows())
            if (r->property("day").toString() == day && r->isVisible()) return r;
        return nullptr;
    }
    // Searches below the given root, which lets the same part name be used once in each row.
    // Returns null when nothing matches.
    template <class T = QWidget>
    static T* in(QWidget* root, const char* name) {
        return root->findChild<T*>(QString::fromLatin1(name));
    }
};

}  // namespace

class TestDayAmountsEditor : public QObject {
    Q_OBJECT
private slots:
    void daysNewestFirstWithSlidersEndingAtTheOpeningValue() {
        // The fractions test the rounding: 0.4 s becomes 0 and 95.6 s becomes 96. The days are
        // given oldest first and must come out newest first.
        Desk desk({{"2026-12-01", 0.4}, {"2026-12-14", 600}, {"2026-12-15", 95.6}});
        QCOMPARE(desk.editor->box()->width(), 440);
        QStringList days, labels, agos, values;
        QList<int> maxima;
        for (QWidget* row : desk.rows()) {
            days << row->property("day").toString();
            labels << Desk::in<QLabel>(row, "dayEditorDay")->text();
            agos << Desk::in<QLabel>(row, "dayEditorAgo")->text();
            values << Desk::in<QLabel>(row, "dayEditorValue")->text();
            maxima << Desk::in<QSlider>(row, "dayEditorSlider")->maximum();
        }
        QCOMPARE(days, QStringList({"2026-12-15", "2026-12-14", "2026-12-01"}));
        // The third label is left out of the comparison; only the two relative words are pinned
        // down here.
        QCOMPARE(labels.mid(0, 2), QStringList({"Dnes", "Včera"}));
        // Counted from the fixed today: 15 minus 14 is one day, 15 minus 1 is fourteen, and today
        // itself has an empty text.
        QCOMPARE(agos, QStringList({"", "1 den", "14 dní"}));
        QCOMPARE(values, QStringList({"1:36", "10:00", "0:00"}));
        // Whole seconds, and never above the opening value (at least 1).
        QCOMPARE(maxima, QList<int>({96, 600, 1}));
        // The sum matches the rounded rows: 96 + 600 + 0 = 696 s, or 11:36.
        QCOMPARE(Desk::in<QLabel>(desk.editor, "dayEditorSum")->text(), QString("11:36"));
        QVERIFY(!Desk::in<QLabel>(desk.editor, "dayEditorEmpty")->isVisible());

        // The middle row is used so that a change has rows on both sides that must stay as they
        // are.
        auto* slider = Desk::in<QSlider>(desk.row("2026-12-14"), "dayEditorSlider");
        QVERIFY(testing::handleDrawnWhole(slider));
        slider->setValue(5000);  // as far right as it goes
        QCOMPARE(slider->value(), 600);
        // A key steps a minute.
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(slider->value(), 540);
        QCOMPARE(Desk::in<QLabel>(desk.row("2026-12-14"), "dayEditorValue")->text(),
                 QString("9:00"));
        // One minute less than before: 96 + 540 + 0 = 636 s.
        QCOMPARE(Desk::in<QLabel>(desk.editor, "dayEditorSum")->text(), QString("10:36"));

        QTest::mouseClick(Desk::in<QPushButton>(desk.editor, "dayEditorConfirm"), Qt::LeftButton);
        QCOMPARE(desk.outcome.confirmed, 1);
        // Confirming also closes, so both callbacks run, each of them once.
        QCOMPARE(desk.outcome.closed, 1);
        // Every remaining day is handed back, in whole seconds. A day worth 0 stays in the map;
        // only the remove button takes a day out.
        QCOMPARE(desk.outcome.days,
                 (core::DayMap{{"2026-12-01", 0}, {"2026-12-14", 540}, {"2026-12-15", 96}}));
        // The editor may be deleted in a later pass of the event loop, so its end is waited for.
        QTRY_VERIFY(!desk.editor);
    }

    void removingDaysUntilNoneAreLeft() {
        Desk desk({{"2026-12-14", 600}, {"2026-12-15", 60}});
        auto* remove = Desk::in<QPushButton>(desk.row("2026-12-15"), "dayEditorRemove");
        QCOMPARE(remove->toolTip(), QString("Smazat tento den"));
        QCOMPARE(remove->accessibleName(), QString("Smazat tento den"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(!desk.row("2026-12-15"));
        // edited() gives the current edit before anything is confirmed. The removed day is absent,
        // not set to 0.
        QCOMPARE(desk.editor->edited(), (core::DayMap{{"2026-12-14", 600}}));
        QTest::mouseClick(Desk::in<QPushButton>(desk.row("2026-12-14"), "dayEditorRemove"),
                          Qt::LeftButton);
        auto* empty = Desk::in<QLabel>(desk.editor, "dayEditorEmpty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QString("Žádné dny — vše smazáno."));
        // Confirming has to work with no rows left as well: an empty map is a valid answer and
        // means that all days were removed.
        QTest::mouseClick(Desk::in<QPushButton>(desk.editor, "dayEditorConfirm"), Qt::LeftButton);
        QCOMPARE(desk.outcome.confirmed, 1);
        QVERIFY(desk.outcome.days.empty());
    }

    void closingDropsTheEdit_data() {
        QTest::addColumn<bool>("byCross");
        QTest::newRow("✕") << true;
        QTest::newRow("a click beside the dialog") << false;
    }
    void closingDropsTheEdit() {
        QFETCH(bool, byCross);
        Desk desk({{"2026-12-15", 600}});
        // Lowers the day from 600 s to 10 s first, so that there is an edit to lose. The confirm
        // callback must then never run.
        Desk::in<QSlider>(desk.row("2026-12-15"), "dayEditorSlider")->setValue(10);
        if (byCross) {
            auto* cross = Desk::in<QPushButton>(desk.editor, "dialogClose");
            QCOMPARE(cross->text(), QString("✕"));
            QTest::mouseClick(cross, Qt::LeftButton);
        } else {
            // The click goes to the editor itself, not to its box. The box is 440 px wide in a 700
            // px window, so the corner point lies outside it.
            QTest::mouseClick(desk.editor, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCOMPARE(desk.outcome.confirmed, 0);
        // Closing is still reported, so the one who opened the editor learns that it is gone.
        QCOMPARE(desk.outcome.closed, 1);
        QTRY_VERIFY(!desk.editor);
    }
};

QTEST_MAIN(TestDayAmountsEditor)
#include "TestDayAmountsEditor.moc"
