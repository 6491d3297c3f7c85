// When failing saves are told and why: counted from the last save that worked, cleared by the
// next one, the main copy's reason first; and the window event's payload read back.
#include <QtTest>

#include "ui/store/SaveHealth.h"

using namespace stintbar;
using bridge::StorageFailure;
using store::SaveReport;

// Both tests work on plain values. Times are handed to SaveHealth as numbers, so half a minute of
// failing saves is checked without waiting, and the payloads are parsed from literal text.
class TestSaveHealth : public QObject {
    Q_OBJECT
private slots:
    // Steps: "ok main 0" (a copy written at second 0), "full file 12" (its write failed, disk
    // full), "at 30" (the trouble told at second 30: "-" for none, else the failure's name).
    void troubleOverTime_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("told");
        // Counted from the good save at 0, not from the failure at 10. At 29 s it is still quiet,
        // and exactly 30 s is already enough.
        QTest::newRow("failing right after a save: told 30 s after that save")
            << QStringList{"ok main 0", "full main 10", "at 29", "at 30"}
            << QStringList{"-", "full"};
        // Without any good save the count starts at the failure: 39 - 10 = 29 is quiet, 40 - 10 =
        // 30 is told.
        QTest::newRow("nothing stored yet: counted from the first failure")
            << QStringList{"locked main 10", "at 39", "at 40"} << QStringList{"-", "locked"};
        // The good save at 41 ends the trouble and restarts the count, so 70 - 41 = 29 is quiet
        // and 71 - 41 = 30 is told again.
        QTest::newRow("one write that works clears it at once")
            << QStringList{"ok main 0", "full main 10", "at 40", "ok main 41",
                           "at 41",     "full main 45", "at 70", "at 71"}
            << QStringList{"full", "-", "-", "full"};
        // Both copies are 31 s past their last good save. The file failed first, yet the main
        // copy's reason is the one told.
        QTest::newRow("the main copy's reason before the state file's")
            << QStringList{"ok main 0", "ok file 0", "readonly file 5", "locked main 6", "at 31"}
            << QStringList{"locked"};
        // The copies are counted apart: the main copy's good save at 20 does not clear the file's
        // trouble.
        QTest::newRow("the state file failing alone is told too")
            << QStringList{"ok file 0", "ok main 0", "readonly file 10", "ok main 20", "at 31"}
            << QStringList{"readonly"};
    }
    void troubleOverTime() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, told);
        const std::map<QString, StorageFailure> failures = {{"full", StorageFailure::Full},
                                                            {"readonly", StorageFailure::ReadOnly},
                                                            {"locked", StorageFailure::Locked}};
        // One object takes all steps of a row in order, since each answer depends on the reports
        // before it.
        store::SaveHealth health;
        QStringList got;
        for (const QString& step : steps) {
            const QStringList p = step.split(' ');
            if (p[0] == "at") {
                // Steps are in seconds, the calls in milliseconds.
                auto trouble = health.troubleAt(p[1].toLongLong() * 1000, 30'000);
                QString name = "-";
                // Looks the name up by its value, the reverse of how the reports below use the
                // map.
                for (const auto& [n, f] : failures)
                    if (trouble && trouble->failure == f) name = n;
                got << name;
                continue;
            }
            SaveReport r;
            r.copy = p[1] == "main" ? SaveReport::Copy::Main : SaveReport::Copy::File;
            r.ok = p[0] == "ok";
            if (!r.ok) r.failure = failures.at(p[0]);
            health.report(r, p[2].toLongLong() * 1000);
        }
        QCOMPARE(got, told);
    }

    void payloadsReadBack_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("trouble");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("detailLength");
        QTest::newRow("null: saving works") << QByteArray("null") << false << 0 << 0;
        // A payload of the wrong shape reads as no trouble and must not throw.
        QTest::newRow("not a record") << QByteArray("[1]") << false << 0 << 0;
        QTest::newRow("full") << QByteArray("{\"failure\":\"full\",\"detail\":\"disk full\"}")
                              << true << int(StorageFailure::Full) << 9;
        // The detail is a number, not a text, so it is left empty while the trouble itself is
        // kept.
        QTest::newRow("an unknown failure is some other one")
            << QByteArray("{\"failure\":\"gone\",\"detail\":7}") << true
            << int(StorageFailure::Other) << 0;
        // 5,000 characters come in and 300 are kept.
        QTest::newRow("a long detail is cut")
            << QByteArray("{\"failure\":\"locked\",\"detail\":\"") + QByteArray(5000, 'x') + "\"}"
            << true << int(StorageFailure::Locked) << 300;
    }
    void payloadsReadBack() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, trouble);
        QFETCH(int, failure);
        QFETCH(int, detailLength);
        auto read = store::saveTroubleFromJson(nlohmann::json::parse(payload.toStdString()));
        QCOMPARE(read.has_value(), trouble);
        if (!read) return;
        QCOMPARE(int(read->failure), failure);
        QCOMPARE(int(read->detail.size()), detailLength);
        // A trouble written out and read again must be equal, including a detail already cut to
        // 300.
        QCOMPARE(store::saveTroubleFromJson(store::saveTroubleJson(read)), read);
    }
};

// No application object is needed, as nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestSaveHealth)
#include "TestSaveHealth.moc"
