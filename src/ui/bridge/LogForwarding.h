// logWarn and logError: a view's warnings and errors as one record each in the host's log,
// under "webview:" and the caller's place in the code.
#pragma once

#include <exception>
#include <ostream>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include <QString>
#include <nlohmann/json.hpp>

#include "ui/bridge/HostBridge.h"

namespace stintbar::bridge {

// The caller's place, taken where the call is written: `logWarn(host, ...)` converts `host`
// into a LogSite at the call, and so captures the caller's location.
struct LogSite {
    LogSite(bridge::HostBridge& h, std::source_location w = std::source_location::current())
        : host(h), where(w) {}
    bridge::HostBridge& host;
    std::source_location where;
};

// "function@file:line:column", the file relative to the source root.
std::string logLocation(const std::source_location& where);

// One value as the message shows it: an error by its message, text as it is, anything else as
// its JSON text, or its plain text form when it has no JSON form.
std::string logText(const std::exception& error);
std::string logText(const std::exception_ptr& error);
inline std::string logText(std::string_view text) {
    return std::string(text);
}
inline std::string logText(const std::string& text) {
    return text;
}
inline std::string logText(const char* text) {
    return text ? text : "null";
}
inline std::string logText(const QString& text) {
    return text.toStdString();
}

template <class T>
requires(!std::is_convertible_v<const T&, const std::exception&> &&
         !std::is_convertible_v<const T&, std::string_view> &&
         !std::is_convertible_v<const T&, QString> &&
         !std::is_same_v<T, std::exception_ptr>) std::string logText(const T& value) {
    if constexpr (std::is_constructible_v<nlohmann::json, const T&>) {
        try {
            return nlohmann::json(value).dump();
        } catch (const std::exception&) {
            // On to the plain text form (text that is no valid UTF-8, for example).
        }
    }
    if constexpr (requires(std::ostream & os) { os << value; }) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else {
        return "[value]";
    }
}

void forwardToLog(bridge::HostBridge& host, bridge::LogLevel level, const std::string& message,
                  const std::source_location& where);

template <class... T>
std::string joinLogValues(const T&... values) {
    std::string message;
    bool first = true;
    ((message += (first ? "" : " ") + logText(values), first = false), ...);
    return message;
}

template <class... T>
void logWarn(LogSite site, const T&... values) {
    forwardToLog(site.host, bridge::LogLevel::Warn, joinLogValues(values...), site.where);
}

template <class... T>
void logError(LogSite site, const T&... values) {
    forwardToLog(site.host, bridge::LogLevel::Error, joinLogValues(values...), site.where);
}

}  // namespace stintbar::bridge
