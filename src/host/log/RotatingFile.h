// The log file with its size limit: rotation to dated names and trimming of old rotated files.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stintbar::host::log {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

class RotatingFile {
public:
    // The file is `folder`/`baseName`.log; rotated copies are `baseName`_<UTC time>.log.
    RotatingFile(std::filesystem::path folder, std::string baseName, std::uint64_t sizeLimit,
                 WallClock now);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Creates the folder, opens the file, rotates an oversized one and keeps the `keep` newest
    // rotated files. Answers the reason when any of it fails.
    std::optional<std::string> start(std::size_t keep);

    // Appends one whole line, rotating first when it would carry a non-empty file past the limit.
    // Failures here are swallowed: a lost line must never stop the program.
    void append(std::string_view line);

    std::filesystem::path path() const { return m_folder / (m_baseName + ".log"); }
    std::uint64_t size() const { return m_size; }

    // "Stintbar_2025-03-07_09-05-00.log" for that UTC instant.
    static std::string rotatedName(const std::string& baseName,
                                   std::chrono::system_clock::time_point at);

private:
    std::optional<std::string> open();
    std::optional<std::string> rotate();
    std::optional<std::string> trim(std::size_t keep);
    void close();

    std::filesystem::path m_folder;
    std::string m_baseName;
    std::uint64_t m_limit;
    WallClock m_now;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

}  // namespace stintbar::host::log
