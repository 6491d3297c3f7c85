// The system opener as a detached process.
#include "host/SystemOpener.h"

#include <QProcess>

namespace stintbar::host {

ProcessOpener::ProcessOpener(QString program) : m_program(std::move(program)) {}

QString ProcessOpener::defaultProgram() {
#ifdef Q_OS_MACOS
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

std::optional<std::string> ProcessOpener::open(const QString& target) {
    // xdg-open knows no end-of-options marker, and would read "--help" as its own option.
    if (target.startsWith(QLatin1Char('-'))) return std::string(kOptionLikeTargetError);
    QProcess process;
    process.setProgram(m_program);
    process.setArguments({target});
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) return process.errorString().toStdString();
    return std::nullopt;
}

}  // namespace stintbar::host
