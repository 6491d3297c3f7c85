// The means to unregister a listener: cancel() or let it go out of scope.
#pragma once

#include <functional>
#include <utility>

namespace stintbar::bridge {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : m_cancel(std::exchange(o.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            cancel();
            m_cancel = std::exchange(o.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto c = std::exchange(m_cancel, nullptr)) c();
    }
    // Keep the listener for the life of the program.
    void release() { m_cancel = nullptr; }

private:
    std::function<void()> m_cancel;
};

}  // namespace stintbar::bridge
