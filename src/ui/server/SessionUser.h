// The signed-in person as the company server describes them.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace stintbar::server {

struct SessionUser {
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> shortName;
    std::optional<std::string> email;

    bool operator==(const SessionUser&) const = default;

    // Fields that are missing or not text stay absent.
    static SessionUser fromJson(const nlohmann::json& j) {
        auto text = [&j](const char* key) -> std::optional<std::string> {
            if (j.is_object() && j.contains(key) && j[key].is_string())
                return j[key].get<std::string>();
            return std::nullopt;
        };
        return {text("firstName"), text("lastName"), text("shortName"), text("email")};
    }
};

}  // namespace stintbar::server
