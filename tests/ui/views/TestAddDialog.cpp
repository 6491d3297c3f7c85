// The add dialog as the user sees it in the add window: the plan by day with its marks and first
// scroll, the helpdesk without tracked requests, the search over both, the rows' controls that
// follow the owner's state, and adding by number; and the window's opening and closing.
#include <QtTest>

#include <QAccessible>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "host/HostWindow.h"
#include "support/RequestBuilder.h"
#include "support/ScreenshotFolder.h"
#include "support/SignInRig.h"
#include "support/TestHost.h"
#include "ui/server/ApiClient.h"
#include "ui/server/ServerBackend.h"
#include "ui/core/DateKeys.h"
#include "ui/server/ApiError.h"
#include "ui/server/StubBackend.h"
#include "ui/store/Store.h"
#include "ui/views/add/AddRequestDialog.h"
#include "ui/views/add/AddWindowView.h"
#include "ui/views/add/RequestNumberField.h"

using namespace stintbar;
using nlohmann::json;
using server::AssignableItem;

namespace {

// Runs the add dialog on a backend in memory and two stores, an owner on the strip's bridge and a
// mirror on the add window's, so that a click in a row travels to the owner and returns as
// broadcast state. Desk ties these together: a test prepares the lists and tracked requests, calls
// open(), then finds widgets by object name, waiting with QTRY where an answer has to cross the
// bus. The expectations take 2026-12-15 as today. The last test leaves Desk aside and drives the
// add window's view with a sign-in that waits for its browser.
class TestBackend : public server::Backend {
public:
    TestBackend() : Backend(nullptr) {}
    server::AssignableList lists;
    // Keyed by the number exactly as it is looked up, so the dialog has to send T1 and not t1.
    std::map<std::string, server::SubRequirement> known;
    QStringList lookups;
    int fetches = 0;

    QCoro::Task<> submit(std::vector<server::WorklogEntry>, std::string) override { co_return; }
    QCoro::Task<server::AssignableList> fetchAssignable() override {
        ++fetches;
        // Returns a copy, so the lists stay as the test set them for a further fetch.
        co_return lists;
    }
    QCoro::Task<server::SubRequirement> lookupSubRequirement(std::string tno,
                                                             server::SignIn) override {
        // Recorded before the search, so a lookup that fails is listed too.
        lookups << QString::fromStdString(tno);
        auto it = known.find(tno);
        // Thrown inside the coroutine, so it reaches the caller when it awaits the task. The
        // message is the text that the dialog is expected to show.
        if (it == known.end()) throw server::ApiError(404, "Požadavek " + tno + " neexistuje.");
        co_return it->second;
    }
};

// Plan items carry a date and an estimate and leave the priority unset; an empty est stands for an
// item without an estimate.
AssignableItem planItem(const std::string& tno, const std::string& date, const std::string& project,
                        const std::string& desc, const std::string& est = "2h") {
    AssignableItem i;
    i.tno = tno;
    i.project = project;
    i.desc = desc;
    i.date = date;
    i.est = est;
    return i;
}

// The counterpart of planItem: a priority, which may be empty or unknown, and neither a date nor
// an estimate.
AssignableItem helpdeskItem(const std::string& tno, const std::string& priority,
                            const std::string& project, const std::string& desc) {
    AssignableItem i;
    i.tno = tno;
    i.project = project;
    i.desc = desc;
    i.priority = priority;
    return i;
}

// The owner in the strip window, the add window's mirror and its dialog, over a real event bus.
struct Desk {
    // The order of members matters: the dialog is declared last and so destroyed first, before the
    // stores, settings and backend it works with, and the host goes last.
    testing::TestHost host;
    TestBackend backend;
    store::Store owner{host.bridge("strip"), nullptr};
    store::Store mirror{host.bridge("add"), nullptr};
    settings::SettingsSync settings{host.bridge("add")};
    // Counts the dialog's calls to its close callback, so a test can tell one close from two or
    // none.
    int closes = 0;
    std::unique_ptr<views::AddRequestDialog> dialog;

