// Asynchronous, ordered delivery of window events.
#include "host/EventBus.h"

#include <QMetaObject>

namespace stintbar::host {

void EventBus::emitEvent(const std::string& name, Payload payload) {
    bool post = false;
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.emplace_back(name, std::move(payload));
        post = !m_deliveryPosted;
        m_deliveryPosted = true;
    }
    if (post) QMetaObject::invokeMethod(this, &EventBus::deliverQueued, Qt::QueuedConnection);
}

EventBus::ListenerId EventBus::listen(const std::string& name, Handler handler) {
    ListenerId id = m_nextId++;
    m_listeners.emplace(id, Listener{name, std::move(handler)});
    return id;
}

void EventBus::unlisten(ListenerId id) {
    m_listeners.erase(id);
}

void EventBus::deliverQueued() {
    // One event per pass through the queue: events emitted by a handler go behind those
    // already waiting, which keeps the order of emission.
    for (;;) {
        std::pair<std::string, Payload> event;
        {
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty()) {
                m_deliveryPosted = false;
                return;
            }
            event = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Listeners added while delivering see only later events; removed ones get nothing more.
        std::vector<ListenerId> ids;
        for (const auto& [id, l] : m_listeners) {
            if (l.name == event.first) ids.push_back(id);
        }
        for (ListenerId id : ids) {
            auto it = m_listeners.find(id);
            if (it == m_listeners.end()) continue;
            Handler handler = it->second.handler;  // the handler may unlisten itself
            handler(event.second);
        }
    }
}

void EventBus::drain() {
    deliverQueued();
}

}  // namespace stintbar::host
