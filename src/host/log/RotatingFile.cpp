// The log file: whole lines only, dated rotation in UTC, at most a few rotated copies kept.
#include "host/log/RotatingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace stintbar::host::log {

namespace fs = std::filesystem;

namespace {
// Appends lines to one log file and moves it aside under a UTC-dated name when the next line would
// pass the size limit. m_fd is -1 while the file is closed, and m_size follows its length from the
// value read at opening. Rotation closes the file, trims old copies, renames and reopens, in that
// order. The class has no lock of its own, so calls must be serialised, as Logger::write does with
// its mutex.
std::string systemError(const std::string& what, const fs::path& p, int err) {
    return what + " " + p.string() + ": " + std::strerror(err);
}

std::string systemError(const std::string& what, const fs::path& p, const std::error_code& ec) {
    return what + " " + p.string() + ": " + ec.message();
}
}  // namespace

RotatingFile::RotatingFile(fs::path folder, std::string baseName, std::uint64_t sizeLimit,
                           WallClock now)
    : m_folder(std::move(folder)),
      m_baseName(std::move(baseName)),
      m_limit(sizeLimit),
      m_now(std::move(now)) {}

RotatingFile::~RotatingFile() {
    close();
}

std::string RotatingFile::rotatedName(const std::string& baseName,
                                      std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    // Zero-padded fields from year down to second make text order equal time order, which trim
    // relies on.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &tm);
    return baseName + "_" + stamp + ".log";
}

std::optional<std::string> RotatingFile::start(std::size_t keep) {
    std::error_code ec;
    if (!fs::exists(m_folder, ec)) {
        fs::create_directories(m_folder, ec);
        if (ec) return systemError("cannot create the log folder", m_folder, ec);
    }
    // The log holds request numbers, links and the server's messages: the folder is the user's
    // alone, like the data folder, and one an earlier version left open is tightened.
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return systemError("cannot make the log folder private", m_folder, ec);
    if (auto error = open()) return error;
    if (m_size >= m_limit) {
        if (auto error = rotate()) return error;
    }
    return trim(keep);
}

std::optional<std::string> RotatingFile::open() {
    // Read and write for the user alone, also for a file an earlier version created open; the
    // rotated files keep the mode under their new names.
    m_fd = ::open(path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return systemError("cannot open the log file", path(), errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || ((st.st_mode & 077) != 0 && ::fchmod(m_fd, 0600) != 0)) {
        const int err = errno;
        close();
        return systemError("cannot make the log file private", path(), err);
    }
    m_size = static_cast<std::uint64_t>(st.st_size);
    return std::nullopt;
}

void RotatingFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    // Marks the file closed, so a repeated close does nothing and append knows to reopen.
    m_fd = -1;
}

std::optional<std::string> RotatingFile::trim(std::size_t keep) {
    const std::string prefix = m_baseName + "_";
    const std::string suffix = ".log";
    std::vector<std::pair<std::string, fs::path>> rotated;  // (time text, path)
    std::error_code ec;
    fs::directory_iterator it(m_folder, ec);
    if (ec) return systemError("cannot list the log folder", m_folder, ec);
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // The live file "Stintbar.log" lacks the underscore and so is never listed for deletion.
        // The length test keeps the subtraction below from wrapping.
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        rotated.emplace_back(
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), entry.path());
    }
    if (rotated.size() <= keep) return std::nullopt;
    // The time text sorts oldest first.
    std::sort(rotated.begin(), rotated.end());
    // With 5 copies and `keep` 3, indexes 0 and 1, the two oldest, are deleted.
    for (std::size_t i = 0; i + keep < rotated.size(); ++i) {
        fs::remove(rotated[i].second, ec);
        if (ec) return systemError("cannot delete the old log file", rotated[i].second, ec);
    }
    return std::nullopt;
}

std::optional<std::string> RotatingFile::rotate() {
    close();
    std::error_code ec;
    std::optional<std::string> trimError;
    // Trimming to 2 leaves room for the copy made below, giving at most three.
    if (fs::exists(path(), ec)) {
        // A file that cannot be trimmed away must not stop the rotation itself.
        trimError = trim(2);
        const fs::path target = m_folder / rotatedName(m_baseName, m_now());
        if (fs::exists(target, ec)) {
            // Two rotations within one second: the earlier file keeps its content under ".bak".
            fs::rename(target, fs::path(target.string() + ".bak"), ec);
        }
        // Skipped when the move to ".bak" failed, since rename would replace the earlier file.
        if (!ec) fs::rename(path(), target, ec);
        if (ec) {
            // Keep logging into the old file rather than losing it.
            std::string error = systemError("cannot rotate the log file", path(), ec);
            open();
            return error;
        }
    }
    if (auto error = open()) return error;
    return trimError;
}

void RotatingFile::append(std::string_view line) {
    // open() answers an error text, so true means failure: this line is dropped and the next one
    // tries again.
    if (m_fd < 0 && open()) return;
    // With a limit of 100 and 90 bytes written, a line of 10 still fits and one of 11 rotates. An
    // empty file takes a line of any length, as rotating would gain nothing.
    if (m_size > 0 && m_size + line.size() > m_limit) {
        rotate();
        if (m_fd < 0) return;
    }
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, left);
        // A signal interrupted the call before any byte was taken, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
        m_size += static_cast<std::uint64_t>(n);
    }
}

}  // namespace stintbar::host::log
