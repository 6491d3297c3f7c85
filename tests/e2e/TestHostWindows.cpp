// The window commands on a real X display with a window manager: the panel appears without
// taking the keyboard from another application; dialogs take it; levels as the commands set them.
#include <QtTest>

#include <QApplication>
#include <QWidget>

#include <cstdio>

#include "E2e.h"
#include "host/CommandSet.h"
#include "host/Shell.h"
#include "host/SystemOpener.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

QString xid(const QWidget& w) {
    return QString::number(w.winId());
}

bool above(const QString& windowId) {
    return run("xprop", {"-id", windowId, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE");
}

bool mapped(const QString& windowId) {
    auto g = geometry(windowId);
    return g && g->mapped;
}

// Runs the event loop while the check is polled, so that this process's windows stay served.
bool eventually(const std::function<bool()>& check, int timeoutMs = 5000) {
    return QTest::qWaitFor(check, timeoutMs);
}

void invoke(host::Shell& shell, const std::string& name) {
    bool answered = false;
    shell.commands().invoke(name, nlohmann::json::object(),
                            [&](host::CommandAnswer a) { answered = a.ok && a.value.is_null(); });
    QVERIFY2(answered, name.c_str());
}

}  // namespace

class TestHostWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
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

private:
    host::Shell m_shell;
    host::ProcessOpener m_opener{"true"};
    QProcess m_holder;
    QString m_holderId;
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestHostWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestHostWindows.moc"
