// Installing a verified update package: the installed tree replaced whole, in one switch.
#pragma once

#include <string>

#include <QString>
#include <qcoro/qcorotask.h>

namespace stintbar::host::updater {

// The folder the program was installed into (unpacked from a package) and, relative to it,
// the program's executable. A package tree carries a file "VERSION" with its version text; a
// tree without one was not installed from a package and is never replaced.
struct InstalledTree {
    QString folder;
    QString executable;

    QString executablePath() const { return folder + QLatin1Char('/') + executable; }

    // The tree of the running program: the executable's folder, or its parent when the
    // executable sits in a "bin" folder there.
    static InstalledTree ofRunningProgram();
};

inline constexpr const char* kVersionFile = "VERSION";

inline constexpr const char* kNotReplaceable =
    "Tato instalace programu se nedá aktualizovat automaticky.";
inline constexpr const char* kSystemPackageUpdate =
    "Program nainstaloval správce balíčků systému; novou verzi nainstaluj jím.";

// Unpacks the package (a .tar.gz of a whole tree, its members relative to the tree's root) into
// a fresh folder beside `tree`, checks what it unpacked (only files, folders and links that stay
// inside, a "VERSION" that says `version`, the executable present and executable) and then
// exchanges the two folders in one step. Until that step `tree` is untouched; after it the old
// tree is deleted. Call it only with a package whose signature has been verified.
// Throws UpdateError with the reason.
QCoro::Task<> installPackage(QString verifiedPackage, InstalledTree tree, std::string version);

}  // namespace stintbar::host::updater
