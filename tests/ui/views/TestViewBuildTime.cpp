// When the program builds each window's view: the strip and the hotspot at start, the windows
// that follow the state while hidden right after the strip's first paint, the panel, the main
// window and the settings when first shown (in place before that first paint; the panel's window
// in its place and size from the moment it appears), and the tray's reset still brings up a main
// window whose view was never built; the panel's and the main window's hourly update check runs
// from start, before their views exist.
#include <QtTest>

#include "BuildConfig.h"
#include "host/HostWindow.h"
#include "support/SignInRig.h"
#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/placement/Placement.h"
#include "ui/placement/WindowPlacement.h"

using namespace stintbar;

namespace {

const std::vector<std::string> kLabels = {"strip", "hotspot",  "panel",  "finish", "send",
                                          "add",   "settings", "update", "alert",  "main"};

// Every window of a real shell, started as the program starts them.
struct Program {
    testing::TestHost host;
    std::map<std::string, std::unique_ptr<ui::UiInstance>> instances;

    // `addCommands` adds host commands beside the two every test needs.
    explicit Program(const std::function<void(testing::TestHost&)>& addCommands = {}) {
        if (addCommands) addCommands(host);
        for (const char* name : {"show_settings", "show_main"}) {
            host.shell.commands().add(name, {}, [](const host::CommandArgs&, host::Reply reply) {
                reply(host::CommandAnswer::success());
            });
        }
        host.shell.createWindows();
        for (const std::string& label : kLabels) {
            instances[label] = std::make_unique<ui::UiInstance>(host.bridge(label));
            instances[label]->start(ui::UiInstance::ViewTiming::Later);
        }
    }
    QWidget* view(const std::string& label) { return instances.at(label)->view(); }
    host::HostWindow* window(const std::string& label) { return host.shell.window(label); }
    void firstPaintDone() {
        for (auto& [label, instance] : instances) instance->buildAfterFirstPaint();
    }
};

// An updater that finds version 2.3.0 at every check and counts the checks.
class CountingUpdater final : public bridge::UpdaterFacility {
public:
    QCoro::Task<std::optional<bridge::FoundUpdate>> check(bridge::RequestHeaders,
                                                          std::chrono::milliseconds) override {
        ++checks;
        co_return bridge::FoundUpdate{"2.3.0", build::kVersion, {}, {}, nullptr};
    }
    QCoro::Task<> downloadAndInstall(bridge::FoundUpdate) override {
        throw bridge::UpdaterError("nic se neinstaluje");
        co_return;
    }
    void restart() override {}
    int checks = 0;
};

}  // namespace

