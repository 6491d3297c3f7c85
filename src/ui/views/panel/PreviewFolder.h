// The preview's private temporary folder, and the sweep of those that killed previews left.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace stintbar::views {

// "<temporary folder>/stintbar-preview-XXXXXX", private to the user. A lock on a file inside marks
// it as in use for as long as this object lives (the system drops the lock when the process ends
// in any way); the destructor removes the folder. A preview that is killed cannot remove its
// folder, so every new one first sweeps this user's preview folders whose lock nobody holds.
class PreviewFolder {
public:
    static constexpr const char* kPrefix = "stintbar-preview-";
    static constexpr const char* kLockName = "in-use.lock";

    explicit PreviewFolder(const QString& temporaryFolder);
    ~PreviewFolder();
    PreviewFolder(const PreviewFolder&) = delete;
    PreviewFolder& operator=(const PreviewFolder&) = delete;

    bool isValid() const { return m_lockFd >= 0; }
    QString errorString() const { return m_error; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

    // Removes this user's preview folders in `temporaryFolder` that no running preview holds;
    // answers how many.
    static int sweepStale(const QString& temporaryFolder);

private:
    QTemporaryDir m_folder;
    int m_lockFd = -1;
    QString m_error;
};

}  // namespace stintbar::views
