// The program's one log: standard output and the rotating file, for host, Qt and views alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/log/RotatingFile.h"

namespace stintbar::host::log {

// The numbers are those of the views' record operation.
enum class Level { Trace = 1, Debug = 2, Info = 3, Warn = 4, Error = 5 };

// The target of the host's own records; Qt's uncategorised messages (qWarning() and the like)
// come from our own code and are written under it too.
inline constexpr const char* kAppTarget = "app_lib";

struct LogSettings {
    std::filesystem::path folder;
    std::string baseName = "Stintbar";
    std::uint64_t sizeLimit = 5'000'000;
    std::size_t keepRotated = 3;
    Level minimum = Level::Info;
    bool toStdout = true;
    WallClock now = [] { return std::chrono::system_clock::now(); };
};

// "[2025-03-07][09:05:00][app_lib][WARN] text\n", the time in UTC. Always exactly one line: the
// control characters of the target and the message are escaped ("\n", "\r", "\t", "\x1b",
// "\u0085", "\u2028").
std::string formatLine(std::chrono::system_clock::time_point at, std::string_view target,
                       Level level, std::string_view message);

class Logger {
public:
    // Starts the file (folder, open, oversized rotation, trimming); null and `error` on failure.
    static std::unique_ptr<Logger> open(LogSettings settings, std::string& error);

    bool enabled(Level level) const { return level >= m_settings.minimum; }
    // Safe from any thread: one record is written whole to each output before the next.
    void write(Level level, std::string_view target, std::string_view message);

    std::filesystem::path filePath() const { return m_file.path(); }

private:
    explicit Logger(LogSettings settings);

    LogSettings m_settings;
    std::mutex m_mutex;
    RotatingFile m_file;
};

// Starts the log in the user's log folder and makes it the process's log, Qt's messages included:
// each under its category, the views' records (category "webview", the caller's place in the
// context's file) under "webview:<place>".
// Answers the reason when it cannot start; the program must not run on without its log.
std::optional<std::string> installLog();
std::optional<std::string> installLog(LogSettings settings);

// One record to the process's log (dropped before the log is installed).
void record(Level level, std::string_view target, std::string_view message);

}  // namespace stintbar::host::log