class TestViewBuildTime : public QObject {
    Q_OBJECT
private slots:
    void buildTimes_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("afterFirstPaint");
        QTest::newRow("strip") << "strip" << true << true;
        QTest::newRow("hotspot") << "hotspot" << true << true;
        QTest::newRow("panel") << "panel" << false << false;
        QTest::newRow("alert") << "alert" << false << true;
        QTest::newRow("update") << "update" << false << true;
        QTest::newRow("add") << "add" << false << true;
        QTest::newRow("finish") << "finish" << false << true;
        QTest::newRow("send") << "send" << false << true;
        QTest::newRow("main") << "main" << false << false;
        QTest::newRow("settings") << "settings" << false << false;
    }
    void buildTimes() {
        QFETCH(QString, label);
        QFETCH(bool, atStart);
        QFETCH(bool, afterFirstPaint);
        Program program;
        const std::string l = label.toStdString();
        QCOMPARE(program.view(l) != nullptr, atStart);
        program.firstPaintDone();
        QCOMPARE(program.view(l) != nullptr, afterFirstPaint);
        if (afterFirstPaint) return;
        // Shown, it is built on the way and stands in its window before the first paint.
        program.window(l)->showWindow();
        QWidget* view = program.view(l);
        QVERIFY(view);
        QCOMPARE(view->window(), program.window(l));
        QVERIFY(view->isVisible());
        QVERIFY(view->width() > 0 && view->height() > 0);
        // Shown again later, it is the same view.
        program.window(l)->hideWindow();
        program.window(l)->showWindow();
        QCOMPARE(program.view(l), view);
    }

    // The panel builds its view in the show itself, and its placement waits for the host's work
    // area: what the window learnt before is what puts it in place before it is mapped.
    void panelAppearsInItsPlaceOnItsFirstShow() {
        // A desktop with a bar of 32 px along the top of every display.
        Program program([](testing::TestHost& host) {
            host.shell.commands().add(
                "monitor_work_area", {}, [&host](const host::CommandArgs&, host::Reply reply) {
                    const auto d = host.bridge("panel").primaryDisplay();
                    reply(host::CommandAnswer::success(
                        nlohmann::json::array({d->x, d->y + 32, d->width, d->height - 32})));
                });
        });
        program.firstPaintDone();
        QVERIFY(!program.view("panel"));
        bridge::HostBridge& panel = program.host.bridge("panel");
        const auto display = placement::pickOverlayDisplay(panel, settings::AppSettings{});
        QVERIFY(display);
        QTRY_VERIFY(placement::rememberedWorkArea(panel, *display).has_value());
        host::HostWindow* window = program.window("panel");
        const QRect before = window->geometry();

        window->showWindow();
        QVERIFY(program.view("panel"));
        const QRect shown = window->geometry();
        QVERIFY(shown != before);
        QCOMPARE(window->frameGeometry().top(), display->y + 32);
        // The host's fresh answer, when it comes, leaves the window where it is.
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
        QCOMPARE(window->geometry(), shown);
        QCOMPARE(window->size(), program.view("panel")->sizeHint());
    }

    void hourlyUpdateCheckRunsBeforeTheViewIsBuilt_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("panel") << "panel";
        QTest::newRow("main") << "main";
    }

    void hourlyUpdateCheckRunsBeforeTheViewIsBuilt() {
        QFETCH(QString, label);
        const std::string l = label.toStdString();
        testing::SignInRig sign;
        // Signed in by an earlier run: the refresh token waits in the secret store.
        auto strip = sign.service("strip");
        auto earlier = testing::start(strip->ensureToken());
        QTRY_VERIFY(earlier->done);
        QVERIFY(earlier->value);
        CountingUpdater updater;
        sign.host.bridge(l).setUpdater(&updater);
        sign.host.shell.commands().add("show_main", {},
                                       [](const host::CommandArgs&, host::Reply reply) {
                                           reply(host::CommandAnswer::success());
                                       });
        sign.host.shell.createWindows();

        ui::UiInstance instance(sign.host.bridge(l), sign.config());
        instance.start(ui::UiInstance::ViewTiming::Later);
        instance.buildAfterFirstPaint();
        QVERIFY(!instance.view());
        QTRY_COMPARE(updater.checks, 1);
        QVERIFY(instance.updates());
        QCOMPARE(instance.updates()->interval(), std::optional(update::kUpdateCheckInterval));
        QTRY_VERIFY(instance.updates()->update().has_value());

        // Shown at last, the view offers what the instance found, without a check of its own.
        sign.host.shell.window(l)->showWindow();
        QVERIFY(instance.view());
        // The main window places its banner once its silent sign-in attempt has ended.
        QWidget* banner = nullptr;
        QTRY_VERIFY((banner = instance.view()->findChild<QWidget*>("updateBanner")) != nullptr);
        QTRY_VERIFY(!banner->isHidden());
        QCOMPARE(updater.checks, 1);
    }

    void resetBringsUpAMainWindowNeverBuilt() {
        Program program;
        program.firstPaintDone();
        // A stored place far off: the reset forgets it.
        program.host.storage.values["cs:winstate:main"] = R"({"x":1500,"y":900,"w":700,"h":500})";
        QVERIFY(!program.view("main"));
        // Unbuilt, the hidden window already has the title the view gives it.
        QCOMPARE(program.window("main")->windowTitle(),
                 QStringLiteral("Stintbar ") + QString::fromLatin1(build::kVersion));
        program.host.bridge("strip").emitEvent("cs:reset-positions", Payload{});
        QTRY_VERIFY(program.window("main")->isVisible());
        QVERIFY(program.view("main"));
        QVERIFY(!program.host.storage.values.contains("cs:winstate:main"));
        QCOMPARE(program.window("main")->size(),
                 QSize(placement::kMainDefaultWidth, placement::kMainDefaultHeight));
        // From now on the view answers the reset itself.
        program.window("main")->hideWindow();
        program.host.bridge("strip").emitEvent("cs:reset-positions", Payload{});
        QTRY_VERIFY(program.window("main")->isVisible());
    }
};

QTEST_MAIN(TestViewBuildTime)
#include "TestViewBuildTime.moc"
