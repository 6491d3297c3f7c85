// The crash-safe state file "state.json" in the application data folder.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host {

inline constexpr const char* kStateFileName = "state.json";
inline constexpr const char* kStateTempFileName = "state.json.tmp";
// The archive of finished requests, apart from the working state that is written every few
// seconds: two slots, so that the one the state file names is never the one being replaced.
inline constexpr int kArchiveSlots = 2;
inline constexpr const char* kArchiveFileNames[kArchiveSlots] = {"state-archive-0.json",
                                                                 "state-archive-1.json"};

struct StateFileText {
    std::optional<std::string> text;   // nullopt: the file does not exist
    std::optional<std::string> error;  // the system's description of any other failure
};

// Reads the whole file as UTF-8 text, byte for byte.
StateFileText readStateFile(const QString& folder);
// The same for one of the fixed file names above.
StateFileText readDataFile(const QString& folder, const char* name);

// Replaces the file through the temporary file and one rename, creating the folder when missing.
// Writes run one at a time. Answers the system's error text on failure; the previous file is then
// untouched.
std::optional<std::string> writeStateFile(const QString& folder, const std::string& json);
// The same for one of the fixed file names above ("<name>.tmp" beside it while writing).
std::optional<std::string> writeDataFile(const QString& folder, const char* name,
                                         const std::string& text);

}  // namespace stintbar::host
