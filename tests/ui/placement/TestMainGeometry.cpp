// The main window's remembered place on a desktop of two displays, the second at scale 2 to the
// right of the first: what is stored brings the window back onto the same display.
#include <QtTest>

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>

#include "support/TestHost.h"
#include "ui/placement/WindowPlacement.h"

using namespace stintbar;
using nlohmann::json;

class TestMainGeometry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens()[1]->devicePixelRatio(), 2.0);
        // Qt keeps the second display's corner where it is and halves only its extent.
        QCOMPARE(QGuiApplication::screens()[1]->geometry(), QRect(1920, 0, 1280, 720));
    }

    void storedPlaceComesBackOnTheSameDisplay_data() {
        QTest::addColumn<QPoint>("place");  // in the window layer's own coordinates
        QTest::addColumn<int>("display");
        QTest::newRow("first display") << QPoint(300, 200) << 0;
        QTest::newRow("second display, scale 2") << QPoint(2000, 100) << 1;
        QTest::newRow("second display, far right") << QPoint(2500, 300) << 1;
    }
    void storedPlaceComesBackOnTheSameDisplay() {
        QFETCH(QPoint, place);
        QFETCH(int, display);
        testing::TestHost host;
        host.shell.createWindows();
        auto& bridge = host.bridge("main");
        QWidget* window = host.shell.window("main");
        window->show();
        auto tracking = placement::trackMainGeometry(bridge);
        window->resize(700, 500);
        window->move(place);
        QTRY_VERIFY(host.storage.values.count(placement::kMainGeometryKey));
        const json stored = json::parse(host.storage.values[placement::kMainGeometryKey]);
        QCOMPARE(stored, (json{{"x", place.x()}, {"y", place.y()}, {"w", 700}, {"h", 500}}));

        window->move(10, 10);
        window->resize(900, 640);
        placement::restoreMainGeometry(bridge);
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->size(), QSize(700, 500));
        QCOMPARE(QGuiApplication::screenAt(window->geometry().center()),
                 QGuiApplication::screens()[display]);
    }
};

int main(int argc, char** argv) {
    // Two offscreen displays: 1920 × 1080 at scale 1, and 2560 × 1440 at scale 2 beside it (Qt
    // takes the scale from the display's dots per inch).
    QTemporaryFile config;
    if (!config.open()) return 1;
    config.write(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false,
        "screens": [
          {"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
           "logicalBaseDpi": 96, "dpr": 1},
          {"name": "B", "x": 1920, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 192,
           "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestMainGeometry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestMainGeometry.moc"
