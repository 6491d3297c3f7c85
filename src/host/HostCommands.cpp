// Dispatch of host commands: whole-name match, typed arguments, one answer per call.
#include "host/HostCommands.h"

#include <memory>

namespace stintbar::host {

using nlohmann::json;

namespace {

// Reads one argument; returns the reason when it is missing or of the wrong type.
std::optional<std::string> checkArg(const json& args, const ArgSpec& spec, json& out) {
    if (!args.is_object() || !args.contains(spec.name)) return "missing required key " + spec.name;
    const json& v = args[spec.name];
    switch (spec.type) {
        case ArgType::Text:
            if (!v.is_string()) return "expected a string";
            break;
        case ArgType::Port:
            if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 65535)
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
    out[spec.name] = v;
    return std::nullopt;
}

}  // namespace

std::string HostCommands::unknownCommandError(const std::string& name) {
    return "Command " + name + " not found";
}

std::string HostCommands::argumentError(const std::string& command, const std::string& arg,
                                        const std::string& why) {
    return "invalid args `" + arg + "` for command `" + command + "`: " + why;
}

void HostCommands::add(std::string name, std::vector<ArgSpec> args, CommandHandler handler) {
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
    for (const ArgSpec& spec : it->second.args) {
        if (auto why = checkArg(args, spec, read)) {
            reply(CommandAnswer::failure(argumentError(name, spec.name, *why)));
            return;
        }
    }
    // Exactly one answer, whatever the handler does.
    auto answered = std::make_shared<bool>(false);
    Reply once = [answered, reply = std::move(reply)](CommandAnswer a) {
        if (*answered) return;
        *answered = true;
        reply(std::move(a));
    };
    try {
        it->second.handler(CommandArgs(std::move(read)), once);
    } catch (const std::exception& e) {
        once(CommandAnswer::failure(e.what()));
    }
}

}  // namespace stintbar::host
