// The payload of a window event: JSON, optionally carried as an immutable shared native value.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <nlohmann/json.hpp>

namespace stintbar {

// A window event's payload is JSON by contract. A sender that already holds the value as an
// immutable native object (the owner's TrackerState, broadcast every second) can hand that object
// over instead: receivers in this process take it without a JSON round trip, and the JSON text is
// produced once, only if some receiver asks for it.
class Payload {
public:
    Payload() : Payload(nlohmann::json()) {}
    Payload(nlohmann::json value)  // NOLINT: implicit, a payload is JSON
        : m_box(std::make_shared<Box>()) {
        m_box->value = std::move(value);
        std::call_once(m_box->once, [] {});
    }

    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Payload> &&
             !std::is_same_v<std::decay_t<T>, nlohmann::json> &&
             std::is_constructible_v<nlohmann::json, T>)
        Payload(T&& value)  // NOLINT: implicit, anything that is JSON
        : Payload(nlohmann::json(std::forward<T>(value))) {}

    template <class T>
    static Payload shared(std::shared_ptr<const T> value, nlohmann::json (*toJson)(const T&)) {
        Payload p(nullptr);
        p.m_box = std::make_shared<Box>();
        p.m_box->type = &typeid(T);
        p.m_box->make = [value, toJson] { return toJson(*value); };
        p.m_box->native = std::move(value);
        return p;
    }

    // The JSON form; computed at most once for all copies of this payload.
    const nlohmann::json& json() const {
        std::call_once(m_box->once, [this] { m_box->value = m_box->make(); });
        return m_box->value;
    }

    // The native value when the sender attached one of type T, else null.
    template <class T>
    std::shared_ptr<const T> native() const {
        if (!m_box->type || *m_box->type != typeid(T)) return nullptr;
        return std::static_pointer_cast<const T>(m_box->native);
    }

private:
    struct Box {
        std::shared_ptr<const void> native;
        const std::type_info* type = nullptr;
        std::function<nlohmann::json()> make;
        std::once_flag once;
        nlohmann::json value;
    };
    std::shared_ptr<Box> m_box;
};

}  // namespace stintbar
