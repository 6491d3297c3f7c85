// The main of a grouped test executable: `tests_<folder> TestName [QtTest options]` runs one
// registered test class the way its own QTEST_MAIN would have.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#endif
#if defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

#include "support/GroupedTests.h"

namespace stintbar::testing {

namespace {
// Runs one test class per process, picked by name from a map that registrations fill during static
// initialisation, before main() starts. The map is a function-local static, so it exists at the
// first registration whatever order the source files are initialised in. main() looks up the
// entry, creates the application kind it asks for, and passes the test object to qExec().
std::map<std::string, TestEntry>& registry() {
    static std::map<std::string, TestEntry> entries;
    return entries;
}
}  // namespace

// Of two entries with the same name the first stays. The constant result lets a static variable's
// initialiser make the call.
bool registerTest(const TestEntry& entry) {
    registry().emplace(entry.name, entry);
    return true;
}

}  // namespace stintbar::testing

int main(int argc, char* argv[]) {
    using stintbar::testing::AppKind;
    auto& entries = stintbar::testing::registry();
    const auto found = argc > 1 ? entries.find(argv[1]) : entries.end();
    if (found == entries.end()) {
        std::fprintf(stderr, "usage: %s TestName [QtTest options]\ntests:\n", argv[0]);
        for (const auto& [name, entry] : entries) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    const stintbar::testing::TestEntry entry = found->second;
    // QtTest reads the options after the test name; the name itself stays with the program.
    std::vector<char*> args{argv[0]};
    // "prog TestA -v2" becomes "prog -v2" with a count of 2; the closing null is not counted.
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    int count = int(args.size());
    args.push_back(nullptr);
    char** argvTest = args.data();

    // Runs before the application object exists, so it can prepare what that object's constructor
    // reads.
    entry.initMain();
    std::unique_ptr<QCoreApplication> app;
    switch (entry.kind) {
        case AppKind::None:
            break;
        case AppKind::Core:
            app = std::make_unique<QCoreApplication>(count, argvTest);
            break;
        case AppKind::Gui:
#if defined(QT_GUI_LIB)
            app = std::make_unique<QGuiApplication>(count, argvTest);
#else
            app = std::make_unique<QCoreApplication>(count, argvTest);
#endif
            break;
        case AppKind::Widgets:
#if defined(QT_WIDGETS_LIB)
            app = std::make_unique<QApplication>(count, argvTest);
#else
            app = std::make_unique<QCoreApplication>(count, argvTest);
#endif
            break;
    }
    if (app) app->setAttribute(Qt::AA_Use96Dpi, true);
    // Declared after app, so the test object is destroyed while the application still exists.
    std::unique_ptr<QObject> test(entry.make());
#ifdef QT_TESTCASE_BUILDDIR
    QTest::setMainSourcePath(entry.file, QT_TESTCASE_BUILDDIR);
#else
    QTest::setMainSourcePath(entry.file);
#endif
    return QTest::qExec(test.get(), count, argvTest);
}
