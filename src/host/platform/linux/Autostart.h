// Start at login on Linux: an XDG autostart entry for this user that starts this program.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host::platform {

// The entry is "<config home>/autostart/cz.stintbar.desktop.desktop"; the session's autostart
// starts the program it names without arguments.
class Autostart {
public:
    // `program` is the absolute path of the program to start; `configHome` the user's
    // configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    Autostart(QString program, QString configHome);
    // This running program, in this user's configuration folder.
    static Autostart forThisProgram();

    QString entryPath() const;

    // The entry exists, is not switched off, and starts this program.
    bool isEnabled() const;
    // Each answers the failure as Czech text with the system's description, nothing on success.
    // Writing replaces the entry in one rename, so a failed write leaves the old one. A program
    // path that is not UTF-8 is refused: no Exec can name it.
    std::optional<std::string> enable() const;
    // Removes the entry; no entry is success.
    std::optional<std::string> disable() const;

    // The whole entry that starts `program`.
    static QString entryText(const QString& program);
    // The Exec value for `program`: quoted as one argument, escaped for the key file.
    static QString execValue(const QString& program);
    // The program (the first argument) that an Exec value starts; nothing when it does not parse.
    static std::optional<QString> programOfExec(const QString& value);

private:
    QString m_program;
    QString m_configHome;
};

}  // namespace stintbar::host::platform
