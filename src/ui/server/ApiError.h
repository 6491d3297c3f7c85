// The refusal of a server call: the HTTP status, the Czech message the views show, an optional
// code.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace stintbar::server {

class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message, std::optional<std::string> code = std::nullopt)
        : std::runtime_error(message), m_status(status), m_code(std::move(code)) {}

    static constexpr const char* kName = "ApiError";
    // An answer that arrived but cannot be what the call asked for.
    static constexpr const char* kInvalidAnswerCode = "invalid_response";
    static constexpr const char* kInvalidAnswerMessage =
        "Server poslal odpověď, které Stintbar nerozumí.";

    // The error of a refused call from its status and body: `detail`, else `title`, else
    // "HTTP <status>"; `code` when the body carries one. Only text fields count; a body that is not
    // JSON, or nests deeper than kMaxJsonDepth, counts as none.
    static ApiError fromAnswer(int status, const std::string& body);
    static ApiError invalidAnswer(int status) {
        return ApiError(status, kInvalidAnswerMessage, std::string(kInvalidAnswerCode));
    }

    int status() const { return m_status; }
    std::string message() const { return what(); }
    const std::optional<std::string>& code() const { return m_code; }

private:
    int m_status;
    std::optional<std::string> m_code;
};

// A write that went out, or may have, without an answer coming back (time-out, connection closed
// after the body was sent): the server may have taken it. Its message is Czech.
class DeliveryUncertain : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    static constexpr const char* kTimeoutMessage =
        "Server neodpověděl do 30 sekund. Čas možná už odešel.";
    static constexpr const char* kClosedMessage =
        "Spojení se přerušilo dřív, než server odpověděl. Čas možná už odešel.";
};

// The Czech text of a call that got no answer, from its QNetworkReply::NetworkError: whether the
// server refused or closed the connection, could not be found, the secure connection failed, or
// the network itself is down.
std::string networkFailureMessage(int networkError);

}  // namespace stintbar::server
