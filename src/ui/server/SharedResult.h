// A pending result that any number of coroutines await; all receive the same value or failure.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace stintbar::server {

template <class T>
class SharedResult {
public:
    void resolve(T value) {
        m_value = std::move(value);
        settle();
    }
    void reject(std::exception_ptr error) {
        m_error = std::move(error);
        settle();
    }
    bool settled() const { return m_settled; }

    struct Awaiter {
        SharedResult& result;
        bool await_ready() const noexcept { return result.m_settled; }
        void await_suspend(std::coroutine_handle<> h) { result.m_waiters.push_back(h); }
        T await_resume() const {
            if (result.m_error) std::rethrow_exception(result.m_error);
            return *result.m_value;
        }
    };
    // The awaiting coroutine must keep this object alive (hold its shared_ptr) while it waits.
    Awaiter operator co_await() { return Awaiter{*this}; }

private:
    void settle() {
        m_settled = true;
        auto waiters = std::move(m_waiters);
        m_waiters.clear();
        for (auto h : waiters) h.resume();
    }

    bool m_settled = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
};

}  // namespace stintbar::server
