// Window events: asynchronous delivery to every listener, in emission order, from any thread.
#include <QtTest>

#include <thread>

#include "host/EventBus.h"

using namespace stintbar;

class TestEventBus : public QObject {
    Q_OBJECT
private slots:
    void deliversLaterInOrderToEveryListener() {
        host::EventBus bus;
        // a is fed by a listener for each of the two names, so it shows the order across events; b
        // shows that a second listener for "x" gets its own delivery.
        std::vector<std::string> a, b;
        bus.listen("x", [&](const Payload& p) { a.push_back("x" + p.json().dump()); });
        bus.listen("y", [&](const Payload& p) { a.push_back("y" + p.json().dump()); });
        bus.listen("x", [&](const Payload& p) { b.push_back(p.json().dump()); });
        bus.emitEvent("x", 1);
        bus.emitEvent("y", 2);
        bus.emitEvent("x", 3);
        QVERIFY(a.empty());  // never inside the emission
        QTRY_COMPARE(a.size(), std::size_t(3));
        QCOMPARE(a, (std::vector<std::string>{"x1", "y2", "x3"}));
        QCOMPARE(b, (std::vector<std::string>{"1", "3"}));
    }

    void eventsEmittedByHandlersComeAfterQueuedOnes() {
        host::EventBus bus;
        std::vector<std::string> seen;
        // "second" is already queued when this handler emits "third". Delivering inside the
        // emission would give first, third, second.
        bus.listen("first", [&](const Payload&) {
            seen.push_back("first");
            bus.emitEvent("third", nullptr);
        });
        bus.listen("second", [&](const Payload&) { seen.push_back("second"); });
        bus.listen("third", [&](const Payload&) { seen.push_back("third"); });
        bus.emitEvent("first", nullptr);
        bus.emitEvent("second", nullptr);
        QTRY_COMPARE(seen.size(), std::size_t(3));
        QCOMPARE(seen, (std::vector<std::string>{"first", "second", "third"}));
    }

    void unlistenStopsDelivery() {
        host::EventBus bus;
        int n = 0;
        auto id = bus.listen("x", [&](const Payload&) { ++n; });
        // Emitted while the listener is still registered, yet it must not arrive: unlisten also
        // covers events that are waiting in the queue.
        bus.emitEvent("x", nullptr);
        bus.unlisten(id);
        QTest::qWait(10);
        QCOMPARE(n, 0);
    }

    void otherThreadsEmitInOrderOnTheLoopThread() {
        host::EventBus bus;
        std::vector<int> seen;
        bool onLoopThread = true;
        // The test's own thread, which created the bus and runs the event loop.
        const auto loop = std::this_thread::get_id();
        bus.listen("n", [&](const Payload& p) {
            onLoopThread = onLoopThread && std::this_thread::get_id() == loop;
            seen.push_back(p.json().get<int>());
        });
        // The join below ends before the loop runs again, so the events have to wait in the queue
        // until QTRY_COMPARE lets it run.
        std::thread t([&] {
            for (int i = 0; i < 200; ++i) bus.emitEvent("n", i);
        });
        t.join();
        QTRY_COMPARE(seen.size(), std::size_t(200));
        QVERIFY(onLoopThread);
        for (int i = 0; i < 200; ++i) QCOMPARE(seen[i], i);
    }

    void nativePayloadIsSharedAndJsonMadeOnce() {
        int made = 0;
        struct Value {
            int v;
        };
        // The unary plus turns the converter into a plain function pointer, which cannot capture
        // made. The static pointer is its way to the counter.
        static int* counter = nullptr;
        counter = &made;
        auto p = Payload::shared<Value>(
            std::make_shared<const Value>(Value{7}), +[](const Value& v) {
                ++*counter;
                return nlohmann::json(v.v);
            });
        Payload copy = p;
        // Reading the native value, or asking for a type it does not have, makes no JSON.
        QCOMPARE(copy.native<Value>()->v, 7);
        QVERIFY(!copy.native<int>());
        QCOMPARE(made, 0);
        // The first call converts and the copy reuses that result; caching per copy would make
        // made 2.
        QCOMPARE(p.json().get<int>(), 7);
        QCOMPARE(copy.json().get<int>(), 7);
        QCOMPARE(made, 1);
    }
};

QTEST_MAIN(TestEventBus)
#include "TestEventBus.moc"