    Desk() {
        // The dates are out of order on purpose: T13 of the 15th comes after T12 of the 17th, so
        // the dialog must sort by day and still keep T11 before T13 within the 15th.
        backend.lists.plan = {
            planItem("T10", "2026-12-14", "Web shop", "Košík"),
            planItem("T11", "2026-12-15", "Intranet", "Přihlášení"),
            planItem("T12", "2026-12-17", "Web portál", "Patička", ""),
            planItem("T13", "2026-12-15", "Sklad", "Inventura"),
            planItem("T14", "2026-12-20", "Sklad", "Štítky"),
        };
        // One item for each case of the priority: known, missing and unknown.
        backend.lists.helpdesk = {
            helpdeskItem("T20", "critical", "Servis", "Tiskárna"),
            helpdeskItem("T21", "", "Webmail", "Kvóta"),
            helpdeskItem("T22", "urgent!", "Servis", "Heslo"),
        };
        owner.start(store::StoreRole::Owner);
        mirror.start(store::StoreRole::Mirror);
        settings.load();
    }
    // The null is the place of the sign-in service, which a backend in memory doesn't need. The
    // backend is passed by address, so Desk has to outlive the dialog.
    views::ViewContext context() {
        return {host.bridge("add"), mirror, settings, nullptr, &backend};
    }
    // Call it once the backend's lists are set, since the dialog fetches them for its page. The
    // plan list appearing is the sign that the page has been built. A time-out ends the whole run
    // through qFatal, because QVERIFY would leave only this helper and let the test go on.
    void open() {
        dialog = std::make_unique<views::AddRequestDialog>(context(), true, [this] { ++closes; });
        dialog->resize(1320, 720);
        dialog->show();
        if (!QTest::qWaitFor([&] { return find<QWidget>("addPlanList") != nullptr; }))
            qFatal("the signed-in page never showed");
        // Lets events that are still queued run before the test reads the page.
        QTest::qWait(20);
    }
    template <class T = QWidget>
    T* find(const char* name) const {
        // Gives the first match, hidden or not, and null when there is none.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    // Unlike find(), this leaves out widgets hidden within the dialog, such as rows that a search
    // has filtered away. A null under means the whole dialog.
    template <class T = QWidget>
    QList<T*> all(const char* name, QWidget* under = nullptr) const {
        QList<T*> out;
        for (T* w : (under ? under : dialog.get())->findChildren<T*>(QString::fromLatin1(name))) {
            if (w->isVisibleTo(dialog.get())) out << w;
        }
        return out;
    }
    // The order is that of Qt's child lists, not of positions on the screen.
    QStringList numbers(const char* list) const {
        QStringList out;
        for (auto* row : all<QWidget>("assignableRow", find(list))) out << number(row);
        return out;
    }
    // The number a row shows.
    static QString number(const QWidget* row) {
        return row->findChild<QLabel*>("rowNumber")->text();
    }
    // Sees visible rows only; the result is null for a number that is filtered out or absent.
    QWidget* row(const QString& tno) const {
        for (auto* row : all<QWidget>("assignableRow")) {
            if (number(row) == tno) return row;
        }
        return nullptr;
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    // Goes through the owner, as a change made in the strip would. The list is copied, extended
    // and put back whole, and the mirror learns of it by broadcast, so a test must wait before it
    // reads the result in the dialog.
    void track(const std::string& tno, core::RequestStatus status) {
        core::TrackerState s = owner.currentState();
        auto list = s.requests.copy();
        list.push_back(testing::request(tno).status(status));
        s.requests = std::move(list);
        owner.setTrackerState(std::move(s));
    }
};

}  // namespace

class TestAddDialog : public QObject {
    Q_OBJECT
private slots:
    void theColumns() {
        Desk desk;
        // Given in lower case while the helpdesk has T21, which must be hidden all the same.
        desk.track("t21", core::RequestStatus::Historical);  // any status hides a helpdesk item
        desk.track("T11", core::RequestStatus::Active);
        desk.open();
        QTRY_COMPARE(desk.numbers("addHelpdeskList"), (QStringList{"T20", "T22"}));
        QCOMPARE(desk.text("addHelpdeskCount"), QString("2"));
        // Days ascending, the server's order within a day; tracked plan items stay.
        QCOMPARE(desk.numbers("addPlanList"), (QStringList{"T10", "T11", "T13", "T12", "T14"}));
        QCOMPARE(desk.text("addPlanCount"), QString("5"));
        QStringList marks;
        for (auto* group : desk.all("addDayGroup"))
            marks << group->property("date").toString() + ":" + group->property("mark").toString();
        // The day groups next to today's on either side, the 14th and 17th, are marked as edges;
        // the 20th lies farther off and has an empty mark.
        QCOMPARE(marks, (QStringList{"2026-12-14:edge", "2026-12-15:today", "2026-12-17:edge",
                                     "2026-12-20:"}));
        // The first group is the 14th, one day before today, hence the word for yesterday.
        QCOMPARE(desk.all<QLabel>("addDayRelative").first()->text(), QString("Včera"));

        // Priorities: the label of a known one; a missing or unknown one is "none".
        QStringList priorities;
        for (auto* label : desk.all<QLabel>("rowPriorityLabel")) priorities << label->text();
        // T21 is hidden as tracked, so the two labels belong to T20 with its known priority and
        // T22 with "urgent!", which isn't known.
        QCOMPARE(priorities, (QStringList{"KRITICKÁ", "BEZ PRIORITY"}));
        QCOMPARE(desk.row("T10")->findChild<QLabel*>("rowEstimate")->text(), QString("≈2h"));
        // An empty estimate makes no label at all, not an empty one.
        QVERIFY(!desk.row("T12")->findChild<QLabel*>("rowEstimate"));
        // The tracked, active plan item offers its pause; the others their activation.
        QVERIFY(desk.row("T11")->findChild<QPushButton*>("rowPause"));
        QVERIFY(desk.row("T10")->findChild<QWidget*>("rowActivate"));
    }

