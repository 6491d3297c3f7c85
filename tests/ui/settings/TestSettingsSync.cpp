// Settings across windows: a change in one reaches all, saved once, with the overlay re-placing
// only for display, hotspot width and anchor changes; the idle threshold reaches the owner.
#include <QtTest>

#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/settings/SettingsSync.h"

using namespace stintbar;
using namespace stintbar::settings;
using nlohmann::json;

namespace {

// Three windows on one host, sharing its storage and event bus. The member order matters:
// destruction runs backwards, so the subscriptions go before the windows and both before the host
// they use. The callbacks hold this, so the object must stay where it was built.
struct Windows {
    testing::TestHost host;
    std::vector<std::unique_ptr<SettingsSync>> windows;
    std::vector<int> notified;
    std::vector<bridge::Subscription> subscriptions;

    explicit Windows(const std::string& stored = {}) {
        if (!stored.empty()) host.storage.values[kSettingsKey] = stored;
        host.record({"cs:settings", "cs:overlay-reapply"});
        for (const char* label : {"strip", "panel", "settings"}) {
            windows.push_back(std::make_unique<SettingsSync>(host.bridge(label)));
            windows.back()->load();
            windows.back()->start();
            notified.push_back(0);
            // Kept by index: a reference into notified would dangle once a later push_back moves
            // the elements.
            const std::size_t i = notified.size() - 1;
            subscriptions.push_back(windows.back()->subscribeSettings(
                [this, i](const AppSettings&) { ++notified[i]; }));
        }
    }
    SettingsSync& strip() { return *windows[0]; }
    SettingsSync& panel() { return *windows[1]; }
    SettingsSync& settingsWindow() { return *windows[2]; }
    json stored() { return json::parse(host.storage.values.at(kSettingsKey)); }
};

}  // namespace

class TestSettingsSync : public QObject {
    Q_OBJECT
private slots:
    void changeInOneWindowReachesEveryWindow() {
        Windows w;
        std::vector<std::string> themes;
        auto themeSub =
            w.strip().subscribeTheme([&](const std::string& t) { themes.push_back(t); });
        // The changing window is checked without waiting, the others first with QTRY_, which runs
        // the event loop until the broadcast has got there.
        w.settingsWindow().updateSettings({{"theme", "light"}, {"idleThresholdMin", 5}});
        // The changing window has its new copy at once.
        QCOMPARE(w.settingsWindow().currentSettings().theme, std::string("light"));
        QCOMPARE(w.settingsWindow().appliedTheme(), std::string("light"));
        QCOMPARE(w.notified[2], 1);
        QTRY_COMPARE(w.strip().currentSettings().theme, std::string("light"));
        QTRY_COMPARE(w.panel().idleThresholdSeconds(), 300.0);
        QCOMPARE(w.strip().appliedTheme(), std::string("light"));
        QCOMPARE(themes, std::vector<std::string>{"light"});
        QCOMPARE(w.notified[0], 1);
        QVERIFY(w.strip().currentSettings() == w.settingsWindow().currentSettings());
        QCOMPARE(w.stored()["theme"], json("light"));
        QCOMPARE(w.stored()["idleThresholdMin"], json(5));
        // Gives a stray second event time to arrive, so the counts hold: a window that receives
        // the change must not broadcast it again, and theme and idle threshold move no overlay.
        QTest::qWait(20);
        QCOMPARE(w.host.count("cs:settings"), 1);
        QCOMPARE(w.host.count("cs:overlay-reapply"), 0);
    }

