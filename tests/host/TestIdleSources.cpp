// The session's idle sources: the desktops' D-Bus services against fakes that own their names on
// a bus of the test's own, and the choice among the sources: the first that answers measures,
// one that breaks is dropped for the next with one log line, none at all is said once, and the
// figure never reaches back before input that an earlier figure showed.
#include <QtTest>

#include <future>
#include <thread>

#include <QDBusVirtualObject>

#include "PrivateBus.h"
#include "host/IdleSourceChain.h"
#include "host/platform/linux/DBusIdleProbe.h"
#include "host/platform/linux/IdleSources.h"

using namespace stintbar;
using host::DBusIdleService;

namespace {

// A desktop's idle service: answers its method with `answer` (a D-Bus value), with an error when
// `answer` is invalid, or not at all when `silent`.
class FakeIdleService : public QDBusVirtualObject {
public:
    explicit FakeIdleService(DBusIdleService s) : service(std::move(s)) {}
    DBusIdleService service;
    // One element is one argument of the reply, so a list of two makes a reply of two values. The
    // empty default list makes an error reply.
    QVariantList answer;
    bool silent = false;
    // Counts the calls that match the service's interface and method, those left without a reply
    // included. A test reads it before and after a question to show that a source was not asked
    // again.
    std::atomic<int> calls{0};

    QString introspect(const QString&) const override { return {}; }
    // The return value tells Qt whether the message was dealt with. False leaves the refusal to
    // Qt; true with no reply sent, as for `silent`, leaves the caller waiting until its own
    // timeout ends the call.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != service.interface || message.member() != service.method)
            return false;
        ++calls;
        if (silent) return true;
        QDBusMessage reply = answer.isEmpty()
                                 ? message.createErrorReply(
                                       QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                       QStringLiteral("not supported here"))
                                 : message.createReply(answer);
        return QDBusConnection(connection).send(reply);
    }
};

// The services' side of the bus: each fake owns its well-known name there.
struct Desktop {
    // Has to stay the first member: the two connections below are made from it as the members are
    // initialised in order, and they are destroyed before it.
    testing::PrivateBus bus;
    QDBusConnection services = bus.connect(QStringLiteral("services"));
    // Handed to the probes and chains, while the fakes live on `services`. Stopping a fake
    // therefore leaves the asking side's connection as it was.
    QDBusConnection program = bus.connect(QStringLiteral("program"));

    void serve(FakeIdleService& fake) {
        QVERIFY(services.registerService(fake.service.service));
        QVERIFY(services.registerVirtualObject(fake.service.path, &fake));
    }
    // Takes away the object and the name but leaves both connections open. The asking side then
    // meets a running bus on which the name has no owner, not a bus that has gone.
    void stop(FakeIdleService& fake) {
        services.unregisterObject(fake.service.path);
        services.unregisterService(fake.service.service);
    }
};

// The probes block on the bus as they do on the idle watch's thread; this thread serves the fakes.
template <typename F>
auto offThread(F f) {
    // launch::async forces a real thread. A deferred task would run only inside get(), on this
    // thread, and its state would never become ready for the wait below.
    auto result = std::async(std::launch::async, std::move(f));
    // qWaitFor keeps this thread's event loop running between looks at the future, which a plain
    // get() would block. The zero wait only reads the state. On a timeout the program ends with
    // qFatal, since returning would run the future's destructor, and that blocks until the task is
    // done.
    if (!QTest::qWaitFor(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000))
        qFatal("a probe's question did not end");
    return result.get();
}

// Warnings and information lines of the log while it lives.
struct LogLines {
    // Static because Qt takes a plain function as message handler: the lambda can capture nothing
    // and so reaches no instance. All instances share this list, so only one may live at a time.
    static inline QStringList lines;
    QtMessageHandler previous;
    LogLines() {
        // The list outlives each instance, so lines of an earlier test or data row would otherwise
        // count in this one.
        lines.clear();
        previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
                // Messages of other types are neither kept nor handed to the previous handler, so
                // they do not appear while this object lives.
                if (type == QtWarningMsg || type == QtInfoMsg) lines << m;
            });
    }
    // Puts back the handler found at construction, also when a failed check leaves the test early.
    ~LogLines() { qInstallMessageHandler(previous); }
};

// A source whose answers the test sets.
struct Scripted {
    // No value while `lost` is empty plays a round without an answer: the source stays in use.
    // With `lost` set, the figure no longer matters.
    std::optional<std::uint64_t> figure;
    std::string lost;  // non-empty: lost from the next question on
    // Counts the probes built by the candidate's factory, not the questions. It shows how far down
    // its list a chain has gone and whether it started over.
    int made = 0;
};

