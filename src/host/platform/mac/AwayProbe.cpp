// Screen lock and sleep on macOS: the distributed screen-lock notifications and the power
// manager's sleep and wake messages, both delivered on the main run loop, which Qt's event loop
// runs.
#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOMessage.h>
#include <IOKit/pwr_mgt/IOPMLib.h>

#include <QObject>

#include "host/PresenceMonitor.h"

namespace stintbar::host {

namespace {

// Turns system notifications into begin and end calls on a shared AwayPeriod, with Locked and
// Asleep as separate causes. The constructor registers two static callbacks that get `this` as
// their context, and the destructor takes both registrations back. Lock and unlock arrive through
// the distributed notification center, sleep and wake through a power management port attached to
// the main run loop. Sleep messages must also be answered, or the system waits before it sleeps.
const CFStringRef kLocked = CFSTR("com.apple.screenIsLocked");
const CFStringRef kUnlocked = CFSTR("com.apple.screenIsUnlocked");

class MacAwayProbe final : public QObject {
public:
    // The object's address is handed to the system here, so it must stay in place until the
    // destructor has unregistered it.
    explicit MacAwayProbe(std::shared_ptr<AwayPeriod> period) : m_period(std::move(period)) {
        CFNotificationCenterRef center = CFNotificationCenterGetDistributedCenter();
        // One callback serves both names and tells them apart by the name it receives.
        for (CFStringRef name : {kLocked, kUnlocked})
            CFNotificationCenterAddObserver(center, this, &MacAwayProbe::onScreenLock, name,
                                            nullptr,
                                            CFNotificationSuspensionBehaviorDeliverImmediately);
        // Fills in the port and the notifier. On failure it returns MACH_PORT_NULL; sleep then
        // goes unnoticed while the screen lock is still followed.
        m_rootPort =
            IORegisterForSystemPower(this, &m_notifyPort, &MacAwayProbe::onPower, &m_notifier);
        // The common modes keep the messages coming while the run loop is in another mode, such as
        // during menu tracking.
        if (m_rootPort != MACH_PORT_NULL)
            CFRunLoopAddSource(CFRunLoopGetMain(), IONotificationPortGetRunLoopSource(m_notifyPort),
                               kCFRunLoopCommonModes);
    }

    ~MacAwayProbe() override {
        // Must happen before the object is gone, as the center would go on calling with a dangling
        // pointer.
        CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDistributedCenter(), this);
        if (m_rootPort != MACH_PORT_NULL) {
            // Undoes the registration in reverse: the source leaves the run loop first and the
            // port that owns it is destroyed last. Without a root port there is nothing to undo.
            CFRunLoopRemoveSource(CFRunLoopGetMain(),
                                  IONotificationPortGetRunLoopSource(m_notifyPort),
                                  kCFRunLoopCommonModes);
            IODeregisterForSystemPower(&m_notifier);
            IOServiceClose(m_rootPort);
            IONotificationPortDestroy(m_notifyPort);
        }
    }

private:
    static void onScreenLock(CFNotificationCenterRef, void* observer, CFNotificationName name,
                             const void*, CFDictionaryRef) {
        auto* self = static_cast<MacAwayProbe*>(observer);
        // Only the two registered names arrive, so anything other than kLocked is the unlock.
        if (CFStringCompare(name, kLocked, 0) == kCFCompareEqualTo)
            self->m_period->begin(AwayPeriod::Cause::Locked);
        else
            self->m_period->end(AwayPeriod::Cause::Locked);
    }

    static void onPower(void* context, io_service_t, natural_t message, void* argument) {
        auto* self = static_cast<MacAwayProbe*>(context);
        switch (message) {
            case kIOMessageCanSystemSleep:
                // Not ours to refuse.
                IOAllowPowerChange(self->m_rootPort, reinterpret_cast<intptr_t>(argument));
                break;
            case kIOMessageSystemWillSleep:
                // Recorded before the reply, because the machine may go to sleep as soon as the
                // change is allowed. `argument` carries the id that the reply must return.
                self->m_period->begin(AwayPeriod::Cause::Asleep);
                IOAllowPowerChange(self->m_rootPort, reinterpret_cast<intptr_t>(argument));
                break;
            case kIOMessageSystemHasPoweredOn:
                // Ends only the Asleep cause. A screen that is still locked after waking waits for
                // its own unlock notification.
                self->m_period->end(AwayPeriod::Cause::Asleep);
                break;
            default:
                break;
        }
    }

    // Shared ownership keeps the period alive for as long as callbacks can reach it.
    std::shared_ptr<AwayPeriod> m_period;
    io_connect_t m_rootPort = MACH_PORT_NULL;
    IONotificationPortRef m_notifyPort = nullptr;
    io_object_t m_notifier = 0;
};

}  // namespace

// The caller sees a plain QObject; destroying it is what stops the notifications.
std::unique_ptr<QObject> makeAwayProbe(std::shared_ptr<AwayPeriod> period) {
    return std::make_unique<MacAwayProbe>(std::move(period));
}

}  // namespace stintbar::host