    void theSearchFiltersBothColumns() {
        Desk desk;
        desk.open();
        auto* search = desk.find<QLineEdit>("addSearch");
        QVERIFY(!desk.find("addSearchClear")->isVisibleTo(desk.dialog.get()));
        // The blanks around the word and its capitals must not matter: "  WEB " finds Web shop,
        // Web portál and Webmail.
        QTest::keyClicks(search, "  WEB ");
        QTRY_COMPARE(desk.numbers("addPlanList"), (QStringList{"T10", "T12"}));
        QTRY_COMPARE(desk.numbers("addHelpdeskList"), (QStringList{"T21"}));
        QCOMPARE(desk.text("addPlanCount"), QString("2"));
        QCOMPARE(desk.text("addHelpdeskCount"), QString("1"));
        search->setText("t2");  // the number takes part too
        QTRY_COMPARE(desk.numbers("addHelpdeskList"), (QStringList{"T20", "T21", "T22"}));
        search->setText("nic takového");
        QTRY_COMPARE(desk.text("addPlanEmpty"), QString("Nic neodpovídá hledání"));
        QTRY_COMPARE(desk.text("addHelpdeskEmpty"), QString("Nic neodpovídá hledání"));
        QCOMPARE(desk.text("addPlanCount"), QString("0"));
        // The clear button empties the field and thereby brings the whole plan back.
        QTest::mouseClick(desk.find<QPushButton>("addSearchClear"), Qt::LeftButton);
        QCOMPARE(search->text(), QString());
        QTRY_COMPARE(desk.numbers("addPlanList").size(), 5);
    }