// Reads its answers through a reference, so a test can change them while the chain owns the probe.
// The Scripted must outlive the chain; the tests declare it first for that reason.
class ScriptedProbe final : public host::IdleProbe {
public:
    explicit ScriptedProbe(Scripted& s) : m_s(s) {}
    std::optional<std::uint64_t> idleSeconds() override {
        return m_s.lost.empty() ? m_s.figure : std::nullopt;
    }
    std::string lostReason() const override { return m_s.lost; }

private:
    Scripted& m_s;
};

// The factory runs only when the chain calls it, so listing a candidate builds nothing and `made`
// stays 0 until its turn comes.
host::IdleSourceChain::Candidate scripted(std::string name, Scripted& s) {
    return {std::move(name), [&s] {
                ++s.made;
                return std::make_unique<ScriptedProbe>(s);
            }};
}

}  // namespace

// Tests on three levels: one D-Bus probe against a fake service, the chain with real or scripted
// sources, and the list of candidates for a session. Qt Test calls a slot's `_data` partner first
// and then the slot once for each row, where QFETCH finds the values by column name.
class TestIdleSources : public QObject {
    Q_OBJECT
private slots:
    void servicesAnswerMilliseconds_data() {
        // An index into the `kinds` array of the test below, so the two must keep the same order.
        QTest::addColumn<int>("service");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<quint64>("seconds");
        // Milliseconds become whole seconds by dropping the rest, not by rounding: 83'500 gives
        // 83, and 999 gives 0.
        QTest::newRow("GNOME GetIdletime, t") << 0 << QVariant::fromValue(quint64(83'500)) << 83ULL;
        QTest::newRow("Cinnamon GetIdletime, t") << 1 << QVariant::fromValue(quint64(999)) << 0ULL;
        QTest::newRow("freedesktop GetSessionIdleTime, u")
            << 2 << QVariant::fromValue(quint32(61'999)) << 61ULL;
        // Same service as the row above, but with a signed 64-bit value: the probe goes by the
        // number, not by one fixed integer type.
        QTest::newRow("a signed answer, x") << 2 << QVariant::fromValue(qint64(45'000)) << 45ULL;
    }
    void servicesAnswerMilliseconds() {
        QFETCH(int, service);
        QFETCH(QVariant, answer);
        QFETCH(quint64, seconds);
        const DBusIdleService kinds[] = {DBusIdleService::mutter(), DBusIdleService::muffin(),
                                         DBusIdleService::screenSaver()};
        Desktop desktop;
        FakeIdleService fake(kinds[service]);
        fake.answer = {answer};
        desktop.serve(fake);
        host::DBusIdleProbe probe(kinds[service], desktop.program);
        QCOMPARE(offThread([&] { return probe.idleSeconds(); }),
                 std::optional<std::uint64_t>(seconds));
        QVERIFY(probe.lostReason().empty());
    }

    void badAnswersLoseTheSource_data() {
        QTest::addColumn<QVariantList>("answer");
        QTest::addColumn<bool>("silent");
        // The number of questions after which the probe must count as lost. A bad answer loses it
        // at the first one; silence is borne until kMaxSilentRounds is reached.
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("reason");
        QTest::newRow("error") << QVariantList{} << false << 1 << "NotSupported";
        QTest::newRow("negative") << QVariantList{QVariant::fromValue(qint64(-5))} << false << 1
                                  << "negative";
        // Two years of 365 days are 63'072'000'000 ms, too many for 32 bits, hence the ULL factor
        // that makes the whole product 64-bit.
        QTest::newRow("above a year")
            << QVariantList{QVariant::fromValue(quint64(2ULL * 365 * 24 * 3600 * 1000))} << false
            << 1 << "more than a year";
        // Digits in a string are not converted to a number; the reason names the type that came
        // instead.
        QTest::newRow("text") << QVariantList{QStringLiteral("12")} << false << 1 << "QString";
        QTest::newRow("two numbers")
            << QVariantList{quint64(1), quint64(2)} << false << 1 << "not one number";
        QTest::newRow("no answer")
            << QVariantList{} << true << host::DBusIdleProbe::kMaxSilentRounds << "no answer";
    }
    void badAnswersLoseTheSource() {
        QFETCH(QVariantList, answer);
        QFETCH(bool, silent);
        QFETCH(int, rounds);
        QFETCH(QString, reason);
        Desktop desktop;
        FakeIdleService fake(DBusIdleService::mutter());
        fake.answer = answer;
        fake.silent = silent;
        desktop.serve(fake);
        host::DBusIdleProbe probe(DBusIdleService::mutter(), desktop.program);
        for (int round = 1; round <= rounds; ++round) {
            QVERIFY(!offThread([&] { return probe.idleSeconds(); }).has_value());
            // Checks both sides of the limit: no reason yet in the rounds before the last, and a
            // reason right after it. With one round the reason must be there after the first
            // question.
            QCOMPARE(probe.lostReason().empty(), round < rounds);
        }
        QVERIFY2(QString::fromStdString(probe.lostReason()).contains(reason),
                 probe.lostReason().c_str());
        // Lost stays lost: the service is not asked again.
        const int calls = fake.calls;
        QVERIFY(!offThread([&] { return probe.idleSeconds(); }).has_value());
        QCOMPARE(int(fake.calls), calls);
    }

    // How the compositor's idle monitor breaks in the middle of a session; the rounds it takes
    // until it counts as broken, over which its last figure stands.
    void aBrokenCompositorHandsOverToTheNextService_data() {
        // Selects what the test does to the GNOME fake: "name" stops it, "answer" replaces its
        // reply by the next column (an empty list being an error), "silent" leaves its calls
        // unanswered.
        QTest::addColumn<QString>("breaks");
        QTest::addColumn<QVariantList>("answer");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("reason");
        QTest::newRow("its name's owner goes away")
            << "name" << QVariantList{} << 1 << "NameHasNoOwner";
        QTest::newRow("an error") << "answer" << QVariantList{} << 1 << "NotSupported";
        QTest::newRow("a negative figure")
            << "answer" << QVariantList{QVariant::fromValue(qint64(-5))} << 1 << "negative";
        QTest::newRow("a figure above a year")
            << "answer" << QVariantList{QVariant::fromValue(quint64(2ULL * 365 * 24 * 3600 * 1000))}
            << 1 << "more than a year";
        QTest::newRow("no answer any more")
            << "silent" << QVariantList{} << host::DBusIdleProbe::kMaxSilentRounds << "no answer";
    }
    void aBrokenCompositorHandsOverToTheNextService() {
        QFETCH(QString, breaks);
        QFETCH(QVariantList, answer);
        QFETCH(int, rounds);
        QFETCH(QString, reason);
        Desktop desktop;
        FakeIdleService mutter(DBusIdleService::mutter());
        mutter.answer = {QVariant::fromValue(quint64(2'000))};
        FakeIdleService screenSaver(DBusIdleService::screenSaver());
        // Counting from long before the input that GNOME's monitor saw.
        screenSaver.answer = {QVariant::fromValue(quint32(600'000))};
        desktop.serve(mutter);
        desktop.serve(screenSaver);
        // Filled in by hand, so the candidates do not depend on the desktop the test happens to
        // run on.
        host::IdleSession session;
        session.wayland = true;
        session.desktop = "GNOME";
        QStringList sources;
        // The last argument is told the name of the source in use whenever that changes. It runs
        // on offThread's thread, and `sources` is read only after that question has ended.
        host::IdleSourceChain chain(
            host::idleCandidates(session, desktop.program), session.describe(),
            [&](const std::string& s) { sources << QString::fromStdString(s); });
        LogLines log;
        QCOMPARE(offThread([&] { return chain.idleSeconds(); }), std::optional<std::uint64_t>(2));
        QCOMPARE(sources.size(), 1);
        QVERIFY(sources[0].contains("org.gnome.Mutter.IdleMonitor"));

        QElapsedTimer sinceInput;
        sinceInput.start();
        // The fake is changed between two questions, when no call is under way, so the next
        // question is the first to meet the break.
        if (breaks == "name") desktop.stop(mutter);
        if (breaks == "answer") mutter.answer = answer;
        if (breaks == "silent") mutter.silent = true;
        // Rounds without an answer keep the figure: a 0 would end a running idle period.
        for (int round = 1; round < rounds; ++round)
            QCOMPARE(offThread([&] { return chain.idleSeconds(); }),
                     std::optional<std::uint64_t>(2));
        // One question does both: it finds the first source broken and already returns the figure
        // of the next, so the caller sees no gap.
        const std::optional<std::uint64_t> next = offThread([&] { return chain.idleSeconds(); });
        // Only the time since the input that GNOME's monitor showed, not 600 s back from now.
        QVERIFY(next.has_value());
        const std::uint64_t sinceShownInput = 2 + std::uint64_t(sinceInput.elapsed()) / 1000;
        // The timer starts slightly after the 2 s were measured and whole seconds drop their
        // fractions, hence the 1 s of slack. With 400 ms elapsed, 2 and 3 pass, while the
        // service's own 600 would fail.
        QVERIFY2(*next >= 2 && *next <= sinceShownInput + 1, qPrintable(QString::number(*next)));
        QCOMPARE(sources.size(), 2);
        QVERIFY(sources[1].contains("org.freedesktop.ScreenSaver"));
        // Exactly one call, although the service was there from the start: a later candidate is
        // not asked while an earlier one measures.
        QCOMPARE(screenSaver.calls.load(), 1);
        const QStringList dropped = log.lines.filter("dropped");
        QCOMPARE(dropped.size(), 1);
        QVERIFY2(dropped[0].contains("org.gnome.Mutter.IdleMonitor") &&
                     dropped[0].contains(reason) &&
                     dropped[0].contains("org.freedesktop.ScreenSaver"),
                 qPrintable(dropped[0]));
        // The next source measures on, without another word in the log.
        const int calls = mutter.calls;
        QVERIFY(offThread([&] { return chain.idleSeconds(); }).has_value());
        QCOMPARE(screenSaver.calls.load(), 2);
        QCOMPARE(int(mutter.calls), calls);
        // One line for the first source and one for the change; the question after the change
        // added none.
        QCOMPARE(log.lines.filter("presence:").size(), 2);
    }

    void theFirstSourceThatAnswersMeasures() {
        Scripted gnome{std::nullopt, "ServiceUnknown"}, saver{std::nullopt, "NotSupported"},
            wayland{7, {}}, x11{9, {}};
        QStringList sources;
        LogLines log;
        host::IdleSourceChain chain({scripted("gnome", gnome), scripted("saver", saver),
                                     scripted("wayland", wayland), scripted("x11", x11)},
                                    "a Wayland session", [&](const std::string& s) {
                                        sources << QString::fromStdString(s);
                                    });
        // Both lost sources are passed over within this single question, so the very first answer
        // is already a figure.
        QCOMPARE(chain.idleSeconds(), std::optional<std::uint64_t>(7));
        QCOMPARE(chain.idleSeconds(), std::optional<std::uint64_t>(7));
        QCOMPARE(sources, QStringList{"wayland"});
        QCOMPARE(x11.made, 0);
        // Still one after two questions: the chain stays with the source it found and does not
        // begin again at the head of the list.
        QCOMPARE(gnome.made, 1);
        // Sources that never gave a figure get no line of their own; only the choice itself is
        // logged.
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines[0].contains("idle time from wayland"));
    }

    void withoutAnySourceOneLineNamesTheSession() {
        Scripted gnome{std::nullopt, "ServiceUnknown"}, wayland{std::nullopt, "no protocol"};
        QStringList sources;
        LogLines log;
        host::IdleSourceChain chain({scripted("gnome", gnome), scripted("wayland", wayland)},
                                    "a Wayland session (Hyprland)", [&](const std::string& s) {
                                        sources << QString::fromStdString(s);
                                    });
        for (int round = 0; round < 5; ++round) QVERIFY(!chain.idleSeconds().has_value());
        // Having no source is reported as well, as one empty name, and not again in the later
        // rounds.
        QCOMPARE(sources, QStringList{QString()});
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines[0].contains("a Wayland session (Hyprland)") &&
                     log.lines[0].contains("no protocol") && log.lines[0].contains("as 0"),
                 qPrintable(log.lines[0]));
        QVERIFY(!chain.lostReason().empty());
        // Two probes for two candidates over five rounds: once the list is used up, it is not
        // tried again.
        QCOMPARE(gnome.made + wayland.made, 2);
    }

    void aRoundWithoutAnswerKeepsTheLastFigure() {
        Scripted gnome{70, {}};
        std::int64_t now = 0;
        // The last argument replaces the chain's clock with `now`, in milliseconds, so the test
        // moves time without waiting. The empty argument before it means that nobody is told of
        // the source.
        host::IdleSourceChain chain({scripted("gnome", gnome)}, "a session", {},
                                    [&] { return now; });
        QCOMPARE(chain.idleSeconds(), std::optional<std::uint64_t>(70));
        gnome.figure.reset();  // a missed round, not a lost source
        now += 1000;
        // The old figure stands as it was: a second has passed, but the chain does not count on to
        // 71 by itself.
        QCOMPARE(chain.idleSeconds(), std::optional<std::uint64_t>(70));
        gnome.figure = 72;
        now += 1000;
        QCOMPARE(chain.idleSeconds(), std::optional<std::uint64_t>(72));
    }

    // Steps: at a monotonic time, the figure the source in use gives ("b:" switches to the second
    // source, the first one being lost), and what the chain reports.
    void idleNeverReachesBackBeforeShownInput_data() {
        // Each step reads "time source:figure expected". The expected value is the smaller of the
        // source's figure and the time since the latest input shown so far.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("rising with the clock")
            << QStringList{"0 a:60 60", "1000 a:61 61", "65000 a:125 125"};
        QTest::newRow("input and a new idle period")
            << QStringList{"0 a:100 100", "1000 a:0 0", "6000 a:5 5", "70000 a:69 69"};
        // The 2 at time 0 puts the input at -2 s, so at 1 s at most 3 can be true and 400 is cut
        // to that; a second later the limit is 4. A smaller figure such as 0 passes unchanged, as
        // it means newer input.
        QTest::newRow("a source's count jumps back")
            << QStringList{"0 a:2 2", "1000 a:400 3", "2000 a:401 4", "3000 a:0 0"};
        // The limit holds across the change of source: at 62 s the input of -2 s allows 64,
        // whatever the second source has counted.
        QTest::newRow("the next source counts from its own start")
            << QStringList{"0 a:2 2", "1000 b:500 3", "62000 b:561 64"};
        // The first source's 90 does not hold the figure up: the second one's 1 means input at 0
        // s, and the count goes on from there.
        QTest::newRow("the next source saw later input")
            << QStringList{"0 a:90 90", "1000 b:1 1", "2000 b:2 2"};
    }
    void idleNeverReachesBackBeforeShownInput() {
        QFETCH(QStringList, steps);
        Scripted a, b;
        std::int64_t now = 0;
        host::IdleSourceChain chain({scripted("a", a), scripted("b", b)}, "a session", {},
                                    [&] { return now; });
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            now = parts[0].toLongLong();
            const QStringList figure = parts[1].split(':');
            Scripted& source = figure[0] == "a" ? a : b;
            // Set before the question, so the chain finds the first source lost and moves on
            // within this step. It is never cleared, so a row cannot go back from b to a.
            if (&source == &b) a.lost = "gone";
            source.figure = figure[1].toULongLong();
            QCOMPARE(chain.idleSeconds(), std::optional<std::uint64_t>(parts[2].toULongLong()));
        }
    }

    void underWaylandTheXServersCounterIsNeverAsked_data() {
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("WAYLAND_DISPLAY") << "wayland-0"
                                         << "" << true;
        QTest::newRow("XDG_SESSION_TYPE=wayland") << ""
                                                  << "wayland" << true;
        QTest::newRow("X11") << ""
                             << "x11" << false;
    }
    void underWaylandTheXServersCounterIsNeverAsked() {
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, sessionType);
        QFETCH(bool, wayland);
        qputenv("WAYLAND_DISPLAY", waylandDisplay.toUtf8());
        qputenv("XDG_SESSION_TYPE", sessionType.toUtf8());
        const host::IdleSession session = host::IdleSession::fromEnvironment();
        // Unset before the first check, because a failed QCOMPARE returns at once and would leave
        // the values to later tests.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        QCOMPARE(session.wayland, wayland);
        QStringList names;
        // Only the candidates' names are read and no probe is built, so the connection needs no
        // bus behind it.
        for (const auto& c :
             host::idleCandidates(session, QDBusConnection(QStringLiteral("unused"))))
            names << QString::fromStdString(c.name);
        // The compositors' own measures come first in every session.
        QVERIFY(names[0].contains("Mutter"));
        // Under Wayland the X server is Xwayland, which sees only the input meant for its own
        // windows. Its idle counter would run on while the user works in a native Wayland window.
        QCOMPARE(names.filter("IDLETIME").size(), wayland ? 0 : 1);
        QCOMPARE(names.filter("ext-idle-notify-v1").size(), wayland ? 1 : 0);
        // KDE's older protocol only after the newer one, where a compositor offers both (KWin).
        QCOMPARE(names.filter("org_kde_kwin_idle").size(), wayland ? 1 : 0);
        // indexOf with a regular expression wants the whole entry to match, hence the `.*` at both
        // ends. The counts checked above make sure that neither index is -1.
        if (wayland)
            QVERIFY(names.indexOf(QRegularExpression(".*org_kde_kwin_idle.*")) >
                    names.indexOf(QRegularExpression(".*ext-idle-notify-v1.*")));
    }
};

// Also creates the application object, whose event loop the waits in offThread need.
QTEST_MAIN(TestIdleSources)
#include "TestIdleSources.moc"
