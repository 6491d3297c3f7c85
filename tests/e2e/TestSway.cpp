// The real program in a sway session (a wlroots compositor that tiles or floats every window,
// run-in-sway.sh): the strip sits at the top edge at its own size and above the tiled window of
// another application (sway would centre it and grow it to 75 x 50), the hotspot along it, the
// alert over the whole work area; resting the pointer on the hotspot drops the panel at the top
// edge while that application keeps the keyboard, and leaving hides it; idle time comes from
// KDE's idle protocol, the only one sway 1.7 offers. The pointer is real input of the compositor
// (its window on a virtual X display).
#include "NestedSession.h"

using namespace stintbar::e2e;

class TestSway : public QObject {
    Q_OBJECT
private slots:
    void overlaysInPlaceOnTopAndThePanelOnHover() {
        // The subject is sway: without it this test fails rather than passing.
        QVERIFY2(!qEnvironmentVariableIsEmpty("SWAYSOCK"),
                 "no sway session: run through tests/e2e/run-in-sway.sh");
        stintbar::e2e::overlaysInPlaceOnTopAndThePanelOnHover(
            QStringLiteral("the compositor's org_kde_kwin_idle"));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFocusHolder) == 0) return runFocusHolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestSway test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSway.moc"
