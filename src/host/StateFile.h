// The crash-safe state file "state.json" in the application data folder.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host {

inline constexpr const char* kStateFileName = "state.json";
inline constexpr const char* kStateTempFileName = "state.json.tmp";

struct StateFileText {
    std::optional<std::string> text;   // nullopt: the file does not exist
    std::optional<std::string> error;  // the system's description of any other failure
};

// Reads the whole file as UTF-8 text, byte for byte.
StateFileText readStateFile(const QString& folder);

// Replaces the file through the temporary file and one rename, creating the folder when missing.
// Writes run one at a time. Answers the system's error text on failure; the previous file is then
// untouched.
std::optional<std::string> writeStateFile(const QString& folder, const std::string& json);

}  // namespace stintbar::host