    // The windows start with HDMI-1 preferred and anchored at the bottom, and with the default
    // hotspot width of false. Only a value that really differs from these asks for re-placing, so
    // the same display, width or anchor does not.
    void overlayReapply_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reapply");
        QTest::newRow("theme") << R"({"theme":"light"})" << false;
        QTest::newRow("idle threshold") << R"({"idleThresholdMin":30})" << false;
        QTest::newRow("hotspot delay") << R"({"hotspotShowDelayMs":300})" << false;
        QTest::newRow("fields") << R"({"stripFields":[{"field":"tno"}]})" << false;
        QTest::newRow("display") << R"({"preferredDisplay":"DP-2"})" << true;
        QTest::newRow("same display") << R"({"preferredDisplay":"HDMI-1"})" << false;
        QTest::newRow("back to primary") << R"({"preferredDisplay":null})" << true;
        QTest::newRow("hotspot width") << R"({"hotspotFullWidth":true})" << true;
        QTest::newRow("same hotspot width") << R"({"hotspotFullWidth":false})" << false;
        QTest::newRow("new anchor") << R"({"anchorByDisplay":{"DP-2":"bottom"}})" << true;
        QTest::newRow("changed anchor") << R"({"anchorByDisplay":{"HDMI-1":"top"}})" << true;
        QTest::newRow("same anchor") << R"({"anchorByDisplay":{"HDMI-1":"bottom"}})" << false;
        // The text "yes" is no boolean, so the width keeps its value. The change is still
        // broadcast, as overlayReapply expects one cs:settings event for every row.
        QTest::newRow("wrong type changes nothing") << R"({"hotspotFullWidth":"yes"})" << false;
    }
    void overlayReapply() {
        QFETCH(QString, change);
        QFETCH(bool, reapply);
        Windows w(R"({"preferredDisplay":"HDMI-1","anchorByDisplay":{"HDMI-1":"bottom"}})");
        w.settingsWindow().updateSettings(json::parse(change.toStdString()));
        QTRY_COMPARE(w.host.count("cs:settings"), 1);
        QTest::qWait(20);
        QCOMPARE(w.host.count("cs:overlay-reapply"), reapply ? 1 : 0);
        // The request must come after the settings event, so that the new values are already out
        // when the overlay is asked to re-place itself.
        if (reapply) QCOMPARE(w.host.events.back().first, std::string("cs:overlay-reapply"));
        QVERIFY(w.panel().currentSettings() == w.settingsWindow().currentSettings());
    }

    void anchorsAreAddedNeverRemoved() {
        Windows w(R"({"anchorByDisplay":{"HDMI-1":"bottom","eDP-1":"top"}})");
        // The patch names DP-2 alone. Anchors are merged by display, so the two stored ones stay
        // and three are saved.
        w.settingsWindow().updateSettings({{"anchorByDisplay", {{"DP-2", "bottom"}}}});
        const std::map<std::string, std::string> all = {
            {"HDMI-1", "bottom"}, {"eDP-1", "top"}, {"DP-2", "bottom"}};
        QTRY_VERIFY(w.strip().currentSettings().anchorByDisplay == all);
        QCOMPARE(w.strip().anchorForDisplay("DP-2"), std::string("bottom"));
        QCOMPARE(w.stored()["anchorByDisplay"].size(), std::size_t(3));
    }

    void storedUnknownKeysSurviveAChange() {
        Windows w(R"({"future":{"a":1},"theme":"light"})");
        // Unknown keys from the storage and from the patch are both kept, and the record is saved
        // whole: the light theme is still stored though the patch does not name it. The save is
        // done when updateSettings returns.
        w.panel().updateSettings({{"panelHideDelayMs", 400}, {"alsoNew", true}});
        const json stored = w.stored();
        QCOMPARE(stored["future"], json({{"a", 1}}));
        QCOMPARE(stored["alsoNew"], json(true));
        QCOMPARE(stored["theme"], json("light"));
        QCOMPARE(stored["panelHideDelayMs"], json(400));
        // The outer parentheses keep the macro from splitting the braces at their commas.
        QTRY_COMPARE(w.strip().currentSettings().otherKeys,
                     (json{{"future", {{"a", 1}}}, {"alsoNew", true}}));
    }

    void failingStorageStillChangesEveryWindow() {
        Windows w;
        // Set only after the windows have loaded, so it is the save that meets the failure; the
        // new width must reach the others by the event alone.
        w.host.storage.failing = true;
        w.settingsWindow().updateSettings({{"hotspotFullWidth", true}});
        QTRY_VERIFY(w.strip().currentSettings().hotspotFullWidth);
        QTRY_COMPARE(w.host.count("cs:overlay-reapply"), 1);
    }

    void requestOverlayReapplyEmitsWithoutPayload() {
        Windows w;
        w.settingsWindow().requestOverlayReapply();
        QTRY_COMPARE(w.host.count("cs:overlay-reapply"), 1);
        QVERIFY(w.host.events.back().second.json().is_null());
        QCOMPARE(w.host.count("cs:settings"), 0);
    }

    void malformedBroadcastIsIgnored() {
        Windows w(R"({"theme":"light"})");
        w.host.shell.bus().emitEvent("cs:settings", json::array({1, 2}));
        QTest::qWait(20);
        QCOMPARE(w.strip().currentSettings().theme, std::string("light"));
        QCOMPARE(w.notified[0], 0);
    }

    void ownerTakesTheIdleThresholdFromTheSettings() {
        testing::TestHost host;
        host.storage.values[kSettingsKey] = R"({"idleThresholdMin":1})";
        ui::UiInstance owner(host.bridge("strip"));
        ui::UiInstance settingsWindow(host.bridge("settings"));
        owner.start();
        settingsWindow.start();
        QTRY_VERIFY(owner.store().started());
        auto& bus = host.shell.bus();

        // With a threshold of 60 s, 61 s count as away; the following 0 ends the absence and books
        // the 61 s to the day, as the last check shows.
        bus.emitEvent("idle-secs", 61);
        QTRY_COMPARE(owner.store().currentState().idleLive, 61.0);
        bus.emitEvent("idle-secs", 0);
        QTRY_COMPARE(owner.store().currentState().idleLive, 0.0);

        settingsWindow.settings().updateSettings({{"idleThresholdMin", 5}});
        // The new threshold must have reached the owner before the next events, or 200 would be
        // measured against 60.
        QTRY_COMPARE(owner.settings().idleThresholdSeconds(), 300.0);
        bus.emitEvent("idle-secs", 200);
        // 200 stays below the new threshold and 300 just reaches it, so the limit itself counts.
        // The day still holds 61: the 200 were not booked, and the running 300 are not booked yet.
        bus.emitEvent("idle-secs", 300);
        QTRY_COMPARE(owner.store().currentState().idleLive, 300.0);
        QCOMPARE(owner.store().currentState().idleDays.at("2026-12-15"), 61.0);
    }
};

QTEST_MAIN(TestSettingsSync)
#include "TestSettingsSync.moc"
