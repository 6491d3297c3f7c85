// The XDG autostart entry: written, read back and removed.
#include "host/platform/linux/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "BuildConfig.h"

namespace stintbar::host::platform {

namespace {

// Keeps one small key file in the user's autostart folder and answers questions about it. enable()
// writes it from entryText(), which takes its Exec value from execValue(); isEnabled() goes the
// other way, picking keys out of the text with valueOf() and turning Exec back into a path with
// programOfExec(). The two directions must stay mirror images, or an entry just written could read
// as disabled. Nothing is cached: an object holds only a program path and a configuration folder,
// so each call looks at the disk afresh.
constexpr const char* kGroup = "[Desktop Entry]";

QString entryFileName() {
    return QString::fromUtf8(build::kAppIdentifier) + QStringLiteral(".desktop");
}

// Reverses the key file's escapes (\s, \n, \t, \r, \\) of a string value.
QString unescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash in the last position has nothing to escape and is kept. Testing this first
        // also keeps value[++i] inside the string.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // One left-to-right pass consumes both characters of a pair, so an escaped backslash
        // cannot join the letter after it: \\n gives a backslash and an n, not a line break. An
        // unknown pair is kept whole.
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QStringLiteral("\\") + next;
    }
    return out;
}

// The value of `key` in the [Desktop Entry] group; the last one wins, as readers do.
std::optional<QString> valueOf(const QString& text, const QString& key) {
    std::optional<QString> found;
    bool inGroup = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // Any other header closes the group, so an Exec in a later group, such as a desktop
            // action's, is not picked up.
            inGroup = line == QLatin1String(kGroup);
            continue;
        }
        if (!inGroup || line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype eq = line.indexOf(u'=');
        // Only the first = separates key from value, so a value may hold more of them. The key
        // must match in full: Name[cs] is not Name.
        if (eq < 0 || line.left(eq).trimmed() != key) continue;
        found = line.mid(eq + 1).trimmed();
    }
    return found;
}

QString configHomeOfUser() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG base directory does not count.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::home().filePath(QStringLiteral(".config"));
}

}  // namespace

Autostart::Autostart(QString program, QString configHome)
    : m_program(std::move(program)), m_configHome(std::move(configHome)) {}

Autostart Autostart::forThisProgram() {
    return Autostart(QCoreApplication::applicationFilePath(), configHomeOfUser());
}

QString Autostart::entryPath() const {
    return QDir(QDir(m_configHome).filePath(QStringLiteral("autostart"))).filePath(entryFileName());
}

// Two layers go on in order, quoting first and file escaping second: /opt/a$b becomes "/opt/a\$b"
// and is stored as "/opt/a\\$b". programOfExec() takes them off in reverse, so a change here needs
// its counterpart there.
QString Autostart::execValue(const QString& program) {
    // Always one quoted argument, so that spaces and the other reserved characters of a path
    // need no thought.
    QString arg;
    for (const QChar c : program) {
        // Inside quotes these four take a backslash; a percent sign is a field code unless
        // doubled.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') arg += u'\\';
        if (c == u'%') arg += u'%';
        arg += c;
    }
    arg = u'"' + arg + u'"';
    // The key file's own escaping comes on top: backslashes double and line breaks are spelled.
    QString value;
    for (const QChar c : arg) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

// Undoes the file escaping, then the quoting, then the doubled percent signs. Text after the first
// argument is ignored. A blank value or an unclosed quote gives nothing, while a quoted empty
// argument gives an empty string.
std::optional<QString> Autostart::programOfExec(const QString& value) {
    const QString line = unescapeValue(value);
    QString arg;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i == line.size()) return std::nullopt;
    if (line[i] == u'"') {
        for (++i; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'"') break;
            // Only the four characters that execValue() escapes lose their backslash; before
            // another character it stays part of the path.
            if (c == u'\\' && i + 1 < line.size()) {
                const QChar next = line[i + 1];
                if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                    arg += next;
                    ++i;
                    continue;
                }
            }
            arg += c;
        }
        if (i == line.size()) return std::nullopt;  // no closing quote
    } else {
        for (; i < line.size() && line[i] != u' ' && line[i] != u'\t'; ++i) arg += line[i];
    }
    arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arg;
}

QString Autostart::entryText(const QString& program) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Version=1.0\n"
               "Name=Stintbar\n"
               "Exec=%1\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(execValue(program));
}

bool Autostart::isEnabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    // A missing key yields no value, which never equals the literal, so an entry without these two
    // switches counts as on.
    if (valueOf(text, QStringLiteral("Hidden")) == QStringLiteral("true")) return false;
    if (valueOf(text, QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return false;
    const auto exec = valueOf(text, QStringLiteral("Exec"));
    if (!exec) return false;
    const auto program = programOfExec(*exec);
    if (!program) return false;
    // The same file under another spelling of its path (a link, "..") is still this program.
    if (*program == m_program) return true;
    const QString a = QFileInfo(*program).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist. Without the emptiness test, two
    // missing programs would compare as equal.
    return !a.isEmpty() && a == QFileInfo(m_program).canonicalFilePath();
}

std::optional<std::string> Autostart::enable() const {
    // U+FFFD stands where a program path that is not UTF-8 could not be read: written into Exec
    // it would name another file, which would then run at every login.
    if (m_program.contains(QChar::ReplacementCharacter)) {
        return QStringLiteral(
                   "Spouštění po přihlášení nelze zapnout: cesta k programu není platný text "
                   "UTF-8. Přesuňte program do složky, jejíž název je v UTF-8.")
            .toStdString();
    }
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("Složku %1 nelze vytvořit.").arg(folder).toStdString();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Spouštění po přihlášení nelze zapnout: %1")
            .arg(file.errorString())
            .toStdString();
    }
    const QByteArray text = entryText(m_program).toUtf8();
    if (file.write(text) != text.size() || !file.commit()) {
        return QStringLiteral("Spouštění po přihlášení nelze zapnout: %1")
            .arg(file.errorString())
            .toStdString();
    }
    return std::nullopt;
}

std::optional<std::string> Autostart::disable() const {
    QFile file(entryPath());
    if (!file.exists()) return std::nullopt;
    if (!file.remove()) {
        return QStringLiteral("Spouštění po přihlášení nelze vypnout: %1")
            .arg(file.errorString())
            .toStdString();
    }
    return std::nullopt;
}

}  // namespace stintbar::host::platform
