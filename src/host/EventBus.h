// Window events between the program's user-interface instances.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <QObject>

#include "common/Payload.h"

namespace stintbar::host {

// Every event goes to every listener of its name, asynchronously, on the event-loop thread, in
// the order of emission. emit() may be called from any thread.
class EventBus : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Payload&)>;
    using ListenerId = std::uint64_t;

    explicit EventBus(QObject* parent = nullptr) : QObject(parent) {}

    void emitEvent(const std::string& name, Payload payload);
    ListenerId listen(const std::string& name, Handler handler);
    void unlisten(ListenerId id);

    // Delivers everything queued so far (shutdown and tests).
    void drain();

private:
    void deliverQueued();

    struct Listener {
        std::string name;
        Handler handler;
    };
    std::mutex m_queueMutex;
    std::deque<std::pair<std::string, Payload>> m_queue;
    bool m_deliveryPosted = false;
    std::map<ListenerId, Listener> m_listeners;  // event-loop thread only
    ListenerId m_nextId = 1;
};

}  // namespace stintbar::host
