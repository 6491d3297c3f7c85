// How an action reads its arguments: every value checked for its type and held to its range
// before anything changes.
#pragma once

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/core/Bounds.h"
#include "ui/core/TrackerState.h"

namespace stintbar::core::actions {

using nlohmann::json;

// Thrown while reading arguments; the action then changes nothing.
struct BadArguments : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A calendar day that exists ("2024-02-30" does not).
bool isRealDate(const std::string& key);

class Args {
public:
    // Values held to their range are described in `warnings` (may be null).
    Args(const json& args, std::vector<std::string>* warnings)
        : m_args(args), m_warnings(warnings) {}

    // A nested record (a selection, an update) read with the same warnings.
    Args nested(const json& record) const { return Args(record, m_warnings); }

    const json* find(const char* key) const {
        if (!m_args.is_object()) return nullptr;
        auto it = m_args.find(key);
        return it == m_args.end() ? nullptr : &*it;
    }
    bool has(const char* key) const {
        const json* v = find(key);
        return v && !v->is_null();
    }
    const json& required(const char* key) const {
        const json* v = find(key);
        if (!v || v->is_null()) throw BadArguments(std::string("missing ") + key);
        return *v;
    }
    std::string text(const char* key) const { return textOf(required(key), key); }
    // Missing or null reads as absent.
    std::optional<std::string> optionalText(const char* key) const {
        if (!has(key)) return std::nullopt;
        return textOf(*find(key), key);
    }
    double number(const char* key) const { return numberOf(required(key), key); }
    // Seconds that may be negative (the action floors them at 0), at most kMaxSeconds.
    double seconds(const char* key) const {
        return atMost(numberOf(required(key), key), kMaxSeconds, key);
    }
    // A non-negative number of seconds, at most kMaxSeconds.
    double amount(const char* key) const { return amountOf(required(key), key); }
    // A non-negative number of minutes, at most kMaxSeconds in all.
    double minutes(const char* key) const {
        const double m = numberOf(required(key), key);
        if (m < 0) throw BadArguments(std::string(key) + " is negative");
        return atMost(m, kMaxSeconds / kSecondsPerMinute, key);
    }
    // A change of a day weight, within ±kMaxWeight (the result is held to the weight range).
    double weightDelta(const char* key) const {
        const double d = numberOf(required(key), key);
        if (d < -kMaxWeight) return -atMost(-d, kMaxWeight, key);
        return atMost(d, kMaxWeight, key);
    }
    bool flag(const char* key) const {
        const json& v = required(key);
        if (!v.is_boolean()) throw BadArguments(std::string(key) + " is not a boolean");
        return v.get<bool>();
    }
    DateKey date(const char* key) const {
        std::string d = text(key);
        if (!isRealDate(d)) throw BadArguments(std::string(key) + " is not a date");
        return d;
    }
    // A per-day map as the review views edit it: dates to non-negative seconds.
    DayMap days(const char* key) const {
        const json& v = required(key);
        if (!v.is_object()) throw BadArguments(std::string(key) + " is not a per-day map");
        DayMap out;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!isRealDate(it.key())) throw BadArguments(std::string(key) + " has a bad date");
            out[it.key()] = amountOf(it.value(), key);
        }
        return out;
    }

private:
    static std::string textOf(const json& v, const char* key) {
        if (!v.is_string()) throw BadArguments(std::string(key) + " is not text");
        return v.get<std::string>();
    }
    static double numberOf(const json& v, const char* key) {
        if (!v.is_number()) throw BadArguments(std::string(key) + " is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw BadArguments(std::string(key) + " is not finite");
        return d;
    }
    double amountOf(const json& v, const char* key) const {
        const double d = numberOf(v, key);
        if (d < 0) throw BadArguments(std::string(key) + " is negative");
        return atMost(d, kMaxSeconds, key);
    }
    double atMost(double value, double top, const char* key) const {
        if (value <= top) return value;
        if (m_warnings)
            m_warnings->push_back(std::string(key) + " " + json(value).dump() + " held to " +
                                  json(top).dump());
        return top;
    }

    const json& m_args;
    std::vector<std::string>* m_warnings;
};

}  // namespace stintbar::core::actions
