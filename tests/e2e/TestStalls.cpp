// The real program stopped (SIGSTOP) and continued: every second it was stopped is tracked, as
// every second is while the user works and the program's thread cannot run.
#include <QtTest>

#include "E2e.h"
#include "support/RequestBuilder.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;
using store::kStateKey;

namespace {

std::optional<double> heldIn(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto v = nlohmann::json::parse(*text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    auto state = core::trackerStateFromJson(v, "2000-01-01");
    if (!state || state->requests.size() != 1) return std::nullopt;
    return state->requests[0].held;
}

}  // namespace

class TestStalls : public QObject {
    Q_OBJECT
private slots:
    // Stopped for 6 s, the program once lost those 6 s: its tick added one second per timer
    // event, and the events missed while it stood were never caught up.
    void aStoppedProgramLosesNoTime() {
        Program program;
        core::TrackerState s;
        s.requests = {testing::request("T100")
                          .project("Projekt")
                          .desc("Popis")
                          .held(100)
                          .on(QDate::currentDate().toString(Qt::ISODate).toStdString())
                          .build()};
        program.setStorageValue(kStateKey, core::toJson(s).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));

        // The first periodic save (10 s after the start) tells the time held at that moment. It
        // is read from the storage while the program writes it, as another program may.
        double first = 0;
        QVERIFY2(waitFor(
                     [&] {
                         first = heldIn(program.storageValue(kStateKey)).value_or(0);
                         return first > 100;
                     },
                     20000),
                 "no save with accrued time within 20 s of the start");
        QElapsedTimer since;
        since.start();

        const auto pid = static_cast<pid_t>(program.pid());
        ::kill(pid, SIGSTOP);
        QTest::qWait(6000);
        ::kill(pid, SIGCONT);
        QTest::qWait(1000);
        QCOMPARE(program.stop(SIGTERM), 0);
        const double elapsed = since.elapsed() / 1000.0;

        const std::optional<double> last = heldIn(program.storageValue(kStateKey));
        QVERIFY(last);
        // Up to one tick of the last turn before the end, and the polling above, are not seen.
        QVERIFY2(std::abs(*last - first - elapsed) < 1.5,
                 qPrintable(QString("%1 s tracked in %2 s, 6 s of them stopped")
                                .arg(*last - first)
                                .arg(elapsed)));
    }
};

QTEST_MAIN(TestStalls)
#include "TestStalls.moc"
