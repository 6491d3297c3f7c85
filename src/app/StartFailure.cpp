// The message window and the words of a start that fails.
#include "app/StartFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/GraphicalSession.h"
#include "app/Notices.h"
#include "host/SystemError.h"
#include "host/log/Log.h"
#include "ui/views/Theme.h"
#include "ui/views/notice/NoticeBox.h"

namespace stintbar::app {

namespace {

// Turns a failed start into words and shows them. Each failure builder fills a reason, a place and
// an advice; those for the data folder, the storage and the lock first test the folder itself and
// fall back to the caller's error text only when that test finds nothing wrong. reportStartFailure
// then joins the parts, writes them to standard error and the log, and opens a message window if
// there is a display, making an application object when none exists yet.
const QString kUntouched = QStringLiteral("Uložená data zůstala beze změny.");

// Capitalises the first letter and adds a full stop only if missing, so "disk error" becomes "Disk
// error." and a text that already ends in one is not given a second.
QString sentence(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    if (!text.endsWith('.')) text += '.';
    return text;
}

QString czech(int error) {
    return QString::fromStdString(host::czechSystemError(error));
}

// Writes a little to a new file in `folder` and removes it: whether there is room and leave.
int probeWrite(const QString& folder) {
    // mkstemp replaces the X characters in place, so it needs a writable copy ending in a zero
    // byte; the same buffer then holds the real name for unlink.
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.stintbar-probe-XXXXXX"));
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return errno;
    int error = 0;
    // More than a few blocks, as the storage's first pages and journal need.
    static const std::vector<char> kBlock(64 * 1024, 0);
    const ssize_t written = ::write(fd, kBlock.data(), kBlock.size());
    // A short write sets no errno, so it is taken as a full disk: 40960 of the 65536 bytes written
    // gives ENOSPC.
    if (written < 0)
        error = errno;
    else if (static_cast<std::size_t>(written) < kBlock.size())
        error = ENOSPC;
    // Some file systems report a lack of space only when data is flushed. The error is kept before
    // close and unlink, which may overwrite errno.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    ::unlink(name.data());
    return error;
}

}  // namespace

QString startFailureMessage(const StartFailure& failure) {
    QStringList paragraphs{failure.reason, failure.place, failure.advice};
    // An empty part is taken out before joining, so it leaves no blank paragraph.
    paragraphs.removeAll(QString());
    return paragraphs.join(QStringLiteral("\n\n"));
}

// Gives the first trouble found, from the cheapest test to a real write, or nothing when the write
// succeeds. The order matters: the later tests assume that the path exists and is a folder.
std::optional<QString> dataFolderTrouble(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return QStringLiteral("Datovou složku nelze použít: ") + czech(errno) + '.';
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("Na místě datové složky je soubor.");
    const QByteArray storage = QFile::encodeName(QDir(folder).filePath("storage.sqlite3"));
    // A storage file that does not exist yet is no trouble; only a folder in its place is.
    if (::lstat(storage.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QStringLiteral("Na místě úložiště storage.sqlite3 je složka.");
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        if (errno == EROFS) return QStringLiteral("Datová složka je jen pro čtení.");
        return QStringLiteral("Do datové složky nelze zapisovat: ") + czech(errno) + '.';
    }
    // Permission bits alone do not show a full disk or a used-up quota, so a file is really
    // written; both cases get the same message.
    switch (const int error = probeWrite(folder)) {
        case 0:
            return std::nullopt;
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("Na disku s datovou složkou došlo místo.");
        case EROFS:
            return QStringLiteral("Datová složka je jen pro čtení.");
        default:
            return QStringLiteral("Do datové složky nelze zapisovat: ") + czech(error) + '.';
    }
}

StartFailure dataFolderFailure(const QString& folder, const QString& systemError) {
    return {
        dataFolderTrouble(folder).value_or(
            QStringLiteral("Datovou složku nelze vytvořit ani zpřístupnit: ") + systemError + '.'),
        QStringLiteral("Složka: ") + folder,
        QStringLiteral("Stintbar v ní ukládá sledovaný čas. Až bude složka v pořádku, spusť "
                       "ho znovu. ") +
            kUntouched};
}

// The storage's own error is shown only when the folder tests pass, since a full or read-only
// folder is the more useful reason.
StartFailure storageFailure(const QString& folder, const QString& storageError) {
    return {dataFolderTrouble(folder).value_or(
                QStringLiteral("Úložiště storage.sqlite3 nelze otevřít: ") + storageError + '.'),
            QStringLiteral("Složka: ") + folder,
            QStringLiteral("Bez úložiště by se sledovaný čas neukládal. Až bude složka v pořádku, "
                           "spusť Stintbar znovu. ") +
                kUntouched};
}

StartFailure lockFailure(const QString& folder, const QString& lockPath, const QString& why) {
    // A lock that cannot be made in a read-only or full folder: that is what the user must know.
    if (auto trouble = dataFolderTrouble(folder))
        return {*trouble, QStringLiteral("Složka: ") + folder,
                QStringLiteral("Až bude složka v pořádku, spusť Stintbar znovu. ") + kUntouched};
    return {QStringLiteral("Zámek instance.lock v datové složce nelze použít: ") + why + '.',
            QStringLiteral("Soubor: ") + lockPath,
            QStringLiteral("Zámek hlídá, aby běžel jen jeden Stintbar. Pokud žádný neběží, smaž "
                           "ho a spusť Stintbar znovu. ") +
                kUntouched};
}

// The folder is not tested here, because the trouble is a running program that does not answer.
StartFailure notAnsweringFailure(const QString& folder) {
    return {QStringLiteral("Stintbar už běží, ale neodpovídá, takže odkazy nepřevzal."),
            QStringLiteral("Složka: ") + folder,
            QStringLiteral("Počkej chvíli a zkus to znovu, nebo běžící Stintbar ukonči.")};
}

StartFailure logFailure(const QString& logFolder, const QString& logError) {
    return {sentence(QStringLiteral("Protokol nelze spustit: ") + logError),
            QStringLiteral("Složka: ") + logFolder,
            QStringLiteral("Až bude složka v pořádku, spusť Stintbar znovu. ") + kUntouched};
}

// Standard error and the log come first, so the failure is recorded even where no window can be
// shown. The exit code is the same with or without a window.
int reportStartFailure(int argc, char** argv, const StartFailure& failure) {
    const QString message = startFailureMessage(failure);
    // The paragraph breaks become spaces, which keeps the record on one line.
    const QByteArray line = (QString::fromUtf8(kStartFailedTitle) + QStringLiteral(": ") +
                             QString(message).replace(QStringLiteral("\n\n"), QStringLiteral(" ")))
                                .toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    host::log::record(host::log::Level::Error, host::log::kAppTarget, line.toStdString());
    if (!hasDisplay(argc, argv)) return kStartFailedExitCode;

    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance()) {
        // QApplication keeps a reference to the argument count, so it must live as long as the
        // application object; hence static.
        static int appArgc = argc;
        QtEnvironment environment;
        environment.prepare(argc, argv);
        ownApp = std::make_unique<QApplication>(appArgc, argv);
        environment.handBack();
        QApplication::setApplicationName(QStringLiteral("Stintbar"));
    }
    QApplication::setQuitOnLastWindowClosed(true);
    // The user's theme is in the storage, which may be what failed: the default theme.
    views::NoticeBox* box = views::NoticeBox::present(QString::fromUtf8(kStartFailedTitle), message,
                                                      views::Theme::dark(), roundNoticeCorners);
    // Closing the box only ends the event loop; the 0 given here is ignored, and the function
    // still returns the failure code.
    QObject::connect(box, &QDialog::finished, qApp, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    return kStartFailedExitCode;
}

}  // namespace stintbar::app
