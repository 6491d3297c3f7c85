// The failure of a sign-in, with the Czech message the views show and an optional code.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace stintbar::server {

class AuthError : public std::runtime_error {
public:
    explicit AuthError(const std::string& message, std::optional<std::string> code = std::nullopt)
        : std::runtime_error(message), m_code(std::move(code)) {}

    static constexpr const char* kName = "AuthError";
    std::string message() const { return what(); }
    const std::optional<std::string>& code() const { return m_code; }

private:
    std::optional<std::string> m_code;
};

// The step of the sign-in whose host command failed.
enum class SignInStep { OpenReceiver, OpenBrowser, BrowserReturn, TokenRequest };

// A host command that answered with its bare error text; the text passes through unchanged.
class HostCommandError : public std::runtime_error {
public:
    HostCommandError(SignInStep step, const std::string& text)
        : std::runtime_error(text), m_step(step) {}
    SignInStep step() const { return m_step; }
    // The step in a few words, for the log.
    const char* stepName() const {
        switch (m_step) {
            case SignInStep::OpenReceiver:
                return "opening the receiver";
            case SignInStep::OpenBrowser:
                return "opening the browser";
            case SignInStep::BrowserReturn:
                return "waiting for the browser";
            case SignInStep::TokenRequest:
                return "token request";
        }
        return "sign-in";
    }

private:
    SignInStep m_step;
};

}  // namespace stintbar::server
