// The settings window as the user meets it: typed numbers read and limited, the display list with
// its edges, the field lists with their "hlavní" tag, the theme, start at login with its error,
// and closing by hiding; every change saved and sent to the other windows.
#include <QtTest>

#include <QAccessible>
#include <QLabel>
#include <QButtonGroup>
#include <QSpinBox>
#include <QWheelEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/IdleReportAdapter.h"
#include "host/HostWindow.h"
#include "host/IdleSourceNotice.h"
#include "support/FakeBridge.h"
#include "support/FakeTray.h"
#include "support/TestHost.h"
#include "support/SignInRig.h"
#include "ui/UiInstance.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/Store.h"
#include "ui/views/settings/FieldListEditor.h"
#include "ui/views/settings/SegmentedChoice.h"
#include "ui/views/settings/SettingsView.h"
#include "ui/views/settings/ToggleSwitch.h"

using namespace stintbar;
using nlohmann::json;

namespace {

// The settings window over a made-up desktop of three displays: the primary, one without a name
// and a third one.
struct Window {
    // The members are declared in the order they depend on each other: store and settings hold on
    // to host, and the view under surface uses all three. C++ destroys them in reverse, so surface
    // takes the view down while the others still exist.
    testing::FakeBridge host{"settings"};
    store::Store store{host, nullptr};
    settings::SettingsSync settings{host};
    QWidget surface;
    // Owned by surface through Qt's parent link; this pointer is only for access and must not be
    // deleted.
    views::SettingsView* view = nullptr;

    // With no argument nothing is stored and the settings start at their defaults. What the view
    // reads, stored settings and displays, is put into the fake before load() and before the view
    // is built.
    explicit Window(const json& stored = nullptr) {
        // The settings live under one key as a single JSON text, the same text that stored()
        // parses back.
        if (!stored.is_null()) host.store.values["cs:settings"] = stored.dump();
        // Name, scale, position and size. Positions count in the same unscaled units as the sizes,
        // so the second display starts at 2880 although the first has a scale of 2.
        host.displays = {{std::string("DP-1"), 2.0, 0, 0, 2880, 1800},
                         {std::nullopt, 1.0, 2880, 0, 1920, 1080},
                         {std::string("HDMI-1"), 1.0, 4800, 0, 2560, 1440}};
        host.window("settings");
        // The command is counted in host.calls but hides nothing, so a test can ask for closing
        // several times on the same window.
        host.commands["hide_settings"] = [](const json&) {
            return bridge::CommandResult::success();
        };
        settings.load();
        auto* layout = new QVBoxLayout(&surface);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new views::SettingsView({host, store, settings}, &surface);
        layout->addWidget(view);
        surface.show();
        // A QVERIFY would merely return from the constructor and let the test go on with a window
        // that is not there, so this aborts the run instead.
        if (!QTest::qWaitForWindowExposed(&surface)) qFatal("the settings view never showed");
    }
    // Looks through the whole tree below the view by object name and type. The result is null when
    // either does not match, so ask for the exact class when its methods are needed.
    template <class T = QWidget>
    T* find(const char* name) {
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    // The matches come in the order of the child tree, which is what lets tests address the n-th
    // display or edge by index.
    template <class T = QWidget>
    QList<T*> all(const char* name) {
        return view->findChildren<T*>(QString::fromLatin1(name));
    }
    // Reads what was really saved, not what the view shows, so a check on it proves the change was
    // written. Throws when nothing has been saved yet, as in a Window built without stored
    // settings before its first change.
    json stored() { return json::parse(host.store.values.at("cs:settings")); }
    // Counts every call of the command since the Window was built; name == command adds 1 or 0.
    int calls(const std::string& command) {
        int n = 0;
        for (const auto& [name, args] : host.calls) n += name == command;
        return n;
    }
    // Every display row: whether it is chosen, its title, its name line, whether it can be
    // chosen and its edge ("" without an edge choice).
    QStringList displayRows() {
        QStringList out;
        auto* list = find("displayList");
        for (auto* option : list->findChildren<QRadioButton*>()) {
            // The edge choice sits beside the option, not inside it, so it is searched from the
            // option's parent. Each row therefore needs a parent widget of its own; under a shared
            // one each row would report the first edge found.
            auto* edge = option->parentWidget()->findChild<views::SegmentedChoice*>();
            const auto* title = option->findChild<QLabel*>("displayTitle");
            const auto* subtitle = option->findChild<QLabel*>("displaySubtitle");
            // The parts in the middle may be empty, which leaves their spaces behind: an enabled
            // row with the edge top ends in two spaces and "top", a greyed one without an edge
            // ends in "greyed" and one space.
            out << QString("%1 %2 / %3 %4 %5")
                       .arg(option->isChecked() ? "(o)" : "( )", title->text(), subtitle->text(),
                            option->isEnabled() ? "" : "greyed",
                            edge ? QString::fromStdString(edge->value()) : "");
        }
        return out;
    }
    // Index 0 is the automatic choice, 1 to 3 are the displays in the order of host.displays. The
    // index is not checked.
    QRadioButton* option(int index) {
        return find("displayList")->findChildren<QRadioButton*>()[index];
    }
    views::FieldListEditor* editor(const char* key) { return find<views::FieldListEditor>(key); }
    // The rows of a field list as "label[*][+]": * tagged "hlavní", + shown.
    QStringList fieldRows(const char* key) {
        QStringList out;
        // Rows are read in child order, so after a move the editor's children must stand in the
        // new order, or show the new fields, for this to match the screen.
        for (QWidget* row : editor(key)->findChildren<QWidget*>("fieldRow")) {
            QString s = row->findChild<QLabel*>("fieldLabel")->text();
            // isHidden() tells whether the tag itself was hidden. isVisible() would also be false
            // whenever a parent is not on screen.
            if (!row->findChild<QLabel*>("fieldMainTag")->isHidden()) s += "*";
            if (row->findChild<views::ToggleSwitch*>("fieldToggle")->isOn()) s += "+";
            out << s;
        }
        return out;
    }
    // Looks the row up anew on each call, so the index means the present order of the list.
    QWidget* fieldRow(const char* key, int index) {
        return editor(key)->findChildren<QWidget*>("fieldRow")[index];
    }
};

// Start at login that answers as a test says.
struct FakeAutostart final : bridge::AutostartFacility {
    bool enabled = false;
    // While this is set, every change throws it as the error text and leaves enabled as it was.
    std::optional<std::string> failure;
    // Counts attempts, including those that fail.
    int changes = 0;
    bool isEnabled() override { return enabled; }
    void enable() override { change(true); }
    void disable() override { change(false); }
    void change(bool on) {
        // Counted before the throw, so that a test can tell a refused change from one that was not
        // tried.
        ++changes;
        if (failure) throw bridge::AutostartError(*failure);
        enabled = on;
    }
};

// The real settings and strip windows of a shell, with start at login answered by a fake.
struct Desk {
    // idleReport refers to idleSource and so comes after it. The two UI instances come last and
    // are destroyed first, while the host's bridges and the fakes behind them are still there.
    testing::TestHost host;
    FakeAutostart autostart;
    host::IdleSourceNotice idleSource;
    app::IdleReportAdapter idleReport{idleSource};
    testing::FakeTray tray;
    std::unique_ptr<ui::UiInstance> strip;
    std::unique_ptr<ui::UiInstance> settings;
    // How often the hide_settings command has reached the host, whatever caused it.
    int hides = 0;

