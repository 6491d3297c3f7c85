// Installed trees and update packages for tests: a tree with its VERSION and executable, packed
// the way releases are (.tar.gz of the tree's content).
#pragma once

#include <map>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "host/UpdateServer.h"

namespace stintbar::testing {

// A tree as a release ships it: "VERSION", the executable "stintbar", a data file.
inline bool makeTree(const QString& folder, const QString& version) {
    QDir().mkpath(folder + "/share");
    const QString exe = folder + "/stintbar";
    return writeAll(folder + "/VERSION", version.toUtf8() + "\n") &&
           writeAll(exe, "#!/bin/sh\necho " + version.toUtf8() + "\n") &&
           QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner | QFile::ExeGroup |
                                          QFile::ExeOther) &&
           writeAll(folder + "/share/notes.txt", "notes of " + version.toUtf8());
}

inline bool packTree(const QString& folder, const QString& archive) {
    return runTool(QStringLiteral("tar"), {"-czf", archive, "-C", folder, "."});
}

// Every entry below `folder` with its content (links by their target), to see that nothing
// changed.
inline std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString rel = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            out[rel] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            out[rel] = "<dir>";
        else
            out[rel] = readAll(path);
    }
    return out;
}

}  // namespace stintbar::testing
