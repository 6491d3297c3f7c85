// The process's log and the routing of Qt's messages into it.
#include "host/log/Log.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include <QtGlobal>

#include "host/Folders.h"

namespace stintbar::host::log {

namespace {
// Turns log records into single text lines for standard output and the rotating file. installLog
// opens a Logger, publishes it in a process-wide atomic pointer and only then installs the Qt
// message handler, so the handler finds a logger from its first message. Qt messages pass through
// qtMessage into record, which direct callers use too, and from there to Logger::write, where the
// level filter and the mutex sit.
const char* levelName(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "INFO";
}

// Leaked on purpose: Qt may still log while static objects are being destroyed.
std::atomic<std::shared_ptr<Logger>>& processLogger() {
    // Holds null until installLog stores a logger, which is why record tests the pointer.
    static auto* logger = new std::atomic<std::shared_ptr<Logger>>();
    return *logger;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text, so the loop goes on with the rest; on failure the
        // remainder is dropped.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

Level levelOf(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return Level::Debug;
        case QtInfoMsg:
            return Level::Info;
        case QtWarningMsg:
            return Level::Warn;
        case QtCriticalMsg:
        // Qt ends the program after the handler returns from a fatal message; the record is
        // written before that, as nothing here is queued.
        case QtFatalMsg:
            return Level::Error;
    }
    return Level::Info;
}

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* category = context.category;
    std::string target;
    if (!category || std::strcmp(category, "default") == 0) {
        target = kAppTarget;
    } else if (std::strcmp(category, "webview") == 0 && context.file && *context.file) {
        // The views' records carry the caller's place in the file slot of their context.
        target = std::string("webview:") + context.file;
    } else {
        target = category;
    }
    record(levelOf(type), target, message.toStdString());
}

// One record is one line, whatever its text holds: a line break, a carriage return or another
// control character in a message (a link handed over by a second start, a server's answer, a
// view's stack trace) is written as an escape, so no text can end its record early and make what
// follows look like a record of its own.
// The code point of a three-byte sequence at `i` that is written as an escape, else 0: the line
// and paragraph separators (U+2028, U+2029), the marks U+200E and U+200F, the embeddings and
// overrides U+202A to U+202E and the isolates U+2066 to U+2069.
char32_t escapedThreeByte(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size() || text[i] != '\xE2') return 0;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b2 < 0x80 || b2 > 0xBF) return 0;
    const char32_t code = 0x2000 | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
    if (b1 != 0x80 && b1 != 0x81) return 0;
    const bool escaped = code == 0x200E || code == 0x200F || code == 0x2028 || code == 0x2029 ||
                         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return escaped ? code : 0;
}

void appendEscaped(std::string& line, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            line += "\\x";
            line += kHex[c >> 4];
            line += kHex[c & 0xF];
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: the C1 controls, NEL among them, which some readers take for a
            // line break and terminals for the start of a command.
            const auto code = static_cast<unsigned char>(text[++i]);
            line += "\\u00";
            line += kHex[code >> 4];
            line += kHex[code & 0xF];
        } else if (const char32_t code = escapedThreeByte(text, i)) {
            // U+2028 and U+2029, the line and paragraph separators, and the bidirectional
            // controls, which would make a reader see the text after them reordered.
            line += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) line += kHex[(code >> shift) & 0xF];
            i += 2;
        } else if (c == 0xD8 && i + 1 < text.size() && text[i + 1] == '\x9C') {
            line += "\\u061c";  // the Arabic letter mark, a bidirectional control as well
            ++i;
        } else {
            line += static_cast<char>(c);
        }
    }
}
}  // namespace

std::string formatLine(std::chrono::system_clock::time_point at, std::string_view target,
                       Level level, std::string_view message) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S][", &tm);
    std::string line;
    line.reserve(message.size() + target.size() + 40);
    line += stamp;
    appendEscaped(line, target);
    line += "][";
    line += levelName(level);
    line += "] ";
    appendEscaped(line, message);
    line += '\n';
    return line;
}

// m_file is built from m_settings after the move, which works because m_settings is declared first
// in the class.
Logger::Logger(LogSettings settings)
    : m_settings(std::move(settings)),
      m_file(m_settings.folder, m_settings.baseName, m_settings.sizeLimit, m_settings.now) {}

std::unique_ptr<Logger> Logger::open(LogSettings settings, std::string& error) {
    // A closed standard output (a pipe whose reader left) must not end the program on the next
    // record: the write then just fails.
    if (settings.toStdout) std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<Logger> logger(new Logger(std::move(settings)));
    if (auto failure = logger->m_file.start(logger->m_settings.keepRotated)) {
        error = *failure;
        return nullptr;
    }
    return logger;
}

void Logger::write(Level level, std::string_view target, std::string_view message) {
    if (!enabled(level)) return;
    // Formatted before locking, so the mutex is held just for the two writes.
    const std::string line = formatLine(m_settings.now(), target, level, message);
    std::lock_guard lock(m_mutex);
    if (m_settings.toStdout) writeAll(STDOUT_FILENO, line);
    m_file.append(line);
}

std::optional<std::string> installLog() {
    LogSettings settings;
    settings.folder = appLogFolder().toStdString();
    return installLog(std::move(settings));
}

std::optional<std::string> installLog(LogSettings settings) {
    std::string error;
    std::shared_ptr<Logger> logger = Logger::open(std::move(settings), error);
    if (!logger) return error;
    processLogger().store(std::move(logger));
    qInstallMessageHandler(qtMessage);
    return std::nullopt;
}

void record(Level level, std::string_view target, std::string_view message) {
    // The local shared_ptr keeps the logger alive through the write even if another installLog
    // replaces it meanwhile.
    if (std::shared_ptr<Logger> logger = processLogger().load())
        logger->write(level, target, message);
}

}  // namespace stintbar::host::log
