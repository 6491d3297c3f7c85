// The launch agent: written, read back and removed.
#include "host/platform/mac/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "BuildConfig.h"

namespace stintbar::host::platform {

namespace {
// Switches start at login on and off by writing or removing one property list, and reads the state
// back from that same file, with no setting kept elsewhere. label() gives both the file name and
// the agent's Label, so entryPath and entryText stay in step. isEnabled parses what entryText
// writes, so a change to the layout or the escaping there must be matched in its pattern and
// replacements. launchd is not called, so a change counts from the next login.
QString label() {
    return QString::fromUtf8(build::kAppIdentifier);
}
}  // namespace

Autostart::Autostart(QString program, QString agentsFolder)
    : m_program(std::move(program)), m_agentsFolder(std::move(agentsFolder)) {}

Autostart Autostart::forThisProgram() {
    // Needs the QCoreApplication to exist, as Qt derives the program's path from it.
    return Autostart(QCoreApplication::applicationFilePath(),
                     QDir::home().filePath(QStringLiteral("Library/LaunchAgents")));
}

QString Autostart::entryPath() const {
    return QDir(m_agentsFolder).filePath(label() + QStringLiteral(".plist"));
}

// Both values are escaped because a path may hold "&" or "<", which would break the XML. They go
// into one arg call, which fills both places in a single pass; a "%1" inside the path is left as
// it is.
QString Autostart::entryText(const QString& program) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n"
               "<dict>\n"
               "  <key>Label</key>\n"
               "  <string>%1</string>\n"
               "  <key>ProgramArguments</key>\n"
               "  <array>\n"
               "    <string>%2</string>\n"
               "  </array>\n"
               "  <key>RunAtLoad</key>\n"
               "  <true/>\n"
               "</dict>\n"
               "</plist>\n")
        .arg(label().toHtmlEscaped(), program.toHtmlEscaped());
}

bool Autostart::isEnabled() const {
    QFile file(entryPath());
    // A missing or unreadable agent counts as switched off, not as an error.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    // The agent this program wrote names the program as its only argument.
    static const QRegularExpression argument(
        QStringLiteral("<key>ProgramArguments</key>\\s*<array>\\s*<string>([^<]*)</string>"));
    const auto match = argument.match(text);
    if (!match.hasMatch()) return false;
    QString program = match.captured(1);
    // "&amp;" is replaced last. A folder named "a&lt;b" is stored as "a&amp;lt;b"; decoding
    // "&amp;" first would give "a&lt;b" and the next step would wrongly make it "a<b".
    program.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (program == m_program) return true;
    // Different spellings of one file, such as a path through a symbolic link, still match.
    // canonicalFilePath is empty for a file that does not exist, so without the empty check two
    // missing programs would be taken for the same one.
    const QString a = QFileInfo(program).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(m_program).canonicalFilePath();
}

std::optional<std::string> Autostart::enable() const {
    if (!QDir().mkpath(m_agentsFolder)) {
        return QStringLiteral("Složku %1 nelze vytvořit.").arg(m_agentsFolder).toStdString();
    }
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an earlier agent as it was.
    QSaveFile file(entryPath());
    const QByteArray text = entryText(m_program).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return QStringLiteral("Spouštění po přihlášení nelze zapnout: %1")
            .arg(file.errorString())
            .toStdString();
    }
    return std::nullopt;
}

std::optional<std::string> Autostart::disable() const {
    QFile file(entryPath());
    // Makes a repeated call harmless, as remove would report an absent file as a failure.
    if (!file.exists()) return std::nullopt;
    if (!file.remove()) {
        return QStringLiteral("Spouštění po přihlášení nelze vypnout: %1")
            .arg(file.errorString())
            .toStdString();
    }
    return std::nullopt;
}

}  // namespace stintbar::host::platform
