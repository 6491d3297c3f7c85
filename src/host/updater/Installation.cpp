// Telling a program installed by the system's package manager from a tree of its own.
#include "host/updater/Installation.h"

#include <QDir>
#include <QFile>

namespace stintbar::host::updater {

namespace {

bool listsFile(const QString& listPath, const QByteArray& path) {
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly)) return false;
    while (!list.atEnd()) {
        if (list.readLine().trimmed() == path) return true;
    }
    return false;
}

}  // namespace

Installation Installation::detect(const QString& executable, const QString& dpkgInfoFolder) {
    Installation found;
    const QString path = QDir::cleanPath(executable);
    if (!path.startsWith(QLatin1String("/usr/"))) return found;
    const QString name = QString::fromLatin1(kSystemPackageName);
    const QDir info(dpkgInfoFolder);
    // Only the program's own package is read, never the whole of dpkg's records.
    QStringList lists =
        info.entryList({name + QStringLiteral(".list"), name + QStringLiteral(":*.list")},
                       QDir::Files, QDir::Name);
    for (const QString& list : lists) {
        if (listsFile(info.filePath(list), QFile::encodeName(path))) {
            found.systemPackage = kSystemPackageName;
            break;
        }
    }
    return found;
}

}  // namespace stintbar::host::updater
