// Binds asynchronous work to the life of the object that started it: a Qt context object that
// the object holds as its last member, so it is the first thing to go when the object does.
#pragma once

#include <memory>
#include <utility>

#include <QObject>
#include <QPointer>

namespace stintbar::bridge {

// Hold it as the last data member, `bridge::Lifetime m_lifetime;`: members are destroyed in the
// reverse order of their declaration, so from the end of the destructor's body on, every watch
// reads false and every guarded callback does nothing, before any other member goes. A class
// whose destructor body could resume its own work calls end() first.
//
// In a coroutine: take `const auto alive = m_lifetime.watch();` before the first co_await and
// check `if (!alive) co_return;` after every one. A callback handed out: m_lifetime.guard(f).
// A connection or timer that must end with the object: m_lifetime.context() as its context.
class Lifetime {
public:
    // Reads true while the holder lives; copied freely into coroutines and callbacks.
    class Watch {
    public:
        explicit operator bool() const { return !m_context.isNull(); }

    private:
        friend class Lifetime;
        explicit Watch(QObject* context) : m_context(context) {}
        QPointer<QObject> m_context;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const { return Watch(m_context.get()); }
    // The context of connections and single-shot timers: they end with the holder.
    QObject* context() const { return m_context.get(); }
    // `f` as a callback that does nothing once the holder is gone.
    template <class F>
    auto guard(F f) const {
        return [alive = watch(), f = std::move(f)](auto&&... args) mutable {
            if (alive) f(std::forward<decltype(args)>(args)...);
        };
    }
    // Ends the holder's life early: from here on every watch reads false.
    void end() { m_context.reset(); }

private:
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

}  // namespace stintbar::bridge
