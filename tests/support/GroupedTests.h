// Lets the test classes of one folder share one executable: forced into every grouped test
// file, it turns QTEST_MAIN and its kin into a registration, and GroupedMain.cpp runs the class
// that its first argument names. Each class stays its own ctest entry with its own process, so
// tests keep their isolation; only the compiling and linking are shared.
#pragma once

#include <QObject>
#include <QTest>

namespace stintbar::testing {

enum class AppKind { None, Core, Gui, Widgets };

struct TestEntry {
    const char* name;
    AppKind kind;
    QObject* (*make)();
    void (*initMain)();
    const char* file;
};

bool registerTest(const TestEntry& entry);

}  // namespace stintbar::testing

#if defined(QT_WIDGETS_LIB)
#define STINTBAR_TEST_APP_KIND ::stintbar::testing::AppKind::Widgets
#elif defined(QT_GUI_LIB)
#define STINTBAR_TEST_APP_KIND ::stintbar::testing::AppKind::Gui
#else
#define STINTBAR_TEST_APP_KIND ::stintbar::testing::AppKind::Core
#endif

#define STINTBAR_REGISTER_TEST(TestObject, kind)                                          \
    static const bool stintbarRegistered##TestObject = ::stintbar::testing::registerTest( \
        {#TestObject, kind, []() -> QObject* { return new TestObject; },                  \
         []() { QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); }, __FILE__});

#undef QTEST_MAIN
#undef QTEST_APPLESS_MAIN
#undef QTEST_GUILESS_MAIN
#define QTEST_MAIN(TestObject) STINTBAR_REGISTER_TEST(TestObject, STINTBAR_TEST_APP_KIND)
#define QTEST_APPLESS_MAIN(TestObject) \
    STINTBAR_REGISTER_TEST(TestObject, ::stintbar::testing::AppKind::None)
#define QTEST_GUILESS_MAIN(TestObject) \
    STINTBAR_REGISTER_TEST(TestObject, ::stintbar::testing::AppKind::Core)
