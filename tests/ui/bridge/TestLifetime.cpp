// The lifetime of asynchronous work: a coroutine resumed after its object went stops without
// touching it, a callback handed out does nothing, a timer bound to it never fires, and the
// object's other members already see it gone while they are destroyed.
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

#include <QTimer>
#include <qcorotask.h>
#include <qcorotimer.h>

#include "ui/bridge/Lifetime.h"

using stintbar::bridge::Lifetime;

namespace {

// Records what a watch of its holder reads when this member is destroyed.
struct Witness {
    std::function<bool()> read;
    std::optional<bool>* seen = nullptr;
    ~Witness() {
        if (seen && read) *seen = read();
    }
};

class Holder {
public:
    explicit Holder(std::optional<bool>* seenByMember = nullptr) {
        m_witness.seen = seenByMember;
        m_witness.read = [alive = m_lifetime.watch()] { return bool(alive); };
    }
    // Writes into the object after the timer, only while it lives.
    QCoro::Task<> writeAfter(QTimer& timer, bool& resumed) {
        const auto alive = m_lifetime.watch();
        co_await timer;
        resumed = true;
        if (!alive) co_return;
        m_written = true;
    }
    std::function<void(int)> adder(int& sum) {
        return m_lifetime.guard([&sum](int n) { sum += n; });
    }
    Lifetime& lifetime() { return m_lifetime; }
    bool written() const { return m_written; }

private:
    Witness m_witness;
    bool m_written = false;
    Lifetime m_lifetime;
};

}  // namespace

class TestLifetime : public QObject {
    Q_OBJECT

private slots:
    void coroutineStopsAfterItsObjectWent_data() {
        QTest::addColumn<bool>("destroyFirst");
        QTest::newRow("object lives") << false;
        QTest::newRow("object destroyed while waiting") << true;
    }
    void coroutineStopsAfterItsObjectWent() {
        QFETCH(bool, destroyFirst);
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(1);
        bool resumed = false;
        auto holder = std::make_unique<Holder>();
        auto task = holder->writeAfter(timer, resumed);
        timer.start();
        if (destroyFirst) holder.reset();
        QTRY_VERIFY(resumed);
        // Without the watch the coroutine would have written into freed memory (the sanitizer
        // build reports it); with it, only a living object is written.
        if (!destroyFirst) QVERIFY(holder->written());
    }

    void guardedCallbackDoesNothingOnceItsObjectWent() {
        int sum = 0;
        auto holder = std::make_unique<Holder>();
        std::function<void(int)> add = holder->adder(sum);
        add(2);
        QCOMPARE(sum, 2);
        holder.reset();
        add(5);
        QCOMPARE(sum, 2);
    }

    void timerBoundToTheObjectNeverFiresAfterIt() {
        bool fired = false;
        bool firedForLiving = false;
        Holder living;
        {
            Holder gone;
            QTimer::singleShot(0, gone.lifetime().context(), [&fired] { fired = true; });
        }
        QTimer::singleShot(0, living.lifetime().context(),
                           [&firedForLiving] { firedForLiving = true; });
        QTRY_VERIFY(firedForLiving);
        QVERIFY(!fired);
    }

    void otherMembersSeeTheObjectGoneWhileTheyAreDestroyed() {
        std::optional<bool> seen;
        { Holder holder(&seen); }
        QCOMPARE(seen, std::optional<bool>(false));
    }

    void endingEarlyStopsEveryWatch() {
        Lifetime lifetime;
        const auto alive = lifetime.watch();
        QVERIFY(alive);
        lifetime.end();
        QVERIFY(!alive);
        QVERIFY(!lifetime.watch());
    }
};

QTEST_GUILESS_MAIN(TestLifetime)
#include "TestLifetime.moc"
