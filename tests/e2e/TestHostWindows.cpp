// The window commands on a real X display with a window manager: the panel appears without
// taking the keyboard from another application; dialogs take it; levels as the commands set them.
#include <QtTest>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

#include "E2e.h"
#include "host/CommandSet.h"
#include "host/HostWindow.h"
#include "host/Shell.h"
#include "host/SystemOpener.h"
#include "host/WindowOps.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

// `winId()` creates the native window if the widget has none yet, so this also works for a window
// that was never shown. The result goes stale when Qt recreates the native window.
QString xid(const QWidget& w) {
    return QString::number(w.winId());
}

// A failed xprop call gives empty text and so reads as "not above"; callers expecting true
// therefore poll.
bool above(const QString& windowId) {
    return run("xprop", {"-id", windowId, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE");
}

// A window that no longer exists has no geometry and counts as unmapped, which is what the checks
// after hiding need.
bool mapped(const QString& windowId) {
    auto g = geometry(windowId);
    return g && g->mapped;
}

// Runs the event loop while the check is polled, so that this process's windows stay served.
bool eventually(const std::function<bool()>& check, int timeoutMs = 5000) {
    return QTest::qWaitFor(check, timeoutMs);
}

// The command has to answer before `invoke` returns, with success and a null value. A failed check
// returns only from this helper: the test is marked as failed, but its remaining steps still run.
void invoke(host::Shell& shell, const std::string& name) {
    bool answered = false;
    shell.commands().invoke(name, nlohmann::json::object(),
                            [&](host::CommandAnswer a) { answered = a.ok && a.value.is_null(); });
    QVERIFY2(answered, name.c_str());
}

// The X server has handled everything sent on the connection so far.
void sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The root's children, bottom to top.
std::vector<xcb_window_t> stacking(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<xcb_window_t> children;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* first = xcb_query_tree_children(tree);
        children.assign(first, first + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return children;
}

}  // namespace

class TestHostWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Commands first, then the windows they act on, then the other application. The holder is
        // a separate process because focus moving between windows of one process would not show
        // that another application keeps the keyboard.
        host::registerHostCommands(m_shell, m_opener);
        m_shell.createWindows();
        m_holder.start(QCoreApplication::applicationFilePath(), {kFocusHolder});
        QVERIFY(eventually([&] { return !windowsNamed("focus-holder", true).isEmpty(); }, 10000));
        m_holderId = windowsNamed("focus-holder", true).first();
    }

    void cleanupTestCase() {
        m_holder.kill();
        m_holder.waitForFinished();
    }

    void showPanelLeavesTheOtherApplicationActive() {
        run("xdotool", {"windowactivate", "--sync", m_holderId});
        QVERIFY(eventually([&] { return activeWindow() == m_holderId; }));

        const QString panel = xid(*m_shell.window("panel"));
        QVERIFY(!mapped(panel));
        invoke(m_shell, "show_panel");
        QVERIFY(eventually([&] { return mapped(panel); }));
        QVERIFY(eventually([&] { return above(panel); }));
        // Time for a focus change to show, should one happen.
        QVERIFY(holdsFor([&] { return activeWindow() == m_holderId; }, 300));

        invoke(m_shell, "hide_panel");
        QVERIFY(eventually([&] { return !mapped(panel); }));
        QCOMPARE(activeWindow(), m_holderId);
    }

    void dialogsTakeTheKeyboard_data() {
        QTest::addColumn<QString>("label");
        // Whether the window is expected to stay above others once its show command has run.
        QTest::addColumn<bool>("onTop");
        QTest::newRow("finish") << "finish" << true;
        QTest::newRow("send") << "send" << true;
        QTest::newRow("update") << "update" << true;
        QTest::newRow("add") << "add" << false;
        QTest::newRow("settings") << "settings" << false;
        QTest::newRow("main") << "main" << false;
    }

    void dialogsTakeTheKeyboard() {
        QFETCH(QString, label);
        QFETCH(bool, onTop);
        run("xdotool", {"windowactivate", "--sync", m_holderId});
        QVERIFY(eventually([&] { return activeWindow() == m_holderId; }));

        host::HostWindow& window = *m_shell.window(label.toStdString());
        if (label == "add") window.setAlwaysOnTop(true);  // show_add puts it back to normal
        invoke(m_shell, ("show_" + label).toStdString());
        // Found by title and size: a window whose level changed while hidden gets a new X window.
        QString id;
        QVERIFY(eventually([&] {
            for (const QString& candidate : windowsNamed(window.windowTitle(), true)) {
                auto g = geometry(candidate);
                if (g && g->width == window.windowTraits().width) id = candidate;
            }
            return !id.isEmpty();
        }));
        QVERIFY2(eventually([&] { return activeWindow() == id; }),
                 qPrintable(activeWindow() + " is active, not " + id));
        QTest::qWait(100);
        QCOMPARE(above(id), onTop);

        if (label != "main") {
            invoke(m_shell, ("hide_" + label).toStdString());
            QVERIFY(eventually([&] { return !mapped(id); }));
        } else {
            window.hideWindow();
        }
    }

    // The keeper re-asserts the overlays every 10 s: overlays already on top in their order are
    // not restacked, so the X server sends them nothing (Qt would ask the server for the
    // window's position at each notice).
    void theKeeperLeavesOverlaysInOrderAlone() {
        host::HostWindow& strip = *m_shell.window("strip");
        host::HostWindow& hotspot = *m_shell.window("hotspot");
        strip.showWindow();
        hotspot.showWindow();
        const auto stripId = static_cast<xcb_window_t>(strip.winId());
        const auto hotspotId = static_cast<xcb_window_t>(hotspot.winId());
        QVERIFY(eventually([&] { return mapped(xid(strip)) && mapped(xid(hotspot)); }));

        xcb_connection_t* watcher = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(watcher));
        auto* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        auto keeperRound = [&] {
            host::reassertTopmost(m_shell);
            QTest::qWait(20);  // the raises go at the end of the turn
            sync(qt);
            sync(watcher);
        };
        keeperRound();
        // On top of everything, the hotspot above the strip, as the keeper's order has them.
        const std::vector<xcb_window_t> order = stacking(watcher);
        QVERIFY(order.size() >= 2);
        QCOMPARE(order[order.size() - 1], hotspotId);
        QCOMPARE(order[order.size() - 2], stripId);

        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        for (xcb_window_t id : {stripId, hotspotId})
            xcb_change_window_attributes(watcher, id, XCB_CW_EVENT_MASK, &mask);
        sync(watcher);
        keeperRound();
        keeperRound();
        int notices = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(watcher)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) ++notices;
            std::free(event);
        }
        QCOMPARE(notices, 0);
        QCOMPARE(stacking(watcher), order);
        xcb_disconnect(watcher);
        strip.hideWindow();
        hotspot.hideWindow();
    }

private:
    host::Shell m_shell;
    // `true` is the standard command that ignores its arguments and exits with 0.
    host::ProcessOpener m_opener{"true"};
    QProcess m_holder;
    QString m_holderId;
};

int main(int argc, char** argv) {
    // Set before either role creates its application object; the holder process also inherits it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QApplication app(argc, argv);
    // The tests keep hiding the windows they show; by default Qt may quit the application once the
    // last visible one is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    TestHostWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestHostWindows.moc"
