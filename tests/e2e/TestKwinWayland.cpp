// The real program in a KWin Wayland session (run-in-kwin-wayland.sh): the overlays at the top
// edge above another application's window, the panel on hover and gone on leaving, idle time
// from ext-idle-notify-v1 (KWin answers the screen saver's GetSessionIdleTime with "not
// supported"). The pointer is real input of the compositor (its window on a virtual X display).
#include "NestedSession.h"

using namespace stintbar::e2e;

class TestKwinWayland : public QObject {
    Q_OBJECT
private slots:
    void overlaysInPlaceOnTopAndThePanelOnHover() {
        // The subject is KWin's Wayland session: without it this test fails rather than passing.
        const QString wmId = run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).section(' ', -1);
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                     run("xprop", {"-id", wmId, "_NET_WM_NAME"}).contains("KWin"),
                 "no KWin Wayland session: run through tests/e2e/run-in-kwin-wayland.sh");
        stintbar::e2e::overlaysInPlaceOnTopAndThePanelOnHover(
            QStringLiteral("the compositor's ext-idle-notify-v1"));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestKwinWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestKwinWayland.moc"
