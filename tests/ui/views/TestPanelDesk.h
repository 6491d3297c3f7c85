// The panel window of a real shell for the panel tests: the host commands it uses answered by
// recording stand-ins, the events it emits recorded, the pointer entering and leaving the card.
#pragma once

#include <QtTest>

#include <QAbstractButton>
#include <QLabel>

#include "host/HostWindow.h"
#include "support/SignInRig.h"
#include "ui/UiInstance.h"
#include "ui/views/panel/PanelView.h"

namespace stintbar::testing {

// Builds tracker state for the panel tests and runs the panel against a test host. The free
// functions make requests and wrap them in a state, which setState() puts straight into the
// panel's store. PanelDesk registers the host commands first, then creates the windows, then
// starts the UI instances, so a call made during start already finds its answer. The handlers and
// the tests share the desk's fields: a test sets an answer, acts through show(), enter(), leave()
// or click(), then reads commands and events().
inline core::TrackedRequest panelRequest(const std::string& tno, const std::string& project,
                                         const std::string& desc, std::optional<std::string> task,
                                         double held,
                                         core::RequestStatus status = core::RequestStatus::Active) {
    core::TrackedRequest r;
    // The id is derived from the number, so "T48377" gives "id-T48377", the id the navigation test
    // expects in the open-finish payload.
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = project;
    r.desc = desc;
    r.task = std::move(task);
    r.held = held;
    // The same single day whatever held is: a request with 6120 s held still has 1.0 here.
    r.days = {{"2026-12-15", 1.0}};
    r.status = status;
    return r;
}

inline core::TrackerState panelState(std::vector<core::TrackedRequest> requests,
                                     bool paused = false) {
    core::TrackerState s;
    s.requests = std::move(requests);
    s.paused = paused;
    return s;
}

// Three requests, the second paused: 6120 s, 2710 s and 1203 s of 10033 s.
inline core::TrackerState threeRequests() {
    // The sum 6120 + 2710 + 1203 = 10033 s is shown as 2:47:13, and tests pick rows by index, so
    // changing a value or the order breaks their expectations.
    return panelState({panelRequest("T48213", "Kartex", "Import objednávek z ERP", "Analýza", 6120),
                       panelRequest("T48377", "Zákaznický portál", "Přihlášení přes Google",
                                    "Oprava", 2710, core::RequestStatus::Paused),
                       panelRequest("T47990", "Interní", "Porady", "Plánování sprintu", 1203)});
}

struct PanelDesk {
    struct Options {
        nlohmann::json settings = nullptr;  // stored settings, or none
        bool signInConfigured = false;      // against the rig's fakes, signed out
        bool withOwner = false;             // a strip window owning the state
        // How the secret store fails (secret_get's error text), if it does.
        std::optional<std::string> secretError = std::nullopt;
    };

    // Declared before the host reference and the instances: host binds to a member of it, and the
    // instances are destroyed while the rig still exists.
    SignInRig rig;
    TestHost& host = rig.host;
    std::vector<std::unique_ptr<ui::UiInstance>> instances;
    // Read at each call, so a test may change it after construction. With the zeros left in place,
    // the tests expect the panel on the whole screen's geometry.
    nlohmann::json workArea = nlohmann::json::array({0, 0, 0, 0});
    // Host commands in the order called, "name" or "name {args}" when it has arguments.
    QStringList commands;
    // The answer of is_url_scheme_registered: a value, or an error text.
    nlohmann::json schemeAnswer = true;
    // When set, it wins over schemeAnswer.
    std::optional<std::string> schemeError;
    std::optional<std::string> registerError;
    // Becomes schemeAnswer once a registration succeeds; false plays a registration that reports
    // success but does not take effect.
    nlohmann::json answerAfterRegistering = true;

