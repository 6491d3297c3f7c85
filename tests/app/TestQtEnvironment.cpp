// What the program sets for its own Qt and gives back before it starts anything: X11 (XWayland
// under Wayland) whatever platform the session asks for, unless it puts xcb first or names one
// without a display server, repaints over the socket where the session left that unset, and
// afterwards the session's environment as it was for the programs it opens.
#include <QtTest>

#include "app/GraphicalSession.h"

namespace {

const QStringList kNames{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM"};

// "NAME=value" sets, "NAME" leaves unset.
void setEnvironment(const QStringList& entries) {
    for (const QString& name : kNames) qunsetenv(name.toLatin1().constData());
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0) qputenv(entry.left(eq).toLatin1().constData(), entry.mid(eq + 1).toUtf8());
    }
}

// Each variable of kNames as "NAME=value", or "NAME" when unset.
QStringList environment() {
    QStringList entries;
    for (const QString& name : kNames) {
        const QByteArray key = name.toLatin1();
        entries << (qEnvironmentVariableIsSet(key.constData())
                        ? name + '=' + qEnvironmentVariable(key.constData())
                        : name);
    }
    return entries;
}

}  // namespace

class TestQtEnvironment : public QObject {
    Q_OBJECT
private slots:
    void init() { m_saved = environment(); }
    void cleanup() { setEnvironment(m_saved); }

    void setForQtAndHandedBack_data() {
        QTest::addColumn<QStringList>("session");
        QTest::addColumn<QStringList>("forQt");

        const QString wayland = "WAYLAND_DISPLAY=wayland-0";
        const QString xwayland = "DISPLAY=:1";
        QTest::newRow("Wayland session")
            << QStringList{xwayland, wayland}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("X11 session")
            << QStringList{xwayland}
            << QStringList{xwayland, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM=1"};
        // Set by some Wayland setups: without the plugin Qt would abort, with it the strip would
        // be an ordinary Wayland window.
        QTest::newRow("Wayland asked for by the session")
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=wayland"}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("Wayland first, X11 as fallback")
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=wayland;xcb"}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("Wayland with options")
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=wayland-egl:foo"}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("Wayland asked for in an X11 session")
            << QStringList{xwayland, "QT_QPA_PLATFORM=wayland"}
            << QStringList{xwayland, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                           "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("X11 first, kept")
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb;wayland"}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb;wayland", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("no display server needed, kept")
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=offscreen"}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=offscreen", "QT_XCB_NO_MITSHM=1"};
        // No X server named: X11 first all the same, the session's choice only after it.
        QTest::newRow("Wayland without XWayland")
            << QStringList{wayland, "QT_QPA_PLATFORM=wayland"}
            << QStringList{"DISPLAY", wayland, "QT_QPA_PLATFORM=xcb;wayland", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("platform left empty")
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM="}
            << QStringList{xwayland, wayland, "QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("shared memory chosen by the user")
            << QStringList{xwayland, "QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=0"}
            << QStringList{xwayland, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                           "QT_XCB_NO_MITSHM=0"};
    }

    void setForQtAndHandedBack() {
        QFETCH(QStringList, session);
        QFETCH(QStringList, forQt);
        setEnvironment(session);
        const QStringList before = environment();

        stintbar::app::QtEnvironment qt;
        char name[] = "stintbar";
        char* argv[] = {name, nullptr};
        qt.prepare(1, argv);
        QCOMPARE(environment(), forQt);
        qt.handBack();
        // An empty platform comes back unset, which Qt and every program read alike.
        QStringList expected = before;
        expected.replaceInStrings(QRegularExpression("^QT_QPA_PLATFORM=$"), "QT_QPA_PLATFORM");
        QCOMPARE(environment(), expected);
    }

    // -platform wins over the variable in Qt, so its value is what has to change.
    void platformArgument_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("started");
        QTest::newRow("Wayland") << "wayland"
                                 << "xcb";
        QTest::newRow("X11 first") << "xcb;wayland"
                                   << "xcb;wayland";
        QTest::newRow("no display server") << "offscreen"
                                           << "offscreen";
    }

    void platformArgument() {
        QFETCH(QString, asked);
        QFETCH(QString, started);
        setEnvironment({"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-0"});
        QByteArray name("stintbar"), option("-platform"), value(asked.toUtf8()), link("x");
        char* argv[] = {name.data(), option.data(), value.data(), link.data(), nullptr};
        stintbar::app::QtEnvironment qt;
        qt.prepare(4, argv);
        QCOMPARE(QString::fromUtf8(argv[2]), started);
        QCOMPARE(QString::fromUtf8(argv[3]), QStringLiteral("x"));
        qt.handBack();
    }

private:
    QStringList m_saved;
};

QTEST_APPLESS_MAIN(TestQtEnvironment)
#include "TestQtEnvironment.moc"
