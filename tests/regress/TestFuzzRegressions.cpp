// Replays the fuzzers' seeds and every input that ever crashed a reader through the same entry
// functions the fuzzers drive (built here with the program's own compiler, no libFuzzer). An
// input that breaks an invariant aborts the entry, and with it this test.
#include <QDir>
#include <QFile>
#include <QTest>

#include "FuzzEntries.h"

using namespace stintbar::fuzz;

namespace {
// fuzz/ of the checkout, as ctest tells every test where the sources are.
QString fuzzDir() {
    return qEnvironmentVariable("STINTBAR_TEST_SOURCE_DIR") + QStringLiteral("/fuzz");
}
}  // namespace

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void replay_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        int kept = 0;
        for (const Target& t : targets()) {
            const QString name = QString::fromUtf8(t.name.data(), qsizetype(t.name.size()));
            for (const char* folder : {"corpus", "regressions"}) {
                const QDir dir(fuzzDir() + QStringLiteral("/%1/%2").arg(folder, name));
                for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
                    const QString path = dir.filePath(file);
                    QTest::newRow(qPrintable(name + "/" + folder + "/" + file)) << name << path;
                    if (QLatin1String(folder) == QLatin1String("regressions")) ++kept;
                }
            }
        }
        // The kept crashers are the point of this test: a lost folder must not pass quietly.
        QVERIFY(kept > 0);
    }

    void replay() {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const Target& t : targets()) {
            if (QString::fromUtf8(t.name.data(), qsizetype(t.name.size())) != target) continue;
            QCOMPARE(t.entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             std::size_t(bytes.size())),
                     0);
            return;
        }
        QFAIL("no such fuzz target");
    }

    // Every target has seeds to start from, so that a run of a minute gets somewhere.
    void everyTargetHasSeeds() {
        for (const Target& t : targets()) {
            const QString name = QString::fromUtf8(t.name.data(), qsizetype(t.name.size()));
            const QDir dir(fuzzDir() + QStringLiteral("/corpus/%1").arg(name));
            QVERIFY2(!dir.entryList(QDir::Files).isEmpty(), qPrintable(name));
        }
    }
};

QTEST_APPLESS_MAIN(TestFuzzRegressions)
#include "TestFuzzRegressions.moc"
