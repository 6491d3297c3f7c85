// The tracking status that views derive from the state, the snooze countdown, and the pause and
// snooze buttons as they reach the owner from a mirror window.
#include <QtTest>

#include <QAccessible>

#include "support/TestHost.h"
#include "ui/store/Store.h"
#include "ui/views/widgets/TrackingControls.h"
#include "ui/views/widgets/TrackingStatus.h"

using namespace stintbar;
using core::RequestStatus;
using views::Theme;

namespace {

// Each letter becomes one row: 'a' Active, 'p' Paused, and any other letter Historical without
// complaint. "ap" gives id0/T1 active and id1/T2 paused, and an empty string gives no rows.
// `paused` is the tracker's own flag and independent of the rows.
core::TrackerState stateOf(const QString& statuses, bool paused) {
    core::TrackerState s;
    std::vector<core::TrackedRequest> rows;
    for (const QChar c : statuses) {
        core::TrackedRequest r;
        // Both names take the size before the push, so the first row is id0 but T1.
        r.id = "id" + std::to_string(rows.size());
        r.tno = "T" + std::to_string(rows.size() + 1);
        r.days = {{"2026-12-15", 1.0}};
        r.status = c == 'a' ? RequestStatus::Active
                            : (c == 'p' ? RequestStatus::Paused : RequestStatus::Historical);
        rows.push_back(r);
    }
    s.requests = std::move(rows);
    s.paused = paused;
    return s;
}

// A panel window's mirror store; what it sends reaches the bus as "cs:action".
struct Mirror {
    // The host must stand before the store that uses its bridge: members are built in this order
    // and destroyed in reverse.
    testing::TestHost host;
    store::Store store{host.bridge("panel"), nullptr};
    Mirror() {
        // Recording begins before the store starts, so an action sent during the start would be
        // counted too.
        host.record({"cs:action"});
        store.start(store::StoreRole::Mirror);
    }
    // Builds a new list from the host's events on each call, so a QTRY check that repeats the call
    // sees what has arrived since.
    std::vector<nlohmann::json> actions() {
        std::vector<nlohmann::json> out;
        for (const auto& [name, payload] : host.events) out.push_back(payload.json());
        return out;
    }
};

}  // namespace

