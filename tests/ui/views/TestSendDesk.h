// The finish and send windows of a real shell against the fake company server over real HTTP:
// the strip's instance owns the state, the dialog window's instance mirrors it and sends through
// its own sign-in and server backend. Host commands that show and hide windows are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/SignInRig.h"
#include "ui/UiInstance.h"
#include "ui/views/dialogs/DialogWindowView.h"
#include "ui/views/dialogs/WorklogSender.h"

namespace stintbar::testing {

inline core::TrackedRequest dialogRequest(
    const std::string& id, const std::string& tno, double held, std::vector<core::DayWeight> days,
    core::RequestStatus status = core::RequestStatus::Active) {
    core::TrackedRequest r;
    r.id = id;
    r.tno = tno;
    r.project = "Projekt " + tno;
    r.desc = "Požadavek " + tno;
    r.held = held;
    r.days = std::move(days);
    r.status = status;
    return r;
}

class SendDesk {
public:
    // `second`: a further dialog window ("send" beside "finish"), with its own instance.
    explicit SendDesk(const std::string& label, const std::string& second = {}) : m_label(label) {
        auto& commands = rig.host.shell.commands();
        for (const std::string& window : {label, second}) {
            if (window.empty()) continue;
            for (const std::string verb : {"show_", "hide_"}) {
                const std::string name = verb + window;
                commands.add(name, {}, [this, name](const host::CommandArgs&, host::Reply reply) {
                    commandLog.push_back(name);
                    reply(host::CommandAnswer::success());
                });
            }
        }
        rig.host.shell.createWindows();
        if (!second.empty()) {
            other = std::make_unique<ui::UiInstance>(rig.host.bridge(second), rig.config());
            other->start();
        }
        owner = std::make_unique<ui::UiInstance>(rig.host.bridge("strip"), rig.config());
        owner->start();
        window = std::make_unique<ui::UiInstance>(rig.host.bridge(label), rig.config());
        window->start();
        if (!QTest::qWaitFor([this] { return owner->store().started(); }, 10000))
            qFatal("the owner never started");
    }

    // Puts the state in the owner (tracking paused, so nothing accrues during a test) and waits
    // until the dialog window mirrors it.
    void setRequests(std::vector<core::TrackedRequest> requests) {
        core::TrackerState s;
        s.requests = std::move(requests);
        setState(std::move(s));
    }
    // The same with a whole state (idle and away time waiting for the review, for one).
    void setState(core::TrackerState s) {
        s.paused = true;
        owner->store().setTrackerState(s, false, true);
        if (!QTest::qWaitFor(
                [&] {
                    return window->store().currentState() == s &&
                           (!other || other->store().currentState() == s);
                },
                5000))
            qFatal("the dialog window never received the state");
    }

    // Signs the dialog window in beforehand, so a test sees only the calls it makes itself.
    bool signIn() {
        auto token = start(window->auth().ensureToken());
        return QTest::qWaitFor([&] { return token->done; }, 10000) && token->value.has_value();
    }

    void send(const std::string& event, nlohmann::json args = nlohmann::json::object()) {
        rig.host.bridge("panel").emitEvent(event, std::move(args));
    }

    views::DialogWindowView* view() {
        return static_cast<views::DialogWindowView*>(window->view());
    }
    views::DialogWindowView* otherView() {
        return static_cast<views::DialogWindowView*>(other->view());
    }
    template <class T = QWidget>
    T* find(const QString& name) {
        return view()->findChild<T*>(name);
    }
    // A visible widget of the dialog (the notice's lines are rebuilt, the old ones go later).
    template <class T = QWidget>
    T* shown(const QString& name) {
        for (T* w : view()->findChildren<T*>(name))
            if (w->isVisibleTo(view())) return w;
        return nullptr;
    }
    QString text(const QString& name) {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString("<none>");
    }
    QPushButton* button(const QString& name) { return find<QPushButton>(name); }
    const core::TrackerState& owned() { return owner->store().currentState(); }
    int worklogPosts() { return rig.company.server().requestsTo("/api/v1/worklogs").size(); }

    SignInRig rig;
    std::unique_ptr<ui::UiInstance> owner;
    std::unique_ptr<ui::UiInstance> window;
    std::unique_ptr<ui::UiInstance> other;
    std::vector<std::string> commandLog;

private:
    std::string m_label;
};

}  // namespace stintbar::testing
