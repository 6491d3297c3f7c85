// Dispatch of host commands: whole-name match, typed arguments, one answer per call.
#include "host/HostCommands.h"

#include <atomic>
#include <memory>

namespace stintbar::host {

using nlohmann::json;

namespace {

// Reads one argument; returns the reason when it is missing or of the wrong type.
std::optional<std::string> checkArg(const json& args, const ArgRules& desc, json& out) {
    if (!args.is_object() || !args.contains(desc.name)) return "missing required key " + desc.name;
    const json& v = args[desc.name];
    switch (desc.type) {
        case ArgType::Text:
            if (!v.is_string()) return "expected a string";
            break;
        case ArgType::Port:
            // A whole number either way: JSON text parses as unsigned, values built in code
            // from a signed int arrive signed.
            if (!v.is_number_integer()) return "expected a u16 number";
            if (v.is_number_unsigned()
                    ? v.get<std::uint64_t>() > 65535
                    : (v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 65535))
                return "expected a u16 number";
            break;
        case ArgType::Int32:
            if (!v.is_number_integer()) return "expected an i32 number";
            if (v.is_number_unsigned()) {
                if (v.get<std::uint64_t>() > 2147483647ULL) return "expected an i32 number";
            } else {
                auto i = v.get<std::int64_t>();
                if (i < -2147483648LL || i > 2147483647LL) return "expected an i32 number";
            }
            break;
        case ArgType::TextRecord:
            if (!v.is_object()) return "expected a map of strings";
            for (const auto& [k, item] : v.items()) {
                if (!item.is_string()) return "expected a map of strings";
            }
            break;
    }
    out[desc.name] = v;
    return std::nullopt;
}

class AnswerGuard {
public:
    AnswerGuard(std::string command, Reply reply)
        : m_command(std::move(command)), m_reply(std::move(reply)) {}
    AnswerGuard(const AnswerGuard&) = delete;
    AnswerGuard& operator=(const AnswerGuard&) = delete;
    ~AnswerGuard() { answer(CommandAnswer::failure("command " + m_command + " gave no answer")); }

    // Safe from any thread; only the first call answers.
    void answer(CommandAnswer a) {
        if (m_answered.exchange(true)) return;
        m_reply(std::move(a));
    }

private:
    std::string m_command;
    Reply m_reply;
    std::atomic<bool> m_answered{false};
};

}  // namespace

std::string HostCommands::unknownCommandError(const std::string& name) {
    return "Command " + name + " not found";
}

std::string HostCommands::argumentError(const std::string& command, const std::string& arg,
                                        const std::string& why) {
    return "invalid args `" + arg + "` for command `" + command + "`: " + why;
}

void HostCommands::add(std::string name, std::vector<ArgRules> args, CommandHandler handler) {
    m_commands[std::move(name)] = Entry{std::move(args), std::move(handler)};
}

std::vector<std::string> HostCommands::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : m_commands) out.push_back(name);
    return out;
}

void HostCommands::invoke(const std::string& name, const json& args, Reply reply) const {
    auto it = m_commands.find(name);
    if (name.size() < kMinNameLength || name.size() > kMaxNameLength || it == m_commands.end()) {
        reply(CommandAnswer::failure(unknownCommandError(name)));
        return;
    }
    json read = json::object();
    for (const ArgRules& desc : it->second.args) {
        if (auto why = checkArg(args, desc, read)) {
            reply(CommandAnswer::failure(argumentError(name, desc.name, *why)));
            return;
        }
    }
    // Exactly one answer, whatever the handler does: a second answer is dropped, and a handler
    // that lets go of every copy of its reply without answering gets an error answered for it.
    auto guard = std::make_shared<AnswerGuard>(name, std::move(reply));
    Reply once = [guard](CommandAnswer a) { guard->answer(std::move(a)); };
    try {
        it->second.handler(CommandArgs(std::move(read)), std::move(once));
    } catch (const std::exception& e) {
        guard->answer(CommandAnswer::failure(e.what()));
    }
}

}  // namespace stintbar::host