    void rowControlsFollowTheOwnersState() {
        Desk desk;
        desk.open();
        // The pointer is kept across the changes of state below. That works because the row itself
        // stays and only the control inside it is replaced.
        QWidget* t10 = desk.row("T10");
        QTest::mouseClick(
            t10->findChild<QWidget*>("rowActivate")->findChild<QPushButton*>("splitMain"),
            Qt::LeftButton);
        // The action reaches the owner; its broadcast turns the control into the pause at once,
        // in the same row.
        QTRY_VERIFY(t10->findChild<QPushButton*>("rowPause"));
        // The same widget, not merely a row with the same number: a rebuilt row would lose its
        // focus and place.
        QCOMPARE(desk.row("T10"), t10);
        const auto& added = desk.owner.currentState().requests.front();
        QCOMPARE(added.tno, std::string("T10"));
        QCOMPARE(added.project, std::string("Web shop"));
        // The task is present but empty, which differs from an absent one.
        QCOMPARE(added.task, std::optional<std::string>(""));
        QTest::mouseClick(t10->findChild<QPushButton*>("rowPause"), Qt::LeftButton);
        QTRY_VERIFY(t10->findChild<QWidget*>("rowResume"));
        QCOMPARE(desk.owner.currentState().requests.front().status, core::RequestStatus::Paused);

        // A helpdesk item that becomes tracked leaves its column.
        QWidget* t20 = desk.row("T20");
        // The button of a helpdesk row is named splitSolo, where the plan row above has splitMain.
        QTest::mouseClick(
            t20->findChild<QWidget*>("rowActivate")->findChild<QPushButton*>("splitSolo"),
            Qt::LeftButton);
        QTRY_COMPARE(desk.numbers("addHelpdeskList"), (QStringList{"T21", "T22"}));
        // T10 is still tracked although paused, so T20 makes it two.
        QCOMPARE(desk.owner.currentState().requests.size(), std::size_t(2));
    }

    // For a screen reader the lists are lists of items named after their requests (never the
    // "frame" of a QFrame), the row's buttons say which request they act on, and by keys alone
    // focus stays in the row when its control turns into another.
    void rowsByKeysAndScreenReader() {
        Desk desk;
        desk.open();
        desk.dialog->activateWindow();
        // Keyboard focus is given only in an active window, so without this the focus checks below
        // could fail for no fault of the dialog.
        QVERIFY(QTest::qWaitForWindowActive(desk.dialog.get()));
        QCOMPARE(QAccessible::queryAccessibleInterface(desk.find("addPlanList"))->role(),
                 QAccessible::List);
        QCOMPARE(QAccessible::queryAccessibleInterface(desk.find("addSearchBox"))->role(),
                 QAccessible::Pane);
        QWidget* t10 = desk.row("T10");
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(t10);
        QCOMPARE(row->role(), QAccessible::ListItem);
        // The number comes first in the name, so a screen reader says it before the rest.
        QVERIFY2(row->text(QAccessible::Name).startsWith("T10, "),
                 qPrintable(row->text(QAccessible::Name)));
        QCOMPARE(t10->findChild<QPushButton*>("rowOpen")->accessibleName(),
                 QString("Otevřít T10 v Kartexu"));
        // No scroll area is a silent Tab stop.
        for (auto* area : desk.dialog->findChildren<QAbstractScrollArea*>())
            QCOMPARE(area->focusPolicy(), Qt::NoFocus);

        auto* activate =
            t10->findChild<QWidget*>("rowActivate")->findChild<QPushButton*>("splitMain");
        QCOMPARE(activate->accessibleName(), QString("Aktivovat T10"));
        activate->setFocus(Qt::TabFocusReason);
        // Space presses the focused button, so the whole round is done without the mouse.
        QTest::keyClick(activate, Qt::Key_Space);
        QTRY_VERIFY(t10->findChild<QPushButton*>("rowPause"));
        auto* pause = t10->findChild<QPushButton*>("rowPause");
        QCOMPARE(pause->accessibleName(), QString("Pozastavit T10"));
        // The button that had the focus is gone by now; the dialog must hand it to the new
        // control, and the wait allows for that to happen a little later.
        QTRY_COMPARE(QApplication::focusWidget(), pause);
        QTest::keyClick(pause, Qt::Key_Space);
        QTRY_VERIFY(t10->findChild<QWidget*>("rowResume"));
        auto* resume = t10->findChild<QWidget*>("rowResume")->findChild<QPushButton*>("splitMain");
        QCOMPARE(resume->accessibleName(), QString("Spustit T10"));
        QTRY_COMPARE(QApplication::focusWidget(), resume);
    }

