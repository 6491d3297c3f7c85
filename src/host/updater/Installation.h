// How the running program came onto the machine, which decides how it is brought up to date.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host::updater {

// The name of the program's Debian package, and where dpkg keeps each installed package's list
// of files ("<package>.list", or "<package>:<arch>.list" for a package of several architectures).
inline constexpr const char* kSystemPackageName = "stintbar";
inline constexpr const char* kDpkgInfoFolder = "/var/lib/dpkg/info";

struct Installation {
    // Set when the system's package manager installed the program: its executable lies under
    // /usr and is in that package's file list. Such a program is updated by the package
    // manager; the updater never downloads for it.
    std::optional<std::string> systemPackage;

    static Installation detect(const QString& executable, const QString& dpkgInfoFolder =
                                                              QString::fromLatin1(kDpkgInfoFolder));
};

}  // namespace stintbar::host::updater