    // Sets what start at login reports from the beginning. The settings UI starts at the end of
    // the constructor, so a value set afterwards would come too late for its first reading.
    explicit Desk(bool enabled = false) {
        autostart.enabled = enabled;
        // The handler keeps this, so a Desk must stay where it was built.
        host.shell.commands().add("hide_settings", {},
                                  [this](const host::CommandArgs&, host::Reply reply) {
                                      ++hides;
                                      // Unlike the command in Window, this one really hides the
                                      // window, so visibility can be tested as well as the count.
                                      host.shell.window("settings")->hide();
                                      reply(host::CommandAnswer::success());
                                  });
        host.shell.createWindows();
        // The facilities are attached before the UI on this bridge starts, so the view can ask for
        // them while it is being set up.
        host.bridge("settings").setAutostart(&autostart);
        host.bridge("settings").setIdleReport(&idleReport);
        host.bridge("settings").setTray(&tray);
        // The strip runs its own UI with its own copy of the settings; a change made in the
        // settings window has to travel through the host to reach it.
        strip = std::make_unique<ui::UiInstance>(host.bridge("strip"));
        strip->start();
        settings = std::make_unique<ui::UiInstance>(host.bridge("settings"));
        settings->start();
    }
    template <class T = QWidget>
    T* find(const char* name) {
        // Searches the settings window only; the strip has a separate view.
        return settings->view()->findChild<T*>(QString::fromLatin1(name));
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Each test builds its own fixture, so no state passes between them: Window
// for the view alone on a fake bridge, Desk where the real shell or a second window matters.
class TestSettingsView : public QObject {
    Q_OBJECT
private slots:
    // The settings ask the secret store when they open and say why a sign-in is not kept.
    void keyringTroubleIsExplained_data() {
        QTest::addColumn<QString>("error");  // empty: the keyring works
        QTest::addColumn<QString>("reason");
        QTest::newRow("works") << QString() << QString();
        // The first text is what the secret store answers, the second what the user reads: the
        // view translates the error into a reason and does not show it raw.
        QTest::newRow("no keyring")
            << "Systémové úložiště hesel není dostupné."
            << "Systém nemá žádné úložiště hesel (klíčenku), kam by se přihlášení uložilo.";
        QTest::newRow("locked") << "Přístup do systémového úložiště hesel byl odepřen."
                                << "Úložiště hesel (klíčenka) je zamčené a nebylo odemčeno.";
    }

    void keyringTroubleIsExplained() {
        QFETCH(QString, error);
        QFETCH(QString, reason);
        testing::SignInRig rig;
        // Set before the settings start, because they ask the store on opening and would otherwise
        // get an answer without the error.
        if (!error.isEmpty()) rig.secretGetError = error.toStdString();
        rig.host.shell.createWindows();
        ui::UiInstance settings(rig.host.bridge("settings"), rig.config());
        settings.start();
        auto* notice = settings.view()->findChild<QWidget*>("keyringNotice");
        QVERIFY(notice);
        // Waits until the token has been asked for, so that the checks below say something about
        // the answer and not about a question still to come.
        QTRY_COMPARE(rig.secretCalls.count("get:google_refresh_token"), 1);
        if (reason.isEmpty()) {
            // Gives the answer time to arrive. Checked at once, the notice would be hidden simply
            // because nothing had come back yet.
            QTest::qWait(20);
            QVERIFY(notice->isHidden());
            return;
        }
        QTRY_VERIFY(!notice->isHidden());
        QCOMPARE(notice->findChild<QLabel*>("warningError")->text(), reason);
        // Nothing to put away here: the settings say it for as long as it is so.
        QVERIFY(!notice->findChild<QPushButton*>("warningAction"));
    }

    // Typed text is read as it is typed: rounded, held to the field's range, an empty field
    // its lowest value; letters are refused. Each field starts on a value none of the cases
    // gives, so that every case writes.
    void typedNumbersAreReadAndLimited_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");  // the field's text while typing, without the unit
        QTest::addColumn<double>("stored");
        // Four hundred digits are beyond the range of a double, which ends near 1.8e308, so this
        // cannot be read as a finite number and must still end at the upper limit.
        const QString nines(400, '9');
        // The limit applies to what is stored, not to what is being typed: the field goes on
        // showing 0 while 1 is saved.
        QTest::newRow("idle 0 is 1") << "idleThresholdMin"
                                     << "0"
                                     << "0" << 1.0;
        QTest::newRow("idle 500 is 240") << "idleThresholdMin"
                                         << "500"
                                         << "500" << 240.0;
        QTest::newRow("idle 2.6 is 3") << "idleThresholdMin"
                                       << "2.6"
                                       << "2.6" << 3.0;
        // The comma is accepted as a decimal separator beside the point, and the text keeps
        // whichever was typed.
        QTest::newRow("idle 2,5 is 3") << "idleThresholdMin"
                                       << "2,5"
                                       << "2,5" << 3.0;
        QTest::newRow("idle empty is 1") << "idleThresholdMin"
                                         << ""
                                         << "" << 1.0;
        // Keys are refused one at a time: x, the space and the letters of "min" are dropped, and
        // the 2 and 5 that remain make 25.
        QTest::newRow("idle letters refused") << "idleThresholdMin"
                                              << "2x5 min"
                                              << "25" << 25.0;
        QTest::newRow("idle beyond any number is 240")
            << "idleThresholdMin" << nines << nines << 240.0;
        QTest::newRow("show delay empty is 0") << "hotspotShowDelayMs"
                                               << ""
                                               << "" << 0.0;
        QTest::newRow("show delay 3001 is 3000") << "hotspotShowDelayMs"
                                                 << "3001"
                                                 << "3001" << 3000.0;
        // The minus sign is let through although the range starts at 0; the value is then raised
        // to the lowest.
        QTest::newRow("show delay -40 is 0") << "hotspotShowDelayMs"
                                             << "-40"
                                             << "-40" << 0.0;
        QTest::newRow("hide delay 12000 is 10000") << "panelHideDelayMs"
                                                   << "12000"
                                                   << "12000" << 10000.0;
        // Halves go up, so 250.5 gives 251 and 2,5 above gives 3. Rounding halves to the even
        // number would give 250 and 2.
        QTest::newRow("hide delay 250.5 is 251") << "panelHideDelayMs"
                                                 << "250.5"
                                                 << "250.5" << 251.0;
        // The field has just been emptied and x adds nothing, so it stays empty and counts as its
        // lowest value.
        QTest::newRow("hide delay text refused, empty is 0") << "panelHideDelayMs"
                                                             << "x"
                                                             << "" << 0.0;
    }
    void typedNumbersAreReadAndLimited() {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(double, stored);
        Window w(
            json{{"idleThresholdMin", 30}, {"hotspotShowDelayMs", 500}, {"panelHideDelayMs", 700}});
        // The key serves both as the object name of the field and as its name in the stored JSON,
        // so renaming one means renaming the other.
        auto* field = w.find<QSpinBox>(key.toLatin1().constData());
        QVERIFY(field);
        field->setFocus();
        // Selecting all makes the one Backspace empty the field. In the rows with nothing to type,
        // that key alone has to cause the write.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        // Checked before Enter: the value must already be saved from typing alone.
        QCOMPARE(w.stored()[key.toStdString()].get<double>(), stored);
        // While typing the field keeps the text; Enter shows what was stored, with its unit.
        QCOMPARE(field->cleanText(), kept);
        QTest::keyClick(field, Qt::Key_Return);
        // The number is printed without decimals, so 240.0 compares as "240" followed by the
        // field's own suffix.
        QCOMPARE(field->text(), QString::number(stored) + field->suffix());
    }

    void arrowAndPageKeysStepTheNumber() {
        // 2980 lies less than one step of 50 below the limit of 3000, so the first Up has to stop
        // at 3000 instead of reaching 3030.
        Window w(json{{"hotspotShowDelayMs", 2980}});
        auto* field = w.find<QSpinBox>("hotspotShowDelayMs");
        QCOMPARE(field->text(), QString("2980 ms"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(w.stored()["hotspotShowDelayMs"].get<double>(), 3000.0);
        // From the limit two steps down give 2950 and then 2900; the steps count from the held
        // value, not from the 2980 at the start.
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(w.stored()["hotspotShowDelayMs"].get<double>(), 2900.0);
        QCOMPARE(field->text(), QString("2900 ms"));
        // A page is ten steps, here 500: 2900 becomes 2400.
        QTest::keyClick(field, Qt::Key_PageDown);
        QCOMPARE(w.stored()["hotspotShowDelayMs"].get<double>(), 2400.0);
        // The first page up returns to 2900, the second would give 3400 and is held to 3000.
        QTest::keyClick(field, Qt::Key_PageUp);
        QTest::keyClick(field, Qt::Key_PageUp);
        QCOMPARE(w.stored()["hotspotShowDelayMs"].get<double>(), 3000.0);
        // Another window's change shows at once.
        w.settings.updateSettings(json{{"hotspotShowDelayMs", 150}});
        QCOMPARE(field->text(), QString("150 ms"));
    }

    // The wheel over a field without the focus scrolls the window and leaves the value alone.
    void theWheelChangesOnlyAFocusedField() {
        Window w(json{{"idleThresholdMin", 30}});
        auto* field = w.find<QSpinBox>("idleThresholdMin");
        // Puts the focus somewhere else for certain, since a window may give it to its first field
        // when shown.
        w.find<QPushButton>("settingsClose")->setFocus();
        const QPointF at = QRectF(field->rect()).center();
        auto wheel = [&] {
            // An angle of 120 is one notch of a common wheel, turned away from the user, which a
            // spin box takes as one step up.
            QWheelEvent event(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Delivered straight to the field and handled before the call returns, so the value
            // can be checked on the next line.
            QApplication::sendEvent(field, &event);
        };
        wheel();
        QCOMPARE(field->value(), 30);
        field->setFocus();
        wheel();
        QCOMPARE(w.stored()["idleThresholdMin"].get<double>(), 31.0);
    }

    void displaysWithTheirEdges() {
        // Only HDMI-1 has a stored edge, so DP-1 shows the default, top. The automatic row and the
        // display without a name offer no edge at all.
        Window w(json{{"anchorByDisplay", {{"HDMI-1", "bottom"}}}});
        QCOMPARE(w.displayRows(),
                 QStringList({"(o) Hlavní displej (automaticky) / Vždy na primárním — bezpečné "
                              "při připojení z notebooku či přes RDP.  ",
                              "( ) Displej 1 · 2880×1800 · hlavní / DP-1  top",
                              "( ) Displej 2 · 1920×1080 / neznámý název greyed ",
                              "( ) Displej 3 · 2560×1440 / HDMI-1  bottom"}));

        // The choice is stored by the display's name, not by its place in the list.
        QTest::mouseClick(w.option(3), Qt::LeftButton);
        QCOMPARE(w.stored()["preferredDisplay"], json("HDMI-1"));
        QVERIFY(w.option(3)->isChecked());
        QVERIFY(!w.option(0)->isChecked());
        // A display without a name cannot be chosen.
        QTest::mouseClick(w.option(2), Qt::LeftButton);
        // The click on the greyed row changes nothing: the earlier choice is still stored.
        QCOMPARE(w.stored()["preferredDisplay"], json("HDMI-1"));

        // Only rows with an edge choice are in this list, so index 0 is DP-1 and index 1 is
        // HDMI-1, unlike the indexes of option().
        const auto edges = w.all<views::SegmentedChoice>("displayEdge");
        QTest::mouseClick(edges[0]->button("bottom"), Qt::LeftButton);
        // The new edge is added to the stored ones; the entry for HDMI-1 must survive a change to
        // DP-1.
        QCOMPARE(w.stored()["anchorByDisplay"], json({{"DP-1", "bottom"}, {"HDMI-1", "bottom"}}));
        QCOMPARE(edges[0]->value(), std::string("bottom"));
        QVERIFY(edges[0]->button("bottom")->isChecked());
        QVERIFY(!edges[0]->button("top")->isChecked());

        QTest::mouseClick(w.option(0), Qt::LeftButton);
        // The automatic choice is stored as null, not as the name of the present primary display.
        QVERIFY(w.stored()["preferredDisplay"].is_null());
        QVERIFY(w.option(0)->isChecked());
        QVERIFY(!w.option(3)->isChecked());
    }

    void aDisconnectedPreferredDisplayMarksNoRow() {
        Window w(json{{"preferredDisplay", "DP-9"}});
        // The automatic row is in this list too: a missing display must not look as if automatic
        // had been chosen.
        for (QRadioButton* option : w.find("displayList")->findChildren<QRadioButton*>())
            QVERIFY(!option->isChecked());
    }

    void refreshReloadsTheDisplays() {
        Window w;
        // Removed after the view has read the displays, so the view can learn of it only by
        // reading them again.
        w.host.displays.pop_back();
        QTest::mouseClick(w.find<QPushButton>("displayRefresh"), Qt::LeftButton);
        QCOMPARE(w.find<QPushButton>("displayRefresh")->text(),
                 QString("Obnovit seznam displejů a opravit pozici"));
        // The automatic row and the two displays that remain.
        QCOMPARE(w.displayRows().size(), 3);
    }

    void theMainTagFollowsTheFirstShownField() {
        Window w;
        // By default three fields are shown and the task ID is hidden. Only this list marks its
        // first shown field; the strip's list carries no tag although its first field is shown as
        // well.
        QCOMPARE(w.fieldRows("appFields"),
                 QStringList({"Projekt*+", "Požadavek+", "Úkol+", "ID úkolu (T)"}));
        QCOMPARE(w.fieldRows("stripFields"),
                 QStringList({"Projekt+", "Požadavek+", "Úkol+", "ID úkolu (T)"}));
        // The first row cannot go up nor the last one down, so those buttons are disabled.
        QVERIFY(!w.fieldRow("appFields", 0)->findChild<QPushButton*>("fieldUp")->isEnabled());
        QVERIFY(!w.fieldRow("appFields", 3)->findChild<QPushButton*>("fieldDown")->isEnabled());

        QTest::mouseClick(w.fieldRow("appFields", 0)->findChild<QPushButton*>("fieldDown"),
                          Qt::LeftButton);
        QCOMPARE(w.fieldRows("appFields"),
                 QStringList({"Požadavek*+", "Projekt+", "Úkol+", "ID úkolu (T)"}));
        // The order of the fields is the order of the stored array, so a move rewrites the list
        // and needs no separate position.
        QCOMPARE(w.stored()["appFields"][0], json({{"field", "requirement"}, {"show", true}}));

        // This pointer is used again after the click, so the editor has to update its rows in
        // place; rebuilding them on a change would leave it dangling.
        auto* toggle = w.fieldRow("appFields", 0)->findChild<views::ToggleSwitch*>("fieldToggle");
        // The tooltip names what a click will do, not the present state: a shown field says
        // "Skrýt".
        QCOMPARE(toggle->toolTip(), QString("Skrýt"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Hiding a field keeps its place in the list; the tag moves on to the next field that is
        // shown.
        QCOMPARE(w.fieldRows("appFields"),
                 QStringList({"Požadavek", "Projekt*+", "Úkol+", "ID úkolu (T)"}));
        QCOMPARE(toggle->toolTip(), QString("Zobrazit"));

        // Hiding every strip field leaves the list with all four hidden.
        for (int i = 0; i < 3; ++i) {
            // Three clicks are enough because the fourth field is hidden by default; a click on it
            // would show it.
            QTest::mouseClick(
                w.fieldRow("stripFields", i)->findChild<views::ToggleSwitch*>("fieldToggle"),
                Qt::LeftButton);
        }
        // Kept in a variable because stored() returns a temporary, and a loop straight over a
        // member of it would, before C++23, run on a destroyed object.
        const json stored = w.stored();
        for (const auto& f : stored["stripFields"]) QCOMPARE(f["show"], json(false));
    }

    void themeChoiceSwitchesTheWindow() {
        Window w;
        auto* choice = w.find<views::SegmentedChoice>("theme");
        // Nothing was stored, so dark is the default and the click on light below is a real
        // change.
        QVERIFY(choice->button("dark")->isChecked());
        // The note names the colour the main window draws its first field in: the theme's text.
        auto* note = w.find<QLabel>("highlightNote");
        QCOMPARE(note->text(), QString("První zapnutá vlastnost je zvýrazněná (tučně, bílá)."));
        QCOMPARE(choice->button("light")->text(), QString("Světlý"));
        QTest::mouseClick(choice->button("light"), Qt::LeftButton);
        QCOMPARE(w.stored()["theme"], json("light"));
        QVERIFY(choice->button("light")->isChecked());
        // The view's own palette must have changed as well, not just the stored value.
        QCOMPARE(w.view->palette().color(QPalette::Window), views::Theme::light().surfaceSolid);
        QCOMPARE(note->text(), QString("První zapnutá vlastnost je zvýrazněná (tučně, tmavá)."));
    }

    // Assistive technology does what a click does: a control's first accessible action changes
    // the setting, and the control then reports the new state, the choice beside it unchecked.
    void accessibleActionsChangeTheSettings_data() {
        // A path for the button() helper in the test: "displayEdge/bottom" is the bottom segment
        // of the first displayEdge, "fieldToggle 3" the fourth toggle. Without an index the first
        // match is taken.
        QTest::addColumn<QString>("control");  // object name [index] [/ segment]
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("key");
        // Written as JSON because the settings differ in kind: a string, an object, a boolean and
        // a list.
        QTest::addColumn<QString>("stored");   // JSON
        QTest::addColumn<QString>("sibling");  // the choice that loses its check, if any
        QTest::newRow("theme") << "theme/light" << int(QAccessible::RadioButton) << "theme"
                               << R"("light")"
                               << "theme/dark";
        QTest::newRow("edge") << "displayEdge/bottom" << int(QAccessible::RadioButton)
                              << "anchorByDisplay"
                              << R"({"DP-1":"bottom"})"
                              << "displayEdge/top";
        // displayOption covers the displays without the automatic row, which is displayAuto, so
        // index 2 is the third display, HDMI-1. In w.option() the same row has index 3.
        QTest::newRow("display") << "displayOption 2" << int(QAccessible::RadioButton)
                                 << "preferredDisplay"
                                 << R"("HDMI-1")"
                                 << "displayAuto";
        QTest::newRow("full width")
            << "hotspotFullWidth" << int(QAccessible::CheckBox) << "hotspotFullWidth"
            << "true"
            << "";
        // Index 3 is the one field hidden by default, as the test needs a control that starts
        // unchecked. The whole list is written, not just the changed entry.
        QTest::newRow("field shown") << "fieldToggle 3" << int(QAccessible::CheckBox) << "appFields"
                                     << R"([{"field":"project","show":true},
                                           {"field":"requirement","show":true},
                                           {"field":"task","show":true},
                                           {"field":"tno","show":true}])"
                                     << "";
    }
    // Screen readers meet a number field as a spin box with its name, its value with the unit,
    // and its range and step through the value interface.
    void numberFieldsAreSpinBoxesWithUnitAndRange_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("description");  // the step, which the interface omits
        // The values in these rows are the defaults, as the test stores nothing beforehand;
        // changing a default means changing its row here.
        QTest::newRow("idle") << "idleThresholdMin"
                              << "Práh nečinnosti"
                              << "20 min" << 1 << 240 << "od 1 do 240 minut, šipkami po 1";
        QTest::newRow("show") << "hotspotShowDelayMs"
                              << "Zpoždění zobrazení panelu"
                              << "0 ms" << 0 << 3000 << "od 0 do 3000 milisekund, šipkami po 50";
        QTest::newRow("hide") << "panelHideDelayMs"
                              << "Zpoždění skrytí panelu"
                              << "50 ms" << 0 << 10000
                              << "od 0 do 10000 milisekund, šipkami po 100";
    }
    void numberFieldsAreSpinBoxesWithUnitAndRange() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, description);
        Window w;
        QWidget* f = w.find(key.toLatin1().constData());
        QVERIFY(f);
        // Goes through the accessible interface, as a screen reader does, so the unit and the
        // range must be offered there and not just painted.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
        QCOMPARE(a->role(), QAccessible::SpinBox);
        QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Value), value);
        QCOMPARE(a->text(QAccessible::Description), description);
        QAccessibleValueInterface* v = a->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->minimumValue().toInt(), min);
        QCOMPARE(v->maximumValue().toInt(), max);
        // A screen reader setting the value writes the setting, held to the range.
        v->setCurrentValue(max + 1);
        // One above the limit, 241 for the idle threshold, is stored as 240. Nothing was stored
        // before, so stored() would throw if the value had not been written.
        QCOMPARE(w.stored()[key.toStdString()].get<int>(), max);
        QCOMPARE(v->currentValue().toInt(), max);
    }

