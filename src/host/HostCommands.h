// The named host commands that views call: one dispatcher, a closed table of names.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace stintbar::host {

// An answer: a JSON value (null for an empty answer) or a bare error text.
struct CommandAnswer {
    bool ok = true;
    nlohmann::json value;
    std::string error;
    static CommandAnswer success(nlohmann::json v = nullptr) { return {true, std::move(v), {}}; }
    static CommandAnswer failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

enum class ArgType { Text, Port, Int32, TextRecord };

struct ArgRules {
    std::string name;
    ArgType type;
};

// The arguments of one call after reading: each by name, already checked against its type.
class CommandArgs {
public:
    explicit CommandArgs(nlohmann::json values) : m_values(std::move(values)) {}
    std::string text(const std::string& name) const { return m_values.at(name).get<std::string>(); }
    std::uint16_t port(const std::string& name) const {
        return m_values.at(name).get<std::uint16_t>();
    }
    std::int32_t int32(const std::string& name) const {
        return m_values.at(name).get<std::int32_t>();
    }
    std::map<std::string, std::string> record(const std::string& name) const {
        return m_values.at(name).get<std::map<std::string, std::string>>();
    }

private:
    nlohmann::json m_values;
};

using Reply = std::function<void(CommandAnswer)>;
// A handler answers exactly once through `reply`, inside the call or later (background tasks).
using CommandHandler = std::function<void(const CommandArgs&, Reply reply)>;

class HostCommands {
public:
    static constexpr std::size_t kMinNameLength = 8;
    static constexpr std::size_t kMaxNameLength = 24;

    // The shell's errors for an unknown command and for bad arguments.
    static std::string unknownCommandError(const std::string& name);
    static std::string argumentError(const std::string& command, const std::string& arg,
                                     const std::string& why);

    void add(std::string name, std::vector<ArgRules> args, CommandHandler handler);
    bool has(const std::string& name) const { return m_commands.count(name) > 0; }
    std::vector<std::string> names() const;

    // Routes one call. `reply` is called exactly once (possibly before this returns).
    void invoke(const std::string& name, const nlohmann::json& args, Reply reply) const;

private:
    struct Entry {
        std::vector<ArgRules> args;
        CommandHandler handler;
    };
    std::map<std::string, Entry> m_commands;
};

}  // namespace stintbar::host
