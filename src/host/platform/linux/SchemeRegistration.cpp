// The desktop entry, xdg-mime, and mimeapps.list when xdg-mime is missing.
#include "host/platform/linux/SchemeRegistration.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace stintbar::host::platform {

namespace {

// Makes the desktop hand links of one scheme to a given executable, and checks whether it does.
// registerUrlScheme() and isUrlSchemeRegistered() both build the expected entry through
// desktopEntry() and execLine(); the first writes it, the second compares it with the file on
// disk. The default handler is set and queried through xdg-mime, with mimeapps.list handled
// directly as the fallback. The functions share no changing state in memory: what they agree on
// lives in the user's data and configuration folders.
constexpr int kToolTimeoutMs = 10000;

// A relative value is ignored just like an unset one; `fallback` is taken relative to the home
// folder.
QString xdgFolder(const char* variable, const char* fallback) {
    const QString v = qEnvironmentVariable(variable);
    if (!v.isEmpty() && QDir::isAbsolutePath(v)) return v;
    return QDir::home().filePath(QString::fromUtf8(fallback));
}

QString entryPath() {
    return QDir(userApplicationsFolder()).filePath(QString::fromUtf8(kDesktopEntryName));
}

// Runs a tool; its trimmed standard output, or none when it cannot run or fails.
std::optional<QString> runTool(const QString& program, const QStringList& arguments,
                               QString* error = nullptr) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        if (error) *error = program + ": not found";
        return std::nullopt;
    }
    QProcess process;
    process.start(path, arguments);
    // waitForFinished() is also false when the process could not start, so this one test covers a
    // failed start, a timeout, a crash and a nonzero exit code.
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error) {
            // The tool's own message is preferred, and errorString() fills in when standard error
            // stayed empty. Both are read before kill(), so the text describes the first failure
            // and not the kill.
            const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            *error = program + ": " + (why.isEmpty() ? process.errorString() : why);
        }
        // After a timeout the child is still running. It is ended and waited for here, because a
        // QProcess should not be destroyed while its process is alive.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString mimeappsPath() {
    return QDir(xdgFolder("XDG_CONFIG_HOME", ".config")).filePath(QStringLiteral("mimeapps.list"));
}

// Without xdg-mime: the user's own choice in mimeapps.list.
std::optional<QString> defaultFromMimeapps() {
    QFile file(mimeappsPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    bool inDefaults = false;
    const QString key = QString::fromUtf8(kSchemeMimeType) + "=";
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('['))
            inDefaults = line == QStringLiteral("[Default Applications]");
        else if (inDefaults && line.startsWith(key))
            return line.mid(key.size()).section(';', 0, 0).trimmed();
    }
    return std::nullopt;
}

// Edits the lines in memory and then replaces the file as a whole, so unrelated groups and keys
// are carried over. `error` must not be null, since each failure writes to it.
bool setDefaultInMimeapps(QString* error) {
    QFile file(mimeappsPath());
    QStringList lines;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            // Going on without the old content would replace the user's other choices with this
            // single entry.
            return false;
        }
        // A final line break leaves an empty last element: "a\n" splits into "a" and "". Such
        // elements are dropped because the save below adds its own line break, and blank lines
        // would otherwise pile up with each run.
        lines = QString::fromUtf8(file.readAll()).split('\n');
        file.close();
        while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    }
    const QString key = QString::fromUtf8(kSchemeMimeType) + "=";
    const QString entry = key + QString::fromUtf8(kDesktopEntryName) + ";";
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == QStringLiteral("[Default Applications]")) group = i;
    }
    if (group < 0) {
        if (!lines.isEmpty()) lines << QString();
        lines << QStringLiteral("[Default Applications]") << entry;
    } else {
        qsizetype i = group + 1;
        bool replaced = false;
        // The next header ends the search, so the same key in another group stays untouched. The
        // loop continues after a match, which gives repeated lines the new value too.
        for (; i < lines.size() && !lines[i].trimmed().startsWith('['); ++i) {
            if (lines[i].trimmed().startsWith(key)) {
                lines[i] = entry;
                replaced = true;
            }
        }
        // Directly below the header is inside the group even when the group is empty or the last
        // one in the file.
        if (!replaced) lines.insert(group + 1, entry);
    }
    // The result needs no check here: without the folder, opening the file below fails and
    // supplies the error text.
    QDir().mkpath(QFileInfo(mimeappsPath()).absolutePath());
    QSaveFile out(mimeappsPath());
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join('\n') + '\n').toUtf8()) < 0 ||
        !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace

