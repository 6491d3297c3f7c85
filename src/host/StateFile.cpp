// The state file: whole-file reads, and writes that a crash or power cut cannot leave half done.
#include "host/StateFile.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "host/Folders.h"

namespace stintbar::host {

namespace {

std::string systemError(int code) {
    return std::error_code(code, std::system_category()).message();
}

std::string pathIn(const QString& folder, const char* name) {
    return QFile::encodeName(QDir(folder).filePath(QString::fromUtf8(name))).toStdString();
}

// Asks the system to put the file's data on stable storage, not just in its cache.
bool flushToDisk(int fd) {
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0) return true;
#endif
    return ::fsync(fd) == 0;
}

bool isValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] QString decoded = decoder.decode(QByteArrayView(bytes.data(), bytes.size()));
    return !decoder.hasError();
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failure of the close itself (a late write error) is seen.
    bool close() {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

}  // namespace

StateFileText readStateFile(const QString& folder) {
    return readDataFile(folder, kStateFileName);
}

StateFileText readDataFile(const QString& folder, const char* name) {
    const std::string path = pathIn(folder, name);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return {};
        return {std::nullopt, systemError(errno)};
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {std::nullopt, systemError(errno)};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!isValidUtf8(text)) return {std::nullopt, std::string(name) + " is not valid UTF-8 text"};
    return {std::move(text), std::nullopt};
}

std::optional<std::string> writeStateFile(const QString& folder, const std::string& json) {
    return writeDataFile(folder, kStateFileName, json);
}

std::optional<std::string> writeDataFile(const QString& folder, const char* name,
                                         const std::string& json) {
    // A temporary file has one fixed name: two writes at once would mix their bytes.
    static std::mutex mutex;
    std::lock_guard lock(mutex);

    if (auto error = ensurePrivateFolder(folder)) return error;
    const std::string target = pathIn(folder, name);
    const std::string tmp = target + ".tmp";

    // Readable by the user alone; a temporary file left by an earlier version is tightened too.
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return systemError(errno);
    if (::fchmod(fd.get(), 0600) != 0) return systemError(errno);
    std::size_t written = 0;
    while (written < json.size()) {
        ssize_t n = ::write(fd.get(), json.data() + written, json.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // Without this flush a power cut soon after the rename can leave an empty "state.json" on
    // common file systems (the rename reaches the disk before the data), losing the user's hours.
    if (!flushToDisk(fd.get())) return systemError(errno);
    if (!fd.close()) return systemError(errno);

    if (::rename(tmp.c_str(), target.c_str()) != 0) return systemError(errno);

    // Makes the rename itself durable. Every reader already sees the new file, and some file
    // systems refuse to flush a folder, so a failure here is not reported.
    FileDescriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) flushToDisk(dir.get());
    return std::nullopt;
}

}  // namespace stintbar::host
