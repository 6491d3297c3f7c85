// The tray: its icon and menu, and what each menu item does to the windows and the views.
#include <QtTest>

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>

#include <cstdio>

#include "host/Shell.h"
#include "host/Tray.h"
#include "host/WindowOps.h"
#include "support/TestHost.h"
#include "ui/store/Store.h"

using namespace stintbar;
using nlohmann::json;

namespace {

// Argument that turns this program into its own child: main looks for it before any test is set
// up, so quitting can be tested on a whole process without ending the test run.
const char* const kChildQuit = "--child-quit";

// Looks an entry up by its object name, the identifier the order test compares. An unknown name
// gives null, so callers that trigger the result must pass a name the menu has.
QAction* item(host::Tray& tray, const char* identifier) {
    return tray.menu()->findChild<QAction*>(identifier);
}

struct TrayFixture {
    testing::TestHost host;
    // Declared after host because its initializer takes host.shell; members are destroyed in
    // reverse, so the tray goes while the shell still exists.
    host::Tray tray{host.shell};
    explicit TrayFixture(bool withWindows = true) {
        if (withWindows) host.shell.createWindows();
        // Registered only where no tray exists: ignoreMessage fails a test whose announced message
        // does not arrive.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no system tray"));
        // A QVERIFY here would return from the constructor alone and let the test go on with a
        // broken tray, so the whole run ends instead.
        if (auto error = tray.create()) qFatal("tray: %s", error->c_str());
    }
    // Dereferences the lookup unchecked: the fixture must have been built with windows, and the
    // label must be one of theirs.
    host::HostWindow& window(const char* label) { return *host.shell.window(label); }
};

}  // namespace

// QtTest runs the private slots in order of declaration. Tests that need a tray build their own
// TrayFixture, so window flags and recorded events do not carry over to the next test. Menu
// entries are triggered through their QAction, as a click would do.
class TestTray : public QObject {
    Q_OBJECT
private slots:
    void menuHasTheEightEntriesInOrder() {
        TrayFixture f;
        const QList<QAction*> actions = f.tray.menu()->actions();
        QStringList ids, texts;
        for (QAction* a : actions) {
            // A separator is entered as "-" so that its place in the order is compared too.
            ids << (a->isSeparator() ? QString("-") : a->objectName());
            texts << a->text();
            QVERIFY(a->isEnabled());
            QVERIFY(!a->isCheckable());
            QVERIFY(a->shortcut().isEmpty());
        }
        QCOMPARE(ids, QStringList({"open", "open_panel", "toggle_pause", "reset_positions",
                                   "reassert_topmost", "settings", "-", "quit"}));
        QCOMPARE(texts, QStringList({"Otevřít aplikaci", "Otevřít panel", "Pauza / Pokračovat",
                                     "Reset pozic oken", "Vrátit lišty navrch (always-on-top)",
                                     "Nastavení", "", "Konec"}));
        QCOMPARE(f.tray.icon()->contextMenu(), f.tray.menu());
        QCOMPARE(f.tray.icon()->toolTip(), QString("Stintbar"));
    }

