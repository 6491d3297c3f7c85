// The updater's package as tools/package.sh makes it (cmake/UpdatePackage.cmake over this very
// build) installs over an older tree, and the program it installed starts and names its version.
#include <QtTest>

#include <qcoro/qcorotask.h>

#include "BuildConfig.h"
#include "host/UpdatePackages.h"
#include "host/updater/PackageInstaller.h"
#include "host/updater/UpdateError.h"

using namespace stintbar;
using namespace stintbar::host::updater;

namespace {
// Parameters are taken by value because the coroutine can outlive the temporaries of the call.
// done and error point to the caller's locals, which must live until done is set. The caller drops
// the task, so an exception is turned into text here instead of being lost.
QCoro::Task<> install(QString package, InstalledTree tree, std::string version, bool* done,
                      QString* error) {
    try {
        co_await installPackage(package, tree, version);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    *done = true;
}
}  // namespace

class TestUpdatePackage : public QObject {
    Q_OBJECT

private slots:
    void releasePackageInstallsOverAnOlderTree() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The test needs a finished build and its sources; without both paths it is skipped, not
        // failed.
        const QString buildDir = qEnvironmentVariable("STINTBAR_TEST_BUILD_DIR");
        const QString sourceDir = qEnvironmentVariable("STINTBAR_TEST_SOURCE_DIR");
        if (buildDir.isEmpty() || sourceDir.isEmpty()) QSKIP("run through ctest");
        const QString package = dir.filePath("stintbar-linux-x86_64.tar.gz");
        const QString version = QString::fromUtf8(build::kVersion);
        QVERIFY(testing::runTool(
            "cmake", {"-DBUILD_DIR=" + buildDir, "-DVERSION=" + version, "-DOUTPUT=" + package,
                      "-P", sourceDir + "/cmake/UpdatePackage.cmake"}));

        // The user's tree as an older release left it.
        const QString tree = dir.filePath("stintbar");
        QVERIFY(testing::makeTree(tree, "0.9.0"));
        // The release keeps its program in bin, while makeTree puts it at the top. The copy gives
        // the older tree the layout that the executable path handed to install names.
        QVERIFY(QDir().mkpath(tree + "/bin"));
        QVERIFY(QFile::copy(tree + "/stintbar", tree + "/bin/stintbar"));

        bool done = false;
        QString error;
        install(package, {tree, QStringLiteral("bin/stintbar")}, version.toStdString(), &done,
                &error);
        // Spins the event loop, on which the coroutine continues, for up to 60 s.
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
        QCOMPARE(error, QString());

        QCOMPARE(testing::readAll(tree + "/VERSION").trimmed(), version.toUtf8());
        QVERIFY(QFileInfo::exists(tree + "/share/applications/cz.stintbar.Stintbar.desktop"));
        QVERIFY(!QFileInfo::exists(tree + "/share/notes.txt"));  // the old tree is gone whole
        // Running the installed file shows more than its presence: it must have kept its execute
        // permission and be able to start from its new place.
        QProcess program;
        program.start(tree + "/bin/stintbar", {"--version"});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput().trimmed(), "Stintbar " + version.toUtf8());
    }
};

QTEST_MAIN(TestUpdatePackage)
#include "TestUpdatePackage.moc"
