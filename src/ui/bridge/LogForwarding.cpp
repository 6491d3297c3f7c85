// Forwarding of views' warnings and errors to the host's log.
#include "ui/bridge/LogForwarding.h"

namespace stintbar::bridge {

namespace {
// "QCoro::Task<...> stintbar::update::checkForUpdate(stintbar::bridge::HostBridge&, ...)"
// → "stintbar::update::checkForUpdate"
std::string functionName(std::string_view signature) {
    // Cutting at the first parenthesis comes first, so the spaces between parameters cannot be
    // taken for the one before the name. With no parenthesis, find gives npos and substr keeps the
    // whole text.
    signature = signature.substr(0, signature.find('('));
    if (const auto space = signature.rfind(' '); space != std::string_view::npos)
        signature.remove_prefix(space + 1);
    return std::string(signature);
}

std::string sourceFile(std::string_view path) {
    // The last "/src/" counts, so a folder of that name higher up does no harm:
    // "/home/src/app/src/ui/A.cpp" gives "ui/A.cpp".
    if (const auto src = path.rfind("/src/"); src != std::string_view::npos)
        return std::string(path.substr(src + 5));
    // Skips only the leading slash, so "tests/" stays in the result and marks the record as coming
    // from a test.
    if (const auto tests = path.rfind("/tests/"); tests != std::string_view::npos)
        return std::string(path.substr(tests + 1));
    return std::string(path);
}
}  // namespace

std::string logLocation(const std::source_location& where) {
    return functionName(where.function_name()) + "@" + sourceFile(where.file_name()) + ":" +
           std::to_string(where.line()) + ":" + std::to_string(where.column());
}

std::string logText(const std::exception& error) {
    return error.what();
}

std::string logText(const std::exception_ptr& error) {
    // Must come before the rethrow, which is undefined for a null pointer.
    if (!error) return "null";
    try {
        // An exception_ptr gives no access to its object, so it is thrown again and sorted by the
        // catch clauses.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void forwardToLog(bridge::HostBridge& host, bridge::LogLevel level, const std::string& message,
                  const std::source_location& where) {
    if (!host.insideHost()) return;
    try {
        host.log(level, message, logLocation(where));
    } catch (...) {
        // A record that cannot be forwarded is dropped; logging never breaks the caller.
    }
}

}  // namespace stintbar::bridge