    void iconIsAYellowStopwatchOnTransparency() {
        const QImage image = host::Tray::stopwatchImage();
        QCOMPARE(image.size(), QSize(64, 64));
        QVERIFY(image.hasAlphaChannel());
        for (QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        int yellow = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QColor c = image.pixelColor(x, y);
                // White would pass the red and green limits as well; blue below 160 rules it out.
                // The sum must exceed 1024 of the 4096 pixels.
                yellow += c.alpha() == 255 && c.red() > 200 && c.green() > 150 && c.blue() < 160;
            }
        }
        QVERIFY2(yellow > 64 * 64 / 4, qPrintable(QString::number(yellow)));
        // Kept in colour on light and dark bars: not a mask (template) icon.
        TrayFixture f(false);
        QVERIFY(!f.tray.icon()->icon().isMask());
    }

    void withoutASystemTrayTheProgramRunsOn() {
        if (QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("this desktop has a system tray");
        TrayFixture f(false);
        QVERIFY(!f.tray.icon()->isVisible());
        QVERIFY(item(f.tray, "toggle_pause"));
    }

    void pauseReachesTheOwnerExactlyOnce() {
        TrayFixture f;
        f.host.record({"cs:action"});
        // One owner and two mirrors, each on its own bridge to the same host: the owner should
        // apply the action, the mirrors only take over the resulting state.
        store::Store owner(f.host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        store::Store panel(f.host.bridge("panel"), nullptr);
        panel.start(store::StoreRole::Mirror);
        store::Store main(f.host.bridge("main"), nullptr);
        main.start(store::StoreRole::Mirror);
        QTRY_VERIFY(owner.started());
        QVERIFY(!owner.currentState().paused);
        QSignalSpy ownerActions(&owner, &store::Store::actionDispatched);
        QSignalSpy panelActions(&panel, &store::Store::actionDispatched);

        item(f.tray, "toggle_pause")->trigger();
        QTRY_COMPARE(f.host.count("cs:action"), 1);
        QCOMPARE(f.host.events.front().second.json(),
                 json::parse(R"({"name":"togglePause","args":{}})"));
        // The count has reached one, but a duplicate could still be on its way; after this pause
        // the count is checked again.
        QTest::qWait(50);
        QStringList names;
        for (const auto& call : ownerActions) {
            // The owner's ticks may fall into the wait, depending on timing, and are left out of
            // the comparison.
            if (call.at(0).toString() != "tick") names << call.at(0).toString();
        }
        QCOMPARE(names, QStringList({"togglePause"}));
        QCOMPARE(panelActions.count(), 0);
        QCOMPARE(f.host.count("cs:action"), 1);
        // Paused, and not paused and resumed: a second application would have flipped it back.
        QVERIFY(owner.currentState().paused);
        QTRY_VERIFY(panel.currentState().paused);
        QVERIFY(main.currentState().paused);
    }

    void resetPositionsSendsNull() {
        TrayFixture f;
        // Recording cs:action as well lets the size check at the end show that the reset sends
        // nothing on that channel.
        f.host.record({"cs:reset-positions", "cs:action"});
        item(f.tray, "reset_positions")->trigger();
        QTRY_COMPARE(f.host.count("cs:reset-positions"), 1);
        QVERIFY(f.host.events.front().second.json().is_null());
        QTest::qWait(20);
        QCOMPARE(f.host.events.size(), std::size_t(1));
    }

    void reassertTopmostPutsEveryOverlayOnTop() {
        TrayFixture f;
        // Lowered first, so that the check below proves the entry raised them and does not merely
        // see the flags they were created with.
        f.window("panel").setAlwaysOnTop(false);
        f.window("alert").setAlwaysOnTop(false);
        item(f.tray, "reassert_topmost")->trigger();
        for (const char* label : {"strip", "hotspot", "panel", "alert"})
            QVERIFY2(f.window(label).isAlwaysOnTop(), label);
        QVERIFY(!f.window("main").isAlwaysOnTop());
        QVERIFY(!f.window("alert").isVisible());  // the level changes, visibility does not

        host::Shell empty;
        host::reassertTopmost(empty);  // no windows: nothing to do, nothing fails
    }

    void openBringsBackAMinimizedMain() {
        TrayFixture f;
        host::HostWindow& main = f.window("main");
        main.show();
        // The window manager may apply the state later, hence the wait: triggering before the
        // window is really minimized would test nothing.
        main.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(main.isMinimized());
        item(f.tray, "open")->trigger();
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
        QTRY_VERIFY(main.isActiveWindow());
    }

    // The panel by keyboard: shown on top and allowed the keyboard, which it holds; hidden, it
    // refuses the keyboard again, as when the hover shows it.
    void openPanelGivesThePanelTheKeyboard() {
        TrayFixture f;
        host::HostWindow& panel = f.window("panel");
        item(f.tray, "open_panel")->trigger();
        QVERIFY(panel.isVisible());
        QVERIFY(panel.isAlwaysOnTop());
        QVERIFY(!panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_VERIFY(panel.isActiveWindow());
        // The checks below do not wait, so hiding must restore the refusal of focus at once and
        // keep the topmost flag while the flags change.
        panel.hideWindow();
        QVERIFY(panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(panel.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void settingsTwiceLeavesOneFocusedWindow() {
        TrayFixture f;
        item(f.tray, "settings")->trigger();
        item(f.tray, "settings")->trigger();
        int visible = 0;
        // Goes through all windows of the shell and compares labels, because a lookup by label
        // would hand back one window even if there were two.
        for (host::HostWindow* w : f.host.shell.windows()) {
            if (w->isVisible() && w->windowTraits().label == "settings") ++visible;
        }
        QCOMPARE(visible, 1);
        QTRY_VERIFY(f.window("settings").isActiveWindow());
    }

    void otherIdentifiersAreIgnored() {
        TrayFixture f;
        f.host.record({"cs:action", "cs:reset-positions"});
        // Near misses in case, spacing and punctuation: identifiers must match exactly. No action
        // carries them, so they are passed to the handler directly.
        for (const char* id : {"", "Quit", "quit ", "toggle-pause", "close-window"})
            f.tray.onTrayMenu(id);
        QTest::qWait(20);
        QVERIFY(f.host.events.empty());
        QVERIFY(!f.window("main").isVisible());
        QVERIFY(!f.window("settings").isVisible());
    }

    void quitEndsTheProgramWithCodeZeroWhileADialogIsOpen() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kChildQuit});
        // Longer than the child's own limit of 20 s, so a child that hangs is reported through its
        // exit code 3 and not as a timeout here.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray("unloaded\n"));
    }
};

// The child of quitEndsTheProgramWithCodeZeroWhileADialogIsOpen.
static int childQuit(int argc, char** argv) {
    QApplication app(argc, argv);
    // Closing the last window must not end the child; otherwise it could exit with 0 without the
    // quit entry doing its work.
    QApplication::setQuitOnLastWindowClosed(false);
    host::Shell shell;
    shell.createWindows();
    host::Tray tray(shell);
    // Exit codes tell the parent what happened: 2 for a tray that failed, 3 for the time limit, 0
    // for a proper quit.
    if (tray.create()) return 2;
    shell.onUnload([] { std::fputs("unloaded\n", stdout); });
    // Runs once the event loop has started, since an exit requested before exec would have no
    // effect.
    QTimer::singleShot(0, &shell, [&shell, &tray] {
        applyWindowOps(shell, wire::Window::Send, {host::WindowOp::Show, host::WindowOp::Focus});
        tray.menu()->findChild<QAction*>("quit")->trigger();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int code = QApplication::exec();
    std::fflush(stdout);
    return code;
}

int main(int argc, char** argv) {
    // Decided before a QApplication exists, because childQuit creates its own and a process can
    // hold just one.
    if (argc > 1 && qstrcmp(argv[1], kChildQuit) == 0) return childQuit(argc, argv);
    QApplication app(argc, argv);
    TestTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestTray.moc"
