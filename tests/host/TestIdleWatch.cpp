// The idle watch: a source that gives notice is asked only then, one that does not once a period,
// a lost one never again; between answers a figure above 0 grows with the clock.
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "host/IdleWatch.h"

using namespace stintbar;
using namespace std::chrono_literals;

namespace {

// The watch takes ownership of the probe, so each test keeps a plain reference that is valid only
// while the watch lives. The public fields are atomic because the test changes and reads them
// while the watch may be asking.
class FakeProbe final : public host::IdleProbe {
public:
    explicit FakeProbe(bool notices, std::string lost = {}) : m_lost(std::move(lost)) {
        // The read end must not block: idleSeconds() reads until nothing is left, and a blocking
        // read would hang on the emptied pipe. Without notices both ends stay -1, which noticeFd()
        // passes on.
        if (notices && ::pipe(m_pipe) == 0) ::fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
    }
    ~FakeProbe() override {
        for (int fd : m_pipe)
            if (fd >= 0) ::close(fd);
    }
    std::optional<std::uint64_t> idleSeconds() override {
        ++asked;
        char buffer[16];
        // With drains off the byte stays in the pipe, so the descriptor remains readable and the
        // notice stands.
        if (drains)
            while (m_pipe[0] >= 0 && ::read(m_pipe[0], buffer, sizeof buffer) > 0) {
            }
        return figure.load();
    }
    std::string lostReason() const override { return m_lost; }
    int noticeFd() const override { return m_pipe[0]; }

    void notice() const { QVERIFY(::write(m_pipe[1], "n", 1) == 1); }

    std::atomic<int> asked{0};
    std::atomic<std::uint64_t> figure{0};
    std::atomic<bool> drains{true};

private:
    int m_pipe[2] = {-1, -1};
    std::string m_lost;
};

}  // namespace

class TestIdleWatch : public QObject {
    Q_OBJECT
private slots:
    void aSourceThatGivesNoticeIsAskedOnlyThen() {
        auto owned = std::make_unique<FakeProbe>(true);
        FakeProbe& probe = *owned;
        // A clock in milliseconds that moves only when the test moves it, so real waiting adds
        // nothing to the figure.
        std::atomic<std::int64_t> now{1'000'000};
        host::IdleWatch watch(std::move(owned), 20ms, [&] { return now.load(); });
        watch.start();
        QTRY_COMPARE(watch.answers(), std::uint64_t(1));  // the first question comes at once
        QCOMPARE(watch.idleSeconds(), std::optional<std::uint64_t>(0));
        // Ten periods without notice: no question.
        QTest::qWait(200);
        QCOMPARE(probe.asked.load(), 1);

        // Set before the notice, so that the question it sets off already finds the new figure.
        probe.figure = 7;
        probe.notice();
        QTRY_COMPARE(watch.answers(), std::uint64_t(2));
        QCOMPARE(watch.idleSeconds(), std::optional<std::uint64_t>(7));
        // Nobody touched anything: the figure follows the clock without a question.
        now += 2'500;
        // 7 s and 2,500 ms make 9.5 s, reported in whole seconds as 9.
        QCOMPARE(watch.idleSeconds(), std::optional<std::uint64_t>(9));
        QCOMPARE(probe.asked.load(), 2);

        // Input: 0, and 0 stays 0 until the next notice.
        probe.figure = 0;
        probe.notice();
        QTRY_COMPARE(watch.answers(), std::uint64_t(3));
        now += 60'000;
        QCOMPARE(watch.idleSeconds(), std::optional<std::uint64_t>(0));
    }

    void aNoticeThatStaysIsAskedAtMostTenTimesASecond() {
        auto owned = std::make_unique<FakeProbe>(true);
        FakeProbe& probe = *owned;
        probe.drains = false;
        host::IdleWatch watch(std::move(owned), 20ms);
        watch.start();
        probe.notice();
        QElapsedTimer timer;
        timer.start();
        // The start and the notice account for two answers; the third shows that a standing notice
        // is asked again.
        QTRY_VERIFY(watch.answers() >= 3);
        QTest::qWait(500);
        const qint64 ms = timer.elapsed();
        // The 2 leaves room for the question at the start, before the timer ran, and for the
        // interval that the integer division cuts off.
        QVERIFY2(probe.asked.load() <= 2 + ms / host::IdleWatch::kQuickestQuestion.count(),
                 qPrintable(QString::number(probe.asked.load()) + " in " + QString::number(ms)));
    }

    void aSourceWithoutNoticeIsAskedOnceAPeriod() {
        auto owned = std::make_unique<FakeProbe>(false);
        FakeProbe& probe = *owned;
        probe.figure = 3;
        host::IdleWatch watch(std::move(owned), 20ms);
        QCOMPARE(watch.idleSeconds(), std::optional<std::uint64_t>());  // nothing before start
        watch.start();
        QTRY_VERIFY(probe.asked.load() >= 5);
        // The real clock runs here and the figure grows between answers, so only the lower bound
        // is certain.
        QCOMPARE(watch.idleSeconds().value_or(0) >= 3, true);
    }

    void aLostSourceIsAskedNoMore() {
        auto owned = std::make_unique<FakeProbe>(false, "gone");
        FakeProbe& probe = *owned;
        host::IdleWatch watch(std::move(owned), 20ms);
        watch.start();
        // The reason is there from the beginning, so the first question is also the last, yet it
        // counts as an answer.
        QTRY_COMPARE(watch.answers(), std::uint64_t(1));
        QTest::qWait(200);
        QCOMPARE(probe.asked.load(), 1);
    }

    void destroyingTheWatchEndsItsWaitAtOnce() {
        QElapsedTimer timer;
        {
            host::IdleWatch watch(std::make_unique<FakeProbe>(true), 10s);
            watch.start();
            QTRY_COMPARE(watch.answers(), std::uint64_t(1));
            // Started as the last statement of the block, so it measures the destructor alone,
            // against a period of 10 s.
            timer.start();
        }
        QVERIFY(timer.elapsed() < 2000);  // not waiting for a notice that never comes
    }
};

QTEST_MAIN(TestIdleWatch)
#include "TestIdleWatch.moc"
