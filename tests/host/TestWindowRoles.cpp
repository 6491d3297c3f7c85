// The program's windows as assistive technology sees them: dialogs and the main frame with their
// titles, never the anonymous "filler" of a plain widget.
#include <QtTest>

#include <QAccessible>

#include "host/HostWindow.h"
#include "host/WindowRole.h"

using namespace stintbar;
using host::HostWindow;

class TestWindowRoles : public QObject {
    Q_OBJECT
private slots:
    void roleAndTitle_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("main") << "main" << int(QAccessible::Window) << "Stintbar";
        QTest::newRow("finish") << "finish" << int(QAccessible::Dialog) << "Dokončit požadavek";
        QTest::newRow("send") << "send" << int(QAccessible::Dialog) << "Odeslat čas";
        QTest::newRow("add") << "add" << int(QAccessible::Dialog) << "Přidat požadavek";
        QTest::newRow("settings") << "settings" << int(QAccessible::Dialog) << "Nastavení";
        QTest::newRow("strip") << "strip" << int(QAccessible::Window) << "Stintbar";
    }
    void roleAndTitle() {
        QFETCH(QString, label);
        QFETCH(int, role);
        QFETCH(QString, name);
        const host::WindowTraits* traits = nullptr;
        for (const auto& t : host::kWindowSet)
            if (QString::fromUtf8(t.label.data(), t.label.size()) == label) traits = &t;
        QVERIFY(traits);
        HostWindow window(*traits);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(a);
        QCOMPARE(int(a->role()), role);
        QCOMPARE(a->text(QAccessible::Name), name);
        // A title set later (the main window's version and user) is what is announced.
        window.setWindowTitle(name + " 1.2");
        QCOMPARE(a->text(QAccessible::Name), name + " 1.2");
    }
};

QTEST_MAIN(TestWindowRoles)
#include "TestWindowRoles.moc"
