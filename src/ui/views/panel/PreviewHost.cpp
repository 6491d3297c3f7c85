// The preview's window, temporary storage, clock and log.
#include "ui/views/panel/PreviewHost.h"

#include <QCoreApplication>
#include <QTimer>

#include "ui/store/SqliteStorage.h"

namespace stintbar::views {

PreviewHost::PreviewHost(const QString& temporaryFolder)
    : m_folder(temporaryFolder), m_window(std::make_unique<QWidget>()) {
    // A folder can exist and still be invalid when its lock could not be taken; the throw then
    // destroys m_folder, whose destructor removes it.
    if (!m_folder.isValid())
        throw bridge::StorageError("no temporary folder for the preview: " +
                                   m_folder.errorString().toStdString());
    m_storage = std::make_unique<store::SqliteStorage>(
        m_folder.filePath(QStringLiteral("storage.sqlite3")).toStdString());
    m_window->setObjectName(QStringLiteral("preview"));
    m_window->setWindowTitle(QStringLiteral("Stintbar — náhled"));
    m_window->resize(kWidth, kHeight);
}

// Members go in reverse order of declaration: the window with the widgets in it, then the storage,
// then the folder, so the storage object is gone before its directory is removed.
PreviewHost::~PreviewHost() = default;

// The queued call owns the callback and a copy of the command name and does not touch this host,
// so it can run after the host is destroyed.
void PreviewHost::invoke(const std::string& command, nlohmann::json,
                         std::function<void(bridge::CommandResult)> done) {
    // Answered on a later turn, as the host answers.
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), command] {
        done(bridge::CommandResult::failure("no host for " + command));
    });
}

bridge::Subscription PreviewHost::onUnload(std::function<void()> handler) {
    // The connection has no receiver object whose end would cut it, so the subscription carries
    // the disconnect.
    auto connection = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                       std::move(handler));
    return bridge::Subscription([connection] { QObject::disconnect(connection); });
}

void PreviewHost::log(bridge::LogLevel level, const std::string& message,
                      const std::optional<std::string>& location) {
    const std::string where = location ? " [" + *location + "]" : std::string();
    // Passed through %s, a percent sign in a message prints as it stands.
    if (level >= bridge::LogLevel::Warn)
        qWarning("%s%s", message.c_str(), where.c_str());
    else
        qInfo("%s%s", message.c_str(), where.c_str());
}

}  // namespace stintbar::views
