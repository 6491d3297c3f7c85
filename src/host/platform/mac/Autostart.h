// Start at login on macOS: a per-user launch agent that starts this program at login.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host::platform {

// The agent is "~/Library/LaunchAgents/cz.stintbar.desktop.plist", run at load, without
// arguments.
class Autostart {
public:
    // `program` is the absolute path of the program to start; `agentsFolder` the user's
    // LaunchAgents folder.
    Autostart(QString program, QString agentsFolder);
    static Autostart forThisProgram();

    QString entryPath() const;

    // The agent exists and starts this program.
    bool isEnabled() const;
    // Each answers the failure as Czech text with the system's description, nothing on success.
    std::optional<std::string> enable() const;
    // Removes the agent; no agent is success.
    std::optional<std::string> disable() const;

    // The property list of the agent that starts `program`.
    static QString entryText(const QString& program);

private:
    QString m_program;
    QString m_agentsFolder;
};

}  // namespace stintbar::host::platform
