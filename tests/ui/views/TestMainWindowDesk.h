// The main window's tests: a real shell with the strip (which owns the state) and the main
// window (a mirror), and recording stand-ins for the host commands the main window sends.
#pragma once

#include <QtTest>

#include <QAbstractButton>
#include <QLabel>

#include <optional>

#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/core/TrackerState.h"

namespace stintbar::testing {

// Builds `days` entries counting forward to a fixed last day: the index `16 - d` makes days = 3
// give 2026-12-13, 2026-12-14 and 2026-12-15, and days = 1 just 2026-12-15. The day number isn't
// padded with a zero, so only values up to 6 keep it at two digits. Passing 0 leaves the request
// without days.
inline core::TrackedRequest mainRequest(const std::string& tno, double held,
                                        core::RequestStatus status = core::RequestStatus::Active,
                                        int days = 1) {
    core::TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = "Projekt " + tno;
    r.desc = "Požadavek " + tno;
    r.task = "Úkol " + tno;
    r.held = held;
    for (int d = days; d >= 1; --d) r.days.push_back({"2026-12-" + std::to_string(16 - d), 1.0});
    r.status = status;
    return r;
}

inline core::HistoryEntry mainEntry(const std::string& tno, const core::DateKey& date,
                                    double logged = 3600) {
    core::HistoryEntry e;
    e.tno = tno;
    e.project = "Projekt " + tno;
    e.desc = "Požadavek " + tno;
    e.logged = logged;
    e.completedDate = date;
    return e;
}

struct MainDesk {
    TestHost host;
    std::vector<std::unique_ptr<ui::UiInstance>> instances;
    std::vector<std::string> commands;
    std::map<std::string, host::CommandAnswer> answers;
    // What is_url_scheme_registered answers (not recorded in `commands`).
    bool schemeRegistered = true;
    int schemeChecks = 0;

    // `initial`, when given, is the state the window already has when it is first shown;
    // `timing` Later builds the main window's view as the program does, when first shown.
    explicit MainDesk(const nlohmann::json& settings = nullptr,
                      std::optional<core::TrackerState> initial = std::nullopt,
                      ui::UiInstance::ViewTiming timing = ui::UiInstance::ViewTiming::Now) {
        if (!settings.is_null()) host.storage.values["cs:settings"] = settings.dump();
        for (const char* name : {"show_settings", "focus_panel", "register_url_scheme", "open_log",
                                 "quit_app", "open_request"}) {
            host.shell.commands().add(
                name, {}, [this, name](const host::CommandArgs&, host::Reply reply) {
                    commands.push_back(name);
                    auto it = answers.find(name);
                    reply(it == answers.end() ? host::CommandAnswer::success() : it->second);
                });
        }
        host.shell.commands().add("is_url_scheme_registered", {},
                                  [this](const host::CommandArgs&, host::Reply reply) {
                                      ++schemeChecks;
                                      reply(host::CommandAnswer::success(schemeRegistered));
                                  });
        host.record({"open-add", "cs:refresh-names"});
        host.shell.createWindows();
        for (const char* label : {"strip", "main"}) {
            instances.push_back(std::make_unique<ui::UiInstance>(host.bridge(label)));
            instances.back()->start(std::string(label) == "main" ? timing
                                                                 : ui::UiInstance::ViewTiming::Now);
        }
        if (!QTest::qWaitFor([this] { return owner().store().started(); }))
            qFatal("the owner never started");
        if (initial) setState(std::move(*initial));
        window()->resize(900, 640);
        window()->show();
        if (!QTest::qWaitFor([this] { return view()->isVisible(); }))
            qFatal("the main window never showed");
    }
    ui::UiInstance& owner() { return *instances[0]; }
    ui::UiInstance& main() { return *instances[1]; }
    QWidget* window() { return host.shell.window("main"); }
    QWidget* view() { return main().view(); }
    const core::TrackerState& state() { return owner().store().currentState(); }

    // Sets the owner's state and waits until the main window has it.
    void setState(core::TrackerState s) {
        owner().store().setTrackerState(std::move(s), false, true);
        // The argument was moved from above, so the owner's own copy is what the mirror is
        // compared with.
        const auto* wanted = &owner().store().currentState();
        if (!QTest::qWaitFor([&] { return main().store().currentState() == *wanted; }))
            qFatal("the main window never received the state");
    }
    void setRequests(std::vector<core::TrackedRequest> requests,
                     std::vector<core::HistoryEntry> history = {}, bool paused = false) {
        // Starts from a default state, so whatever the previous call set and this one doesn't pass
        // is reset.
        core::TrackerState s;
        s.requests = std::move(requests);
        s.history = std::move(history);
        s.paused = paused;
        setState(std::move(s));
    }
    // Waits until the owner's state satisfies `check` and the main window shows it.
    bool settles(const std::function<bool(const core::TrackerState&)>& check) {
        // Both halves are needed: the owner's state may already satisfy the check while the main
        // window still holds the previous one.
        return QTest::qWaitFor(
            [&] { return check(state()) && main().store().currentState() == state(); });
    }

    template <class T = QWidget>
    T* find(const QString& name) {
        return view()->findChild<T*>(name);
    }
    template <class T = QWidget>
    QList<T*> all(const QString& name) {
        return view()->findChildren<T*>(name);
    }
    QWidget* row(const std::string& tno) {
        // Matches on the "id-" prefix that mainRequest puts before the number; returns null when
        // no row has that id.
        for (QWidget* r : all(QStringLiteral("requestRow")))
            if (r->property("requestId").toString() == QString::fromStdString("id-" + tno))
                return r;
        return nullptr;
    }
    template <class T = QWidget>
    T* inRow(const std::string& tno, const QString& name) {
        QWidget* r = row(tno);
        return r ? r->findChild<T*>(name) : nullptr;
    }
    // Whether the row shows the part (a part never needed is not built at all).
    bool rowShows(const std::string& tno, const QString& name) {
        QWidget* w = inRow(tno, name);
        // Visibility is judged relative to the row, so a hidden ancestor further up doesn't count.
        return w && w->isVisibleTo(row(tno));
    }
    QString text(const QString& name) {
        auto* label = find<QLabel>(name);
        // A missing label and an empty one both give an empty string; use find() where the
        // difference matters.
        return label ? label->text() : QString();
    }
    bool shown(const QString& name) {
        QWidget* w = find(name);
        return w && w->isVisibleTo(view());
    }
    void click(QAbstractButton* button) {
        // A failed check returns from this helper only: the test is marked as failed, but the
        // lines after the call still run.
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A right click where the user points, in the view's coordinates.
    void rightClick(QWidget* target, QPoint at = {}) {
        // A null point means "not given", so an explicit (0, 0) also ends up at the centre.
        if (at.isNull()) at = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        // sendEvent delivers at once and takes no ownership, which is why the event can live on
        // the stack; processEvents then runs what the handler posted.
        QCoreApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
    }
};

}  // namespace stintbar::testing