std::optional<QString> execLine(const QString& executable) {
    // A path without reserved characters stays bare: some launchers (xdg-open's own fallback
    // among them) do not understand quotes.
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`%");
    const bool plain = std::none_of(executable.begin(), executable.end(), [](QChar c) {
        return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
    // none_of() is true for an empty path, hence the extra test; such a path falls through and
    // becomes a quoted empty argument.
    if (plain && !executable.isEmpty()) return executable + " %u";
    // For example, /opt/a $b is first escaped to /opt/a \$b, then its backslash is doubled, giving
    // "/opt/a \\$b" %u. The %u stays outside the quotes as an argument of its own.
    QString quoted;
    for (const QChar c : executable) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
        // Inside double quotes: ", `, $ and \ are escaped with a backslash; a literal % is %%.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    // The file format then escapes every backslash once more.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return "\"" + quoted + "\" %u";
}

std::optional<QString> desktopEntry(const QString& executable) {
    const auto exec = execLine(executable);
    if (!exec) return std::nullopt;
    // The two-argument arg() fills both places in one pass. Chained calls would also search the
    // inserted path: /opt/50%2 is written as /opt/50%%2, and the second call would replace the %2
    // in it.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Stintbar\n"
               "Comment=Měření času na požadavcích\n"
               "Exec=%1\n"
               "Terminal=false\n"
               "StartupNotify=false\n"
               "Categories=Office;\n"
               "MimeType=%2;\n")
        .arg(*exec, QString::fromUtf8(kSchemeMimeType));
}

QString userApplicationsFolder() {
    return QDir(xdgFolder("XDG_DATA_HOME", ".local/share"))
        .filePath(QStringLiteral("applications"));
}

bool isUrlSchemeRegistered(const QString& executable) {
    std::optional<QString> handler = runTool(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QString::fromUtf8(kSchemeMimeType)});
    // The fallback applies whenever the tool yields no result, so also after a timeout or an error
    // exit. An empty answer is a result, though: it names no handler and ends in false below.
    if (!handler) handler = defaultFromMimeapps();
    if (!handler || *handler != QString::fromUtf8(kDesktopEntryName)) return false;
    // The entry must start this program: after a move the user registers again.
    const auto expected = desktopEntry(executable);
    // The text is compared character for character, so changing the template in desktopEntry()
    // makes entries written earlier count as unregistered until the user registers again.
    QFile file(entryPath());
    return expected && file.open(QIODevice::ReadOnly) &&
           QString::fromUtf8(file.readAll()) == *expected;
}

// The entry is written before the default is set, so the default is not pointed at a file still to
// be created. If the second step fails, the entry stays on disk and the answer is an error.
SchemeAnswer registerUrlScheme(const QString& executable) {
    auto failed = [](const QString& why) {
        return SchemeAnswer{false, kSchemeFailedText + why.toStdString()};
    };
    const auto entry = desktopEntry(executable);
    if (!entry) return failed(QStringLiteral("cesta k programu obsahuje řídicí znaky"));
    if (!QDir().mkpath(userApplicationsFolder()))
        return failed(QStringLiteral("nelze vytvořit ") + userApplicationsFolder());
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(entry->toUtf8()) < 0 || !file.commit())
        return failed(file.errorString());

    QString error;
    // Unlike the query, this edits mimeapps.list only when the tool is absent; a tool that runs
    // and fails is reported to the caller.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        if (!setDefaultInMimeapps(&error)) return failed(error);
    } else if (!runTool(QStringLiteral("xdg-mime"),
                        {QStringLiteral("default"), QString::fromUtf8(kDesktopEntryName),
                         QString::fromUtf8(kSchemeMimeType)},
                        &error)) {
        return failed(error);
    }
    // Desktops that read the cache of handlers see the entry at once; without the tool they
    // read the entry itself.
    runTool(QStringLiteral("update-desktop-database"), {userApplicationsFolder()});
    return {true, kSchemeRegisteredText};
}

}  // namespace stintbar::host::platform
