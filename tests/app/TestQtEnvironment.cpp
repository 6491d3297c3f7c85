// What the program sets for its own Qt and takes away again before it starts anything: XWayland
// under Wayland and repaints over the socket, each only where the session left it unset, and
// afterwards the session's environment as it was for the programs it opens.
#include <QtTest>

#include "app/GraphicalSession.h"

namespace {

const QStringList kNames{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM"};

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

        QTest::newRow("Wayland session")
            << QStringList{"WAYLAND_DISPLAY=wayland-0"}
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb",
                           "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("X11 session")
            << QStringList{}
            << QStringList{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("Wayland chosen by the user")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"}
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland",
                           "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("platform left empty")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM="}
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=xcb",
                           "QT_XCB_NO_MITSHM=1"};
        QTest::newRow("shared memory chosen by the user")
            << QStringList{"QT_XCB_NO_MITSHM=0"}
            << QStringList{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM=0"};
    }

    void setForQtAndHandedBack() {
        QFETCH(QStringList, session);
        QFETCH(QStringList, forQt);
        setEnvironment(session);
        const QStringList before = environment();

        stintbar::app::QtEnvironment qt;
        qt.prepare();
        QCOMPARE(environment(), forQt);
        qt.handBack();
        // An empty platform comes back unset, which Qt and every program read alike.
        QStringList expected = before;
        expected.replaceInStrings(QRegularExpression("^QT_QPA_PLATFORM=$"), "QT_QPA_PLATFORM");
        QCOMPARE(environment(), expected);
    }

private:
    QStringList m_saved;
};

QTEST_APPLESS_MAIN(TestQtEnvironment)
#include "TestQtEnvironment.moc"