class TestTrackingStatus : public QObject {
    Q_OBJECT
private slots:
    void statusAndPauseButton_data() {
        QTest::addColumn<QString>("statuses");  // a: active, p: paused row
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        // In the first two rows the tracker is not paused, yet the danger look is expected:
        // without an active row there is nothing to log, and nothing the button could resume.
        QTest::newRow("no requests")
            << "" << false << "Žádný aktivní požadavek" << true << "Pokračovat" << false;
        QTest::newRow("only paused rows")
            << "pp" << false << "Žádný aktivní požadavek" << true << "Pokračovat" << false;
        QTest::newRow("paused, nothing active")
            << "" << true << "Žádný aktivní požadavek" << true << "Pokračovat" << false;
        QTest::newRow("paused with active")
            << "ap" << true << "Pozastaveno" << true << "Pokračovat" << true;
        // The active row comes second on purpose: looking at the first row alone would give the
        // wrong answer.
        QTest::newRow("running") << "pa" << false << "Loguje se" << false << "Pauza" << true;
    }
    // Checks the derived status on its own in both themes, then puts the same state through the
    // real widgets and clicks the button.
    void statusAndPauseButton() {
        QFETCH(QString, statuses);
        QFETCH(bool, paused);
        QFETCH(QString, label);
        QFETCH(bool, danger);
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        const core::TrackerState state = stateOf(statuses, paused);
        for (const Theme* theme : {&Theme::dark(), &Theme::light()}) {
            const views::TrackingStatus s = views::trackingStatus(state, *theme);
            QCOMPARE(s.label, label);
            // Compared with `danger`, not with the `paused` column: "no requests" has paused false
            // and still expects s.paused to be true.
            QCOMPARE(s.paused, danger);
            QCOMPARE(s.pauseDisabled, !enabled);
            QCOMPARE(s.color, danger ? theme->danger : theme->accentInk);
        }

        Mirror mirror;
        views::PauseButton pause(mirror.store, Theme::dark());
        views::StatusDot dot(Theme::dark());
        // The button already exists when the state arrives, so it has to pick the change up from
        // the store; the dot is handed its status directly.
        mirror.store.setTrackerState(state, false, false);
        dot.setStatus(views::trackingStatus(state, Theme::dark()));
        QCOMPARE(pause.text(), button);
        QCOMPARE(pause.isEnabled(), enabled);
        QCOMPARE(pause.cursor().shape(), enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        // This dot is never shown, so pulsing() has to answer from the status alone.
        QCOMPARE(dot.pulsing(), !danger);
        // Clicked in both cases: a disabled button must swallow the click and send nothing.
        QTest::mouseClick(&pause, Qt::LeftButton);
        if (enabled) {
            QTRY_COMPARE(mirror.actions().size(), std::size_t(1));
            QCOMPARE(mirror.actions()[0]["name"], "togglePause");
        } else {
            // Something that must not happen cannot be waited for, so one turn of the event loop
            // gives a queued send its chance first.
            QCoreApplication::processEvents();
            QVERIFY(mirror.actions().empty());
        }
    }

    // The dot paints the card's surface under itself (so a pulse step repaints it alone), draws
    // the look of the status it was last given, and pulses while it is shown and running.
    void statusDotDrawsItsStatusAndPulsesWhileShown() {
        const Theme& theme = Theme::dark();
        // The card is declared before its child, so the dot is destroyed first and leaves its
        // parent; the other way round the card would delete a dot that lives on the stack.
        QWidget card;
        views::StatusDot dot(theme, &card);
        QVERIFY(dot.testAttribute(Qt::WA_OpaquePaintEvent));
        // grab() renders the widget even while it is hidden, so the colours can be checked before
        // the card is shown.
        const auto centreOf = [&dot] {
            const QImage image = dot.grab().toImage();
            return image.pixelColor(image.width() / 2, image.height() / 2).rgb();
        };
        const auto cornerOf = [&dot] { return dot.grab().toImage().pixelColor(0, 0).rgb(); };

        const core::TrackerState running = stateOf("a", false);
        dot.setStatus(views::trackingStatus(running, theme));
        QCOMPARE(cornerOf(), theme.surfaceSolid.rgb());
        QCOMPARE(centreOf(), theme.accentInk.rgb());
        // Halted after running: the new colour, not the one drawn before.
        dot.setStatus(views::trackingStatus(stateOf("a", true), theme));
        QCOMPARE(centreOf(), theme.danger.rgb());

        // Running again before the card is shown, so that showing it is what has to set the pulse
        // going.
        dot.setStatus(views::trackingStatus(running, theme));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY(dot.opacity() < 0.9);
        // Halted mid-pulse: at full strength at once.
        dot.setStatus(views::trackingStatus(stateOf("a", true), theme));
        // Read without waiting: the jump back to 1.0 has to happen inside setStatus, not at the
        // next animation step.
        QCOMPARE(dot.opacity(), 1.0);
        QCOMPARE(centreOf(), theme.danger.rgb());
    }

    void pauseButtonFollowsTheState() {
        Mirror mirror;
        views::PauseButton pause(mirror.store, Theme::dark());
        // No state has been set yet, and the button must not be clickable until there is something
        // to pause.
        QVERIFY(!pause.isEnabled());
        mirror.store.setTrackerState(stateOf("a", false), false, false);
        QCOMPARE(pause.text(), QString("Pauza"));
        QVERIFY(pause.isEnabled());
        mirror.store.setTrackerState(stateOf("a", true), false, false);
        QCOMPARE(pause.text(), QString("Pokračovat"));
    }

    void countdown_data() {
        QTest::addColumn<double>("leftMs");  // NaN: no snooze set
        QTest::addColumn<QString>("text");   // empty: no countdown
        QTest::newRow("none set") << qQNaN() << "";
        QTest::newRow("61 s") << 61000.0 << "1:01";
        QTest::newRow("0.4 s rounds to nothing") << 400.0 << "";
        QTest::newRow("half a second rounds up") << 500.0 << "0:01";
        // Rounding comes before the split into minutes: 59,600 ms is 60 s, shown as 1:00 and not
        // 0:60.
        QTest::newRow("59.6 s") << 59600.0 << "1:00";
        QTest::newRow("60 minutes just set") << 3600000.0 << "60:00";
        // 7,265 s is 121 * 60 + 5; minutes do not carry over into hours.
        QTest::newRow("over two hours, minutes unpadded") << 7265000.0 << "121:05";
        QTest::newRow("ended") << -5000.0 << "";
    }
    void countdown() {
        QFETCH(double, leftMs);
        QFETCH(QString, text);
        const std::int64_t now = testing::kTestNowMs;
        std::optional<double> until;
        // The snooze end is a point in time, so the row's remaining time is added to the fixed
        // test clock. NaN leaves `until` empty.
        if (!qIsNaN(leftMs)) until = static_cast<double>(now) + leftMs;
        const auto shown = views::snoozeCountdown(until, now);
        QCOMPARE(shown.value_or(QString()), text);
        // value_or makes "no countdown" and an empty text look alike; this line insists that there
        // is no value.
        QCOMPARE(shown.has_value(), !text.isEmpty());
    }

    void snoozeButtonsSendTheirMinutes() {
        Mirror mirror;
        QStringList texts;
        // Widgets cannot be copied or moved, hence the pointers. Declared after the mirror, the
        // buttons are gone before the store they use.
        std::vector<std::unique_ptr<views::SnoozeButton>> buttons;
        for (int minutes : views::SnoozeChoices) {
            buttons.push_back(std::make_unique<views::SnoozeButton>(
                mirror.store, minutes, Theme::dark(), 10, QMargins(8, 3, 8, 3)));
            texts << buttons.back()->text();
        }
        // Fixes the order as well, which the indexes below rely on: 0 is 5 minutes, 3 is 30 and 4
        // is 60.
        QCOMPARE(texts, QStringList({"5m", "10m", "20m", "30m", "60m"}));
        // Read aloud in words, not "pět em".
        QCOMPARE(QAccessible::queryAccessibleInterface(buttons[0].get())->text(QAccessible::Name),
                 QString("Odložit upozornění o 5 minut"));
        QCOMPARE(buttons[4]->accessibleName(), QString("Odložit upozornění o 60 minut"));
        QTest::mouseClick(buttons[3].get(), Qt::LeftButton);
        QTRY_COMPARE(mirror.actions().size(), std::size_t(1));
        QCOMPARE(mirror.actions()[0]["name"], "snooze");
        QCOMPARE(mirror.actions()[0]["args"]["minutes"].get<double>(), 30.0);
    }
};

QTEST_MAIN(TestTrackingStatus)
#include "TestTrackingStatus.moc"