    explicit PanelDesk(Options options) {
        rig.secretGetError = options.secretError;
        // Stored as JSON text before any instance starts; null leaves the key absent, which
        // differs from storing empty settings.
        if (!options.settings.is_null())
            host.storage.values["cs:settings"] = options.settings.dump();
        host.record({"open-finish", "open-send", "open-add", "cs:action"});
        using host::ArgType;
        using host::CommandAnswer;
        auto& c = host.shell.commands();
        // Left out of commands, so placing the panel does not disturb the counts and order that
        // tests check.
        c.add("monitor_work_area", {{"x", ArgType::Int32}, {"y", ArgType::Int32}},
              [this](const host::CommandArgs&, host::Reply reply) {
                  reply(CommandAnswer::success(workArea));
              });
        c.add("hide_panel", {}, [this](const host::CommandArgs&, host::Reply reply) {
            commands << "hide_panel";
            // Hidden before the reply, so a test that sees hide_panel counted can check the window
            // at once.
            host.shell.window("panel")->hideWindow();
            reply(CommandAnswer::success());
        });
        // Only recorded: the main window is not shown.
        c.add("show_main", {}, [this](const host::CommandArgs&, host::Reply reply) {
            commands << "show_main";
            reply(CommandAnswer::success());
        });
        c.add("open_request", {{"tno", ArgType::Text}},
              [this](const host::CommandArgs& args, host::Reply reply) {
                  commands << "open_request " + QString::fromStdString(args.text("tno"));
                  reply(CommandAnswer::success());
              });
        c.add("is_url_scheme_registered", {}, [this](const host::CommandArgs&, host::Reply reply) {
            commands << "is_url_scheme_registered";
            reply(schemeError ? CommandAnswer::failure(*schemeError)
                              : CommandAnswer::success(schemeAnswer));
        });
        c.add("register_url_scheme", {}, [this](const host::CommandArgs&, host::Reply reply) {
            commands << "register_url_scheme";
            // A failed registration leaves schemeAnswer as it was, and the return keeps the reply
            // to one.
            if (registerError) {
                reply(CommandAnswer::failure(*registerError));
                return;
            }
            schemeAnswer = answerAfterRegistering;
            reply(CommandAnswer::success());
        });
        host.shell.createWindows();
        server::AuthConfig config =
            options.signInConfigured ? rig.config() : server::AuthConfig::fromBuildSettings();
        // The owner goes in first and the panel last, because owner() takes the front and panel()
        // the back. Without an owner both return the panel.
        if (options.withOwner) {
            instances.push_back(std::make_unique<ui::UiInstance>(host.bridge("strip")));
            instances.back()->start();
        }
        instances.push_back(std::make_unique<ui::UiInstance>(host.bridge("panel"), config));
        instances.back()->start();
    }
    PanelDesk() : PanelDesk(Options{}) {}

    ui::UiInstance& panel() { return *instances.back(); }
    ui::UiInstance& owner() { return *instances.front(); }
    // Unchecked cast: it relies on the last instance being the one made for the "panel" label.
    views::PanelView* view() { return static_cast<views::PanelView*>(panel().view()); }
    views::PanelCard* card() { return view()->card(); }
    host::HostWindow* window() { return host.shell.window("panel"); }

    template <class T = QWidget>
    T* find(const QString& name) {
        // Null when no child has that name and type; with several matches, as with row buttons,
        // use all() and an index.
        return card()->findChild<T*>(name);
    }
    template <class T = QWidget>
    QList<T*> all(const QString& name) {
        return card()->findChildren<T*>(name);
    }
    // The label must exist, as the result of find() is not checked.
    QString text(const QString& name) { return find<QLabel>(name)->text(); }

    // The mirror shows what it is given, as on a broadcast from the owner.
    void setState(core::TrackerState state) {
        // Goes to the panel's own store, not through owner(); a test of real broadcasts sets the
        // owner's store instead.
        panel().store().setTrackerState(std::move(state), false, false);
    }

    // What show_panel does.
    void show() {
        window()->showWindow();
        // A failure here returns from this helper only; the calling test runs on, already marked
        // as failed.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    void enter() {
        // Sent directly to the card and handled before the call returns; the real cursor does not
        // move, so code that reads the cursor's position sees no change.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(card(), &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(card(), &event);
    }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Matches the whole entry: after opening T48213, "open_request T48213" counts 1 and
    // "open_request" counts 0.
    int count(const QString& command) const { return commands.count(command); }
    // Recorded events of this name, their payloads as JSON.
    std::vector<nlohmann::json> events(const std::string& name) const {
        // Kept in the order recorded; an event emitted without a payload appears as a JSON null,
        // not as a missing entry.
        std::vector<nlohmann::json> out;
        for (const auto& [n, p] : host.events) {
            if (n == name) out.push_back(p.json());
        }
        return out;
    }
};

}  // namespace stintbar::testing
