// The restart after an update: the orderly end (with its unload handlers) comes first, then the
// new program starts.
#include <QtTest>

#include "host/Shell.h"
#include "host/UpdateServer.h"
#include "host/updater/ProcessRestart.h"

using namespace stintbar;

class TestUpdaterRestart : public QObject {
    Q_OBJECT
private slots:
    void savesThenStartsTheNewProgram() {
        QTemporaryDir dir;
        const QString marker = dir.filePath("started"), program = dir.filePath("stintbar");
        // The new program notes whether the old one had already saved when it started.
        QVERIFY(testing::writeAll(program, "#!/bin/sh\ncat " + dir.filePath("saved").toUtf8() +
                                               " > " + marker.toUtf8() + "\n"));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
        host::Shell shell;
        shell.onUnload([&] { testing::writeAll(dir.filePath("saved"), "saved"); });

        host::updater::orderlyRestart(shell)(program);
        QCOMPARE(QCoreApplication::exec(), 0);
        QTRY_COMPARE(testing::readAll(marker), QByteArray("saved"));
    }
};

QTEST_MAIN(TestUpdaterRestart)
#include "TestUpdaterRestart.moc"
