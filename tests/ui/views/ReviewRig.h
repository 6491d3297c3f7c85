// The main window's side of the idle and away review, without the main window: an owner store
// (the strip's) and the main window's mirror with its settings, and a window to put banners in.
#pragma once

#include <QtTest>

#include <QVBoxLayout>
#include <QWidget>

#include "support/TestHost.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/Store.h"
#include "ui/views/Theme.h"
#include "ui/views/ViewContext.h"

namespace stintbar::testing {

inline core::TrackedRequest reviewRequest(
    const std::string& tno, double held, core::RequestStatus status = core::RequestStatus::Active) {
    core::TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = "Projekt";
    r.desc = "Popis";
    r.held = held;
    r.days = {{"2026-12-15", 1.0}};
    r.status = status;
    return r;
}

struct ReviewRig {
    TestHost host;
    store::Store owner{host.bridge("strip"), nullptr};
    store::Store mirror{host.bridge("main"), nullptr};
    settings::SettingsSync settings{host.bridge("main")};
    views::ViewContext context{host.bridge("main"), mirror, settings};
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    QStringList actions;  // the actions that reached the owner, in order

    ReviewRig() {
        owner.start(store::StoreRole::Owner);
        mirror.start(store::StoreRole::Mirror);
        QObject::connect(&owner, &store::Store::actionDispatched,
                         [this](const QString& name) { actions << name; });
        window.resize(760, 520);
        views::applyBaseStyle(&window, views::Theme::dark());
    }

    // The owner's state, paused so that no tick moves the held times, as the main window's
    // mirror will have it.
    void setState(core::TrackerState s) {
        owner.setTrackerState(std::move(s), false, true);
        const std::string expected = core::toJson(owner.currentState()).dump();
        if (!QTest::qWaitFor([&] { return core::toJson(mirror.currentState()).dump() == expected; },
                             3000))
            qFatal("the mirror never received the state");
    }
    // Waits until the mirror has what the owner has.
    bool synced() {
        return QTest::qWaitFor(
            [&] {
                return core::toJson(mirror.currentState()).dump() ==
                       core::toJson(owner.currentState()).dump();
            },
            3000);
    }
};

}  // namespace stintbar::testing
