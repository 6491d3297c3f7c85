// Hands a URL, file or folder to the system's default handler for it, without waiting.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host {

class SystemOpener {
public:
    virtual ~SystemOpener() = default;
    // Starts the handler for `target` and returns at once; the error text when it cannot start.
    virtual std::optional<std::string> open(const QString& target) = 0;
};

// The answer for a target that the opener would take for one of its own options.
inline constexpr const char* kOptionLikeTargetError = "refused a target that begins with '-'";

// Starts the desktop's opener command (xdg-open, or open on macOS) as a detached process with
// the target as its only argument. No shell is involved, so no character of the target can
// start anything but the opener with that one argument; a target beginning with "-" is refused,
// since the opener would read it as an option.
class ProcessOpener final : public SystemOpener {
public:
    explicit ProcessOpener(QString program = defaultProgram());
    std::optional<std::string> open(const QString& target) override;

    static QString defaultProgram();

private:
    QString m_program;
};

}  // namespace stintbar::host