    // The display choice is one exclusive group of radio buttons: Tab reaches it at the chosen
    // option, the arrows choose the next or previous display that can be chosen, round the list.
    void displayChoiceIsARadioGroupWalkedByArrows() {
        Window w;
        QList<QRadioButton*> options;
        for (int i = 0; i < 4; ++i) options << w.option(i);
        QButtonGroup* group = options[0]->group();
        // The exclusive group is what unchecks the old option when another is checked, and what
        // each option, the greyed one included, has to belong to.
        QVERIFY(group && group->exclusive());
        for (QRadioButton* o : options) {
            QCOMPARE(o->group(), group);
            QCOMPARE(QAccessible::queryAccessibleInterface(o)->role(), QAccessible::RadioButton);
        }
        // Lists the options that Tab can stop at. One at a time is expected, the chosen one, so
        // Tab enters the group there and the arrows do the rest; the stop must therefore move with
        // the choice.
        auto tabStops = [&] {
            QStringList out;
            for (int i = 0; i < options.size(); ++i) {
                if (options[i]->isEnabled() && (options[i]->focusPolicy() & Qt::TabFocus))
                    out << QString::number(i);
            }
            return out.join(' ');
        };
        QCOMPARE(tabStops(), QString("0"));
        w.surface.activateWindow();
        // hasFocus() is true only in the active window, so the focus checks below need the window
        // activated first.
        QVERIFY(QTest::qWaitForWindowActive(&w.surface));
        options[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(options[0], Qt::Key_Down);
        QCOMPARE(w.stored()["preferredDisplay"], json("DP-1"));
        QVERIFY(options[1]->hasFocus() && options[1]->isChecked() && !options[0]->isChecked());
        QCOMPARE(tabStops(), QString("1"));
        // The display without a name is passed over.
        QTest::keyClick(options[1], Qt::Key_Right);
        QCOMPARE(w.stored()["preferredDisplay"], json("HDMI-1"));
        QVERIFY(options[3]->hasFocus() && options[3]->isChecked());
        // HDMI-1 is the last row, so Down goes round to the automatic choice, stored as null.
        QTest::keyClick(options[3], Qt::Key_Down);
        QVERIFY(w.stored()["preferredDisplay"].is_null());
        QVERIFY(options[0]->hasFocus() && options[0]->isChecked());
        // The other way round: Up from the automatic row goes to the last display.
        QTest::keyClick(options[0], Qt::Key_Up);
        QCOMPARE(w.stored()["preferredDisplay"], json("HDMI-1"));
        // Left from row 3 passes over the greyed row 2 and lands on DP-1, so both directions skip
        // it.
        QTest::keyClick(options[3], Qt::Key_Left);
        QCOMPARE(w.stored()["preferredDisplay"], json("DP-1"));
        QCOMPARE(tabStops(), QString("1"));
    }

    // A display's description is read in Czech and says what the subtitle is: the system's own
    // name of the display, which the row shows as it is.
    void displayOptionsAreDescribedInCzech() {
        Window w;
        auto description = [&](int i) {
            return QAccessible::queryAccessibleInterface(w.option(i))
                ->text(QAccessible::Description);
        };
        QVERIFY(description(0).startsWith(QString("Vždy na primárním")));
        QCOMPARE(description(1), QString("systémový název DP-1"));
        // A greyed option has to say in words that it cannot be chosen, besides saying that the
        // name is unknown.
        QCOMPARE(description(2), QString("systémový název neznámý, displej nelze zvolit"));
        QCOMPARE(description(3), QString("systémový název HDMI-1"));
        // The visible subtitle stays the bare name; the Czech words around it are in the
        // description alone.
        QCOMPARE(w.option(1)->findChild<QLabel*>("displaySubtitle")->text(), QString("DP-1"));
    }

    // A field's switch is named after what it shows, and checked while the field is shown.
    void fieldSwitchesSayWhatTheyShow() {
        Window w;
        const auto toggles =
            w.editor("appFields")->findChildren<views::ToggleSwitch*>("fieldToggle");
        QVERIFY(!toggles.isEmpty());
        int shown = 0;
        for (views::ToggleSwitch* toggle : toggles) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(toggle);
            // Each name starts with the same word, so the switches read as actions on a field and
            // not as bare field names.
            QVERIFY2(a->text(QAccessible::Name).startsWith("Zobrazit: "),
                     qPrintable(a->text(QAccessible::Name)));
            QCOMPARE(a->state().checked, toggle->isOn());
            shown += toggle->isOn() ? 1 : 0;
        }
        // Makes sure that both states were met; with all switches alike, the comparison of checked
        // with isOn() would have covered one state only.
        QVERIFY(shown > 0 && shown < toggles.size());
    }

