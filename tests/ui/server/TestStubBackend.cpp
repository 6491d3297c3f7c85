// The backend without a server: the demo list's counts and spread around today, the placeholder
// lookup, and worklogs that reach only the developer console.
#include <set>

#include <QtTest>

#include "support/ServerRig.h"
#include "ui/core/DateKeys.h"
#include "ui/server/StubBackend.h"

using namespace stintbar;
using server::StubBackend;
using testing::call;
using testing::settled;

namespace {

// A Qt message handler is a plain function pointer with no room for context, so the captured lines
// have to live at file level. The test that uses them clears the list first.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    capturedLog << text;
}

}  // namespace

// QtTest runs the private slots one by one. A slot ending in _data isn't a test itself: it fills
// the rows for the slot whose name it extends.
class TestStubBackend : public QObject {
    Q_OBJECT
private slots:
    void demoListAroundToday() {
        core::ManualClock clock(testing::kTestNowMs, "2026-03-01");
        StubBackend stub(clock, nullptr);
        auto list = call(stub.fetchAssignable());
        // No server, no waiting: the answer is there at once.
        QVERIFY(list->done && list->value);
        const auto& helpdesk = list->value->helpdesk;
        const auto& plan = list->value->plan;

        QCOMPARE(helpdesk.size(), std::size_t(7));
        std::map<std::string, int> priorities;
        int resolved = 0;
        std::set<std::string> projects;
        for (const auto& item : helpdesk) {
            // Text order stands in for number order only while the lengths agree. "T12473" would
            // sort inside this range, and the length check is what rejects it.
            QVERIFY(item.tno >= "T124720" && item.tno <= "T124795" && item.tno.size() == 7);
            ++priorities[item.priority];
            resolved += item.resolved;
            projects.insert(item.project);
            QVERIFY(!item.desc.empty());
        }
        QCOMPARE(priorities,
                 (std::map<std::string, int>{
                     {"critical", 2}, {"high", 2}, {"medium", 1}, {"low", 1}, {"none", 1}}));
        QCOMPARE(resolved, 2);

        QCOMPARE(plan.size(), std::size_t(11));
        std::map<int, int> perOffset;
        // The resolved count starts again for the plan, but the project set carries on, so the six
        // expected below are distinct projects over both lists.
        resolved = 0;
        for (const auto& item : plan) {
            ++perOffset[*core::dayDifference("2026-03-01", item.date)];
            resolved += item.resolved;
            projects.insert(item.project);
            const int hours = std::stoi(item.est);
            // std::stoi stops at the first character that isn't part of a number, so it would take
            // "3.5h" as 3. Building the text again gives "3h", which differs, and the item fails.
            QVERIFY(item.est == std::to_string(hours) + "h" && hours >= 2 && hours <= 6);
        }
        // Across the month boundary: two days back is 27 February.
        QCOMPARE(perOffset, (std::map<int, int>{{-2, 1}, {-1, 2}, {0, 3}, {1, 2}, {2, 2}, {3, 1}}));
        QCOMPARE(resolved, 3);
        QCOMPARE(projects.size(), std::size_t(6));
    }

    // The id comes from the leading digits after an optional T in either case. Without digits
    // there it is 0 and the lookup still succeeds.
    void placeholderLookup_data() {
        QTest::addColumn<QString>("tno");
        QTest::addColumn<double>("id");
        QTest::newRow("number") << "T124720" << 124720.0;
        QTest::newRow("lower t") << "t42" << 42.0;
        QTest::newRow("no T") << "512" << 512.0;
        QTest::newRow("only T") << "T" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("digits then text") << "T12ab" << 12.0;
    }
    void placeholderLookup() {
        QFETCH(QString, tno);
        QFETCH(double, id);
        core::ManualClock clock(testing::kTestNowMs, "2026-12-15");
        StubBackend stub(clock, nullptr);
        auto sub = call(stub.lookupSubRequirement(tno.toStdString(), server::SignIn::MayAsk));
        QVERIFY(sub->done && sub->value);
        // The number comes back as it was typed: "t42" keeps its small letter although its id is
        // 42.
        QCOMPARE(QString::fromStdString(sub->value->tno), tno);
        QCOMPARE(sub->value->subRequirementId, id);
        QCOMPARE(sub->value->requirementId, 0.0);
        QCOMPARE(sub->value->requirementName, std::string("Ukázkový požadavek"));
        QCOMPARE(sub->value->projectName, std::string("Ukázkový projekt"));
        QCOMPARE(sub->value->subRequirementName, std::string("Ukázkový úkol"));
        QVERIFY(!sub->value->resolved);
        QCOMPARE(sub->value->priority, std::string("none"));
    }

    void submitGoesToTheConsoleOnly() {
        testing::TestHost host;
        host.record({"cs:state", "cs:action"});
        StubBackend stub(host.clock, nullptr);
        capturedLog.clear();
        // The handler applies to the whole process, so it is in place only around the call. It is
        // put back before the first check because a failing QVERIFY returns from the slot at once
        // and would leave it installed.
        QtMessageHandler previous = qInstallMessageHandler(captureLog);
        auto sent = call(stub.submit({{"T124720", {{"2026-12-15", 3600}}, 3600, "  Heslo k VPN "},
                                      {"T124721", {{"2026-12-16", 60}}, 60, ""}}));
        qInstallMessageHandler(previous);
        QVERIFY(sent->done && sent->value);
        QCOMPARE(capturedLog.size(), 1);
        QVERIFY(capturedLog[0].startsWith("[stub submit] "));
        QVERIFY(capturedLog[0].contains(R"("tno":"T124720")"));
        QVERIFY(capturedLog[0].contains(R"("2026-12-15":3600)"));
        QVERIFY(capturedLog[0].contains(R"("tno":"T124721")"));
        // The log goes to a file: a note says it was written, never what it says.
        QVERIFY(!capturedLog[0].contains("VPN"));
        // Of the two entries only the first has a note, hence a single marker in the one message
        // that covers both.
        QCOMPARE(capturedLog[0].count("(nezapsána)"), 1);
        // Nothing went to any other window.
        QVERIFY(host.events.empty());
    }
};

QTEST_MAIN(TestStubBackend)
#include "TestStubBackend.moc"