    void addByNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lookup");  // empty: none
        QTest::addColumn<QString>("error");   // empty: added and closed
        QTest::addColumn<bool>("button");     // the button rather than Enter
        // Digits alone get a T in front: 123456 is looked up as T123456.
        QTest::newRow("digits and Enter") << "123456"
                                          << "T123456"
                                          << "" << false;
        // The last two characters of Test1 are read as a number, t1, and raised to T1.
        QTest::newRow("number inside a word") << "Test1"
                                              << "T1"
                                              << "" << false;
        // Without a number the error appears at once and the server isn't asked.
        QTest::newRow("no number")
            << "oprava"
            << ""
            << "V textu se nepodařilo najít číslo požadavku (Txxxxx)." << false;
        QTest::newRow("unknown on the server") << "T999"
                                               << "T999"
                                               << "Požadavek T999 neexistuje." << false;
        QTest::newRow("unknown on the server, by the button")
            << "T999"
            << "T999"
            << "Požadavek T999 neexistuje." << true;
        // The lookup itself succeeds, but the record's number is empty, so the dialog must refuse
        // it and add nothing.
        QTest::newRow("answer without a number")
            << "T55"
            << "T55"
            << "Server poslal odpověď, které Stintbar nerozumí." << false;
    }
    void addByNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, lookup);
        QFETCH(QString, error);
        QFETCH(bool, button);
        Desk desk;
        for (const char* tno : {"T123456", "T1"})
            desk.backend.known[tno] = {tno, 1, 1, "Požadavek", "Projekt", "Úkol", false, "none"};
        // A server (or a proxy before it) that answers a lookup with a record without a number.
        desk.backend.known["T55"] = {"", 1, 1, "Požadavek", "Projekt", "Úkol", false, "none"};
        desk.open();
        auto* field = desk.find<QLineEdit>("addNumber");
        auto* addButton = desk.find<QPushButton>("addNumberButton");
        // The number field has the keyboard from the start: a typed number is never lost.
        QCOMPARE(desk.dialog->focusWidget(), field);
        QVERIFY(!addButton->isEnabled());
        QTest::keyClicks(desk.dialog->focusWidget(), typed);
        // Typing leaves the text as it is, even for Test1; the number is taken out of it only on
        // adding.
        QCOMPARE(field->text(), typed);
        QVERIFY(addButton->isEnabled());
        if (button) {
            // Moves the focus off the field first, so the last check of the test proves that the
            // dialog brought it back.
            addButton->setFocus();
            QTest::mouseClick(addButton, Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        // Waits for either outcome, a close or an error, so that a wrong one fails in the checks
        // below and not as a time-out.
        QTRY_VERIFY(desk.closes > 0 || !desk.text("addError").isEmpty());
        // Comparing the whole list also shows that a number is looked up once and not repeated.
        QCOMPARE(desk.backend.lookups, lookup.isEmpty() ? QStringList() : QStringList{lookup});
        if (error.isEmpty()) {
            QCOMPARE(desk.closes, 1);
            // The dialog may close before the new request has crossed the bus to the owner, hence
            // the wait.
            QTRY_COMPARE(desk.owner.currentState().requests.size(), std::size_t(1));
            QCOMPARE(desk.owner.currentState().requests[0].tno, lookup.toStdString());
            QCOMPARE(desk.owner.currentState().requests[0].desc, std::string("Požadavek"));
            QCOMPARE(desk.owner.currentState().requests[0].task,
                     std::optional<std::string>("Úkol"));
        } else {
            QCOMPARE(desk.closes, 0);
            QCOMPARE(desk.text("addError"), error);
            // What the user typed must survive the failure, so that it can be corrected and not
            // typed again.
            QCOMPARE(field->text(), typed);
            QVERIFY(field->isEnabled() && !field->isReadOnly() && addButton->isEnabled());
            QCOMPARE(addButton->accessibleName(), QString("Přidat a aktivovat"));
            // After the failure the keyboard is back in the field, to correct the number.
            QCOMPARE(desk.dialog->focusWidget(), field);
        }
    }

    void pastingKeepsOnlyTheFirstNumber() {
        Desk desk;
        desk.open();
        // The cast is unchecked: the widget named addNumber has to be a RequestNumberField.
        auto* field = static_cast<views::RequestNumberField*>(desk.find<QLineEdit>("addNumber"));
        // pasteText tells whether it found a number. Here T123456 wins over the later T123457 and
        // the words around it are dropped.
        QVERIFY(field->pasteText("Prosím mrkni na T123456 a pak na T123457."));
        QCOMPARE(field->text(), QString("T123456"));
        field->clear();
        // The false result doesn't mean that nothing was inserted: text without a number goes in
        // unchanged.
        QVERIFY(!field->pasteText("jen text"));
        QCOMPARE(field->text(), QString("jen text"));
        field->clear();
        // A narrow no-break space before the number and a lower-case t, sent through the real
        // clipboard and paste shortcut: t42 must become T42.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("číslo\u202F t42 ok"));
        field->setFocus();
        QTest::keySequence(field, QKeySequence::Paste);
        QCOMPARE(field->text(), QString("T42"));

        // A drop of text with a number: the whole field becomes it; without one, a normal drop.
        auto drop = [&](const QString& text) {
            // The events hold only a pointer to this data. It may live on the stack because
            // sendEvent delivers both of them before returning.
            QMimeData data;
            data.setText(text);
            // A drop reaches the widget that accepted the drag's entry.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(field, &enter);
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(field, &event);
        };
        // The old text shows that a drop replaces the field: inserting would leave T1 next to
        // T777.
        field->setText("T1");
        drop("viz https://kartex/T777 prosím");
        QCOMPARE(field->text(), QString("T777"));
    }

    // Both rows leave today out of the plan. An offset of 1 gives the 16th to the 27th, where the
    // 16th is nearest; -12 gives the 3rd to the 14th, where it is the 14th.
    void opensScrolledToTheNearestDay_data() {
        QTest::addColumn<int>("firstOffset");  // days from today of the first of 12 dates
        QTest::addColumn<QString>("chosen");
        QTest::newRow("all in the future: the earliest") << 1 << "2026-12-16";
        QTest::newRow("all in the past: the latest") << -12 << "2026-12-14";
    }
    void opensScrolledToTheNearestDay() {
        QFETCH(int, firstOffset);
        QFETCH(QString, chosen);
        Desk desk;
        desk.backend.lists.plan.clear();
        // Twelve days of three items make 36 rows, more than the dialog's height can show, so the
        // list has to scroll. The numbers stay distinct because i is below 10: day 2 gives T20 to
        // T22.
        for (int d = 0; d < 12; ++d) {
            const std::string date = core::shiftDateKey("2026-12-15", firstOffset + d);
            for (int i = 0; i < 3; ++i)
                desk.backend.lists.plan.push_back(
                    planItem("T" + std::to_string(d * 10 + i), date, "P", "D"));
        }
        desk.open();
        auto* scroll = desk.find<QScrollArea>("addPlanScroll");
        QWidget* group = nullptr;
        for (auto* g : desk.all("addDayGroup")) {
            if (g->property("date").toString() == chosen) group = g;
        }
        QVERIFY(group);
        // The range is zero until the rows have been laid out, and before that no scroll position
        // means anything.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Gives the dialog's own first scroll time to take place.
        QTest::qWait(50);
        // The visible strip in the coordinates of the scrolled content: it starts at the scroll
        // bar's value and is as high as the viewport. A width of 1 is enough, as only the height
        // counts.
        const QRect visible(0, scroll->verticalScrollBar()->value(), 1,
                            scroll->viewport()->height());
        // Only the middle of the day's group has to be in view, so the test doesn't depend on the
        // exact offset of the scroll.
        QVERIFY2(visible.contains(QPoint(0, group->geometry().center().y())),
                 qPrintable(QString::number(scroll->verticalScrollBar()->value())));
    }

    // The dialog on the demo data in both themes and with a search, each grabbed and written,
    // into STINTBAR_SCREENSHOTS when it names a folder (PNG files for the documentation).
    void screenshots() {
        const testing::ScreenshotFolder shots;
        for (const char* theme : {"dark", "light"}) {
            // A new Desk for each theme, so that no dialog or stored setting carries over.
            Desk desk;
            desk.host.storage.values["cs:settings"] = json{{"theme", theme}}.dump();
            // Desk's constructor has already loaded the settings, so they must be loaded again
            // after the stored theme has been changed.
            desk.settings.load();
            desk.settings.start();
            desk.backend.lists = server::StubBackend::demoAssignable("2026-12-15");
            desk.track("T124623", core::RequestStatus::Active);
            desk.open();
            QTest::qWait(200);
            // save() returns an error text, which is empty on success; on failure the comparison
            // prints the reason.
            QCOMPARE(shots.save(desk.dialog.get(), QString("add-%1.png").arg(theme)), QString());
            if (std::string(theme) == "dark") {
                desk.find<QLineEdit>("addSearch")->setText(QString::fromUtf8("portál"));
                QTest::qWait(100);
                QCOMPARE(shots.save(desk.dialog.get(), "add-search-dark.png"), QString());
            }
        }
    }

    void theWindowOpensClosesAndCancelsASignInThatWaits() {
        testing::SignInRig rig;
        // With a browser that doesn't come back, the sign-in remains waiting until something
        // cancels it.
        rig.browser = testing::SignInRig::Browser::StaysAway;
        rig.host.shell.createWindows();
        QStringList commands;
        for (const char* name : {"show_add", "hide_add"}) {
            // These commands only note their name and report success, so the list shows the order
            // in which the view asked for its window to be shown and hidden.
            rig.host.shell.commands().add(
                name, {}, [&commands, name](const host::CommandArgs&, host::Reply reply) {
                    commands << name;
                    reply(host::CommandAnswer::success());
                });
        }
        auto& bridge = rig.host.bridge("add");
        auto auth = rig.service("add");
        server::ApiClient api(rig.config().apiBaseUrl, auth.get());
        server::ServerBackend backend(bridge, api, nullptr);
        store::Store mirror(bridge, nullptr);
        mirror.start(store::StoreRole::Mirror);
        settings::SettingsSync settings(bridge);
        views::AddWindowView view({bridge, mirror, settings, auth.get(), &backend},
                                  rig.host.shell.window("add"));
        // The dialog is made on opening, not together with the view.
        QVERIFY(!view.findChild<views::AddRequestDialog*>());

        bridge.emitEvent("open-add", {});
        QTRY_COMPARE(commands, QStringList{"show_add"});
        QVERIFY(view.isOpen());
        // Nobody signed in: the dialog's fetch opened the sign-in, which waits for the browser.
        QTRY_COMPARE(rig.opened.size(), 1);
        QTRY_VERIFY(view.findChild<QWidget*>("addSignInBanner"));
        const QUrlQuery query(QUrl(rig.opened.first()));
        // The address to return to is percent-encoded inside the query, so it is fully decoded
        // before its port can be read.
        const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, redirect.port());
        // Proves that the sign-in is listening on that port now; without this, the refused
        // connection later would prove nothing.
        QVERIFY(probe.waitForConnected(2000));
        probe.abort();

        // Escape anywhere in the window closes it and lets the sign-in go.
        QTest::keyClick(view.findChild<QPushButton*>("dialogClose"), Qt::Key_Escape);
        QTRY_COMPARE(commands, (QStringList{"show_add", "hide_add"}));
        QVERIFY(!view.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Each attempt needs a new socket. The check passes once a connection is no longer
                // made within 300 ms, and is repeated for up to 5 s because the listener may close
                // a little after the window.
                QTcpSocket again;
                again.connectToHost(QHostAddress::LocalHost, redirect.port());
                return !again.waitForConnected(300);
            }(),
            5000);

        // Opened again: a fresh dialog; the window's own close only hides it.
        bridge.emitEvent("open-add", {});
        // The third command is the second show_add, after show_add and hide_add.
        QTRY_COMPARE(commands.size(), 3);
        QCOMPARE(view.openings(), 2);
        // close() returns false when the window refuses the close event. The window thus stays
        // alive and asks for hide_add instead, ready to be opened again.
        QVERIFY(!rig.host.shell.window("add")->close());
        QTRY_COMPARE(commands.last(), QString("hide_add"));
        QVERIFY(!view.isOpen());
    }
};

QTEST_MAIN(TestAddDialog)
#include "TestAddDialog.moc"
