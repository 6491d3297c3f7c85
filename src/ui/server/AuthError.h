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

// A host command that answered with its bare error text; the text passes through unchanged.
class HostCommandError : public std::runtime_error {
public:
    HostCommandError(std::string command, const std::string& text)
        : std::runtime_error(text), m_command(std::move(command)) {}
    const std::string& command() const { return m_command; }

private:
    std::string m_command;
};

}  // namespace stintbar::server
