// Calls a host command and collects every answer it gives, for checking that there is one.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HostCommands.h"

namespace stintbar::testing {

struct Answers {
    std::mutex mutex;
    std::vector<host::CommandAnswer> list;
    std::size_t size() {
        std::lock_guard lock(mutex);
        return list.size();
    }
};

inline std::shared_ptr<Answers> call(const host::HostCommands& commands, const std::string& name,
                                     const nlohmann::json& args = nlohmann::json::object()) {
    auto answers = std::make_shared<Answers>();
    commands.invoke(name, args, [answers](host::CommandAnswer a) {
        std::lock_guard lock(answers->mutex);
        answers->list.push_back(std::move(a));
    });
    return answers;
}

}  // namespace stintbar::testing
