// The desktop entry, the link to a program whose path needs quoting, xdg-mime, and mimeapps.list
// when xdg-mime is missing.
#include "host/platform/linux/SchemeRegistration.h"

#include "host/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace stintbar::host::platform {

namespace {

constexpr int kToolTimeoutMs = 10000;
// The name of the link to the program in the data folder, for a program whose own path would
// need quoting.
constexpr const char* kLauncherLinkName = "stintbar";

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A path every launcher runs as it stands: none of the characters desktop entries reserve, nor
// "[" and "]" (xdg-open's shell would expand them as a pattern), nor "=" (env would take the path
// for a variable), nor a blank or control character.
bool isBare(const QString& path) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`%[]=");
    return !path.isEmpty() && path.startsWith(u'/') &&
           std::none_of(path.begin(), path.end(),
                        [](QChar c) { return reserved.contains(c) || isControl(c); });
}

// Points `link` at `target`, replacing an older link in one step.
std::optional<QString> placeLink(const QString& link, const QString& target) {
    const QByteArray path = QFile::encodeName(link);
    const QByteArray temporary = path + ".new";
    // Whatever an interrupted registration (or anything else) left under the temporary name goes,
    // a folder too: the name is the program's own, in a folder only the user may enter.
    struct stat st {};
    if (::lstat(temporary.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        QDir(QFile::decodeName(temporary)).removeRecursively();
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(target).constData(), temporary.constData()) != 0 ||
        ::rename(temporary.constData(), path.constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return QStringLiteral("odkaz %1 nelze vytvořit: %2").arg(link, why);
    }
    return std::nullopt;
}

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

// The file as it resolves, links followed; the cleaned path itself where it does not exist.
QString resolved(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool sameFile(const QString& a, const QString& b) {
    return resolved(a) == resolved(b);
}

// The Exec line of the desktop entry with this id where the desktop finds it first.
std::optional<QString> entryExec(const QString& id) {
    QStringList folders{userApplicationsFolder()};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        folders << QDir(dir).filePath(QStringLiteral("applications"));
    for (const QString& folder : folders) {
        QFile file(QDir(folder).filePath(id));
        if (!file.open(QIODevice::ReadOnly)) continue;
        bool inEntry = false;
        for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'['))
                inEntry = line == QStringLiteral("[Desktop Entry]");
            else if (inEntry && line.startsWith(QStringLiteral("Exec=")))
                return line.mid(5);
        }
        return std::nullopt;
    }
    return std::nullopt;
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

std::variant<Launcher, QString> launcherFor(const QString& executable, const QString& linkFolder) {
    // U+FFFD stands where a path that is not UTF-8 could not be read: written into Exec it would
    // name another file, one that anybody able to create it there could have run for links.
    if (executable.contains(QChar::ReplacementCharacter))
        return QStringLiteral("cesta k programu není platný text UTF-8");
    if (std::any_of(executable.begin(), executable.end(), isControl))
        return QStringLiteral("cesta k programu obsahuje řídicí znaky");
    if (isBare(executable)) return Launcher{executable + QStringLiteral(" %u"), {}};
    const QString link = linkFolder + QStringLiteral("/") + QString::fromUtf8(kLauncherLinkName);
    if (!isBare(link) || link.contains(QChar::ReplacementCharacter))
        return QStringLiteral(
            "cesta k programu obsahuje mezery nebo jiné zvláštní znaky a cesta k datové složce "
            "také; přesuňte program do složky s jednoduchým názvem");
    return Launcher{link + QStringLiteral(" %u"), link};
}

QString desktopEntry(const Launcher& launcher) {
    // Out of the menus (NoDisplay): the package's entry, or none, stands there.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Stintbar\n"
               "Name[cs]=Stintbar\n"
               "Comment=Opens stintbar:// links in Stintbar\n"
               "Comment[cs]=Otevírá odkazy stintbar:// ve Stintbaru\n"
               "Exec=%1\n"
               "Icon=cz.stintbar.desktop\n"
               "Terminal=false\n"
               "StartupNotify=false\n"
               "NoDisplay=true\n"
               "Categories=Office;\n"
               "MimeType=%2;\n")
        .arg(launcher.exec, QString::fromUtf8(kSchemeMimeType));
}

QString userApplicationsFolder() {
    return QDir(xdgFolder("XDG_DATA_HOME", ".local/share"))
        .filePath(QStringLiteral("applications"));
}

bool isUrlSchemeRegistered(const QString& executable) {
    std::optional<QString> handler = runTool(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QString::fromUtf8(kSchemeMimeType)});
    if (!handler) handler = defaultFromMimeapps();
    if (!handler) return false;
    const QStringList ours{QString::fromUtf8(kDesktopEntryName),
                           QString::fromUtf8(kPackageEntryName),
                           QString::fromUtf8(kEarlierEntryName)};
    if (!ours.contains(*handler)) return false;
    const std::optional<QString> exec = entryExec(*handler);
    if (!exec) return false;
    // The entry must start this program: after a move the user registers again.
    const QString program = exec->section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString found =
        program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    return !found.isEmpty() && sameFile(found, executable);
}

SchemeAnswer registerUrlScheme(const QString& executable) {
    auto failed = [](const QString& why) {
        return SchemeAnswer{false, kSchemeFailedText + why.toStdString()};
    };
    const auto launcher = launcherFor(executable, appDataFolder());
    if (const auto* why = std::get_if<QString>(&launcher)) return failed(*why);
    const Launcher& chosen = std::get<Launcher>(launcher);
    if (!chosen.link.isEmpty()) {
        if (auto error = ensurePrivateFolder(appDataFolder()))
            return failed(QString::fromStdString(*error));
        if (auto error = placeLink(chosen.link, executable)) return failed(*error);
    }
    if (!QDir().mkpath(userApplicationsFolder()))
        return failed(QStringLiteral("nelze vytvořit ") + userApplicationsFolder());
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(desktopEntry(chosen).toUtf8()) < 0 ||
        !file.commit())
        return failed(file.errorString());

    QString error;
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