    void accessibleActionsChangeTheSettings() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, sibling);
        Window w;
        // Turns a control path from the data into its button. An unknown name, an index past the
        // end or a widget that is no button gives null.
        auto button = [&](const QString& path) -> QAbstractButton* {
            const QString name = path.section('/', 0, 0).section(' ', 0, 0);
            // Without a number the text is empty and toInt() gives 0, the first match.
            const int index = path.section('/', 0, 0).section(' ', 1).toInt();
            QWidget* widget = w.all(name.toLatin1().constData()).value(index);
            // Both field lists have toggles of this name, so the index is counted within the app's
            // list alone.
            if (name == "fieldToggle")
                widget =
                    w.editor("appFields")->findChildren<views::ToggleSwitch*>(name).value(index);
            // The segmented choice is a container; the accessible action belongs to one of its
            // buttons, picked by the value after the slash.
            if (auto* choice = qobject_cast<views::SegmentedChoice*>(widget))
                return choice->button(path.section('/', 1).toStdString());
            return qobject_cast<QAbstractButton*>(widget);
        };
        QAbstractButton* b = button(control);
        QVERIFY(b);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        QCOMPARE(int(a->role()), role);
        QVERIFY(a->state().checkable);
        // Each control starts unchecked, so the action has something to change and the result
        // cannot be left over from the defaults.
        QVERIFY(!a->state().checked);
        const QStringList actions = a->actionInterface()->actionNames();
        QVERIFY(!actions.isEmpty());
        // One change, straight to the new value: the choice that loses its check does not ask
        // for itself on the way.
        std::vector<json> changes;
        // Records the value of this one setting at each notice. The list is declared before the
        // subscription handle and so outlives it.
        const auto listening = w.settings.subscribeSettings([&](const settings::AppSettings& s) {
            changes.push_back(settings::toJson(s)[key.toStdString()]);
        });
        a->actionInterface()->doAction(actions.first());
        QCOMPARE(w.stored()[key.toStdString()], json::parse(stored.toStdString()));
        QTRY_VERIFY(a->state().checked);
        // Exactly one notice with the final value: for the theme this is "light" alone, not "dark"
        // and then "light".
        QCOMPARE(changes, std::vector<json>{json::parse(stored.toStdString())});
        if (!sibling.isEmpty())
            QVERIFY(!QAccessible::queryAccessibleInterface(button(sibling))->state().checked);
    }

    void closingHides() {
        Window w;
        QCOMPARE(w.find<QPushButton>("settingsClose")->toolTip(), QString("Zavřít"));
        QTest::mouseClick(w.find<QPushButton>("settingsClose"), Qt::LeftButton);
        QCOMPARE(w.calls("hide_settings"), 1);
        w.surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.surface));
        // A key sent to the surface is not passed down to the view inside it, so Escape has to
        // work for the whole window, and Qt shortcuts need that window to be active.
        QTest::keyClick(&w.surface, Qt::Key_Escape);
        QCOMPARE(w.calls("hide_settings"), 2);
    }

    void aCloseRequestOnlyHidesAndChangesReachTheOtherWindows() {
        Desk desk;
        host::HostWindow* window = desk.host.shell.window("settings");
        window->show();
        QTRY_VERIFY(window->isVisible());

        // The strip window's copy follows at once, without a save button.
        QTest::mouseClick(desk.find<views::ToggleSwitch>("hotspotFullWidth"), Qt::LeftButton);
        // The change passes through the host to the other UI instance, so it is waited for, not
        // expected at once.
        QTRY_VERIFY(desk.strip->settings().currentSettings().hotspotFullWidth);

        // Stands for the window manager's close button. The request has to end in the
        // hide_settings command, which Desk counts.
        window->close();
        QTRY_COMPARE(desk.hides, 1);
        QVERIFY(!window->isVisible());
        // The same window object is still registered with the shell, so it was hidden and not
        // destroyed, and can be shown again.
        QVERIFY(desk.host.shell.window("settings") == window);
    }

    void startAtLoginWithItsFailure() {
        Desk desk(true);
        auto* toggle = desk.find<views::ToggleSwitch>("autostartSwitch");
        auto* error = desk.find<QLabel>("autostartError");
        QVERIFY(toggle->isOn());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(toggle);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QCOMPARE(a->text(QAccessible::Name), QString("Spouštět po přihlášení"));
        QVERIFY(a->state().checked);

        QTest::mouseClick(toggle, Qt::LeftButton);
        // The facility was asked exactly once, and the switch and its accessible state both follow
        // the result.
        QCOMPARE(desk.autostart.changes, 1);
        QVERIFY(!toggle->isOn());
        QVERIFY(!a->state().checked);
        QVERIFY(error->isHidden());

        desk.autostart.failure = "Složka je jen pro čtení.";
        QTest::mouseClick(toggle, Qt::LeftButton);
        // The attempt was made and refused. The switch stays off, showing what is really in force
        // and not what was asked for.
        QCOMPARE(desk.autostart.changes, 2);
        QVERIFY(!toggle->isOn());
        QVERIFY(!error->isHidden());
        QCOMPARE(error->text(), QString("Složka je jen pro čtení."));

        desk.autostart.failure.reset();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isOn());
        // A change that succeeds also clears the error of the one before it.
        QVERIFY(error->isHidden());

        // Assistive technology's toggle turns it off as a click does.
        a->actionInterface()->doAction(a->actionInterface()->actionNames().first());
        // Four attempts in all: off, the refused on, on, and off again through the accessible
        // action.
        QCOMPARE(desk.autostart.changes, 4);
        QVERIFY(!desk.autostart.enabled);
        QVERIFY(!toggle->isOn());
        QVERIFY(!a->state().checked);
    }

    void underTheIdleThresholdWhenTheDesktopReportsNoIdleness() {
        Desk desk;
        auto* note = desk.find<QLabel>("idleNotReported");
        // isVisible() is false for anything in a window that is not shown, so without this the
        // checks that the note is absent would hold for no good reason.
        desk.host.shell.window("settings")->show();
        // While the host still looks for a source, and once it has one: nothing is said.
        QVERIFY(!note->isVisible());
        desk.idleSource.post("GNOME's idle monitor");
        // Lets a late change to the note happen before it is checked that there was none.
        QTest::qWait(10);
        QVERIFY(!note->isVisible());
        // The source is lost and no other is left.
        desk.idleSource.post({});
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(), QString("Toto prostředí nehlásí nečinnost."));
        // The note is not final: a source that turns up later takes it away again.
        desk.idleSource.post("the compositor's ext-idle-notify-v1");
        QTRY_VERIFY(!note->isVisible());
    }

    // Where the desktop shows no tray, the settings say where its window items went.
    void noteWithoutATray() {
        Desk desk;
        auto* note = desk.find<QLabel>("trayNotShown");
        desk.host.shell.window("settings")->show();
        // The window is shown first, so a hidden note means that the tray is there and not that
        // the window is closed.
        QTRY_VERIFY(!note->isVisible());
        // The tray changes while the window is open, and the note has to follow in both directions
        // without reopening it.
        desk.tray.set(false);
        QTRY_VERIFY(note->isVisible());
        QVERIFY(note->text().contains(QString("v nabídce hlavního okna")));
        desk.tray.set(true);
        QTRY_VERIFY(!note->isVisible());
    }

    // Where the window manager keeps nothing on top and places every window itself (Weston's),
    // the settings say so; elsewhere nothing is said.
    void noteWhereNothingStaysOnTop_data() {
        QTest::addColumn<bool>("keepsOnTop");
        QTest::newRow("kept on top") << true;
        QTest::newRow("nothing kept on top") << false;
    }
    void noteWhereNothingStaysOnTop() {
        QFETCH(bool, keepsOnTop);
        Desk desk;
        // Set after the UI has started but before the window is shown, so the answer must be taken
        // at showing or later.
        desk.host.shell.setOnTopProbe([keepsOnTop] { return keepsOnTop; });
        auto* note = desk.find<QLabel>("onTopNotKept");
        desk.host.shell.window("settings")->show();
        QTRY_COMPARE(note->isVisible(), !keepsOnTop);
        // The text is in place in both rows; only its visibility depends on the probe.
        QCOMPARE(note->text(),
                 QString("Toto prostředí neumí udržet lištu nad ostatními okny ani ji "
                         "umístit k okraji obrazovky."));
    }

    void outsideTheHostTheSwitchOnlyFlips() {
        Window w;
        // Changed after the view has been built and before the click. No start at login is set up
        // in this test, and the switch is still expected to turn on.
        w.host.inside = false;
        auto* toggle = w.find<views::ToggleSwitch>("autostartSwitch");
        QVERIFY(!toggle->isOn());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isOn());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSettingsView)
#include "TestSettingsView.moc"
