// Registration of the stintbar: link scheme with the Linux desktop: a desktop entry of the user's
// that starts this program with the link, made the default handler of x-scheme-handler/stintbar.
// The package's own entry handles the scheme as well; either counts as registered.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include <QString>

namespace stintbar::host::platform {

// The package's entry, in the system's applications folder.
inline constexpr const char* kPackageEntryName = "cz.stintbar.Stintbar.desktop";
// The user's entry that "Zaregistrovat" writes: a name of its own, so that it never hides the
// package's entry from the menus (it is also kept out of them itself).
inline constexpr const char* kDesktopEntryName = "cz.stintbar.Stintbar.links.desktop";
// The user's entry of earlier versions, which had the package's entry's name then.
inline constexpr const char* kEarlierEntryName = "cz.stintbar.desktop.desktop";
inline constexpr const char* kSchemeMimeType = "x-scheme-handler/stintbar";
inline constexpr const char* kSchemeRegisteredText = "Odkazy stintbar:// teď otevírá Stintbar.";
inline constexpr const char* kSchemeFailedText = "Odkazy stintbar:// se nepodařilo zaregistrovat: ";

// How the desktop entry starts `executable` with a link. xdg-open's generic mode (a desktop it
// does not know) splits Exec at blanks, knows no quotes and hands the program to env, so Exec is
// always a bare path and %u: the program's own path when nothing in it needs quoting, else a
// symbolic link to the program in `linkFolder` (the data folder, private to the user).
struct Launcher {
    QString exec;  // the Exec value
    QString link;  // when not empty: the symbolic link to `executable` that `exec` names
};
// A Czech reason instead when no Exec can name the program: its path is not UTF-8 (it would name
// another file), holds a control character, or needs quoting while the link folder's path does
// too.
std::variant<Launcher, QString> launcherFor(const QString& executable, const QString& linkFolder);
// The whole desktop entry that starts the program through `launcher`.
QString desktopEntry(const Launcher& launcher);
// $XDG_DATA_HOME/applications (or ~/.local/share/applications).
QString userApplicationsFolder();

// Whether the desktop's default handler of stintbar links is one of this program's entries (the
// package's, the user's, an earlier version's), found where the desktop looks for it (the user's
// applications folder, then those of XDG_DATA_DIRS), and that entry starts `executable` (by its
// path, through the PATH or through the link to it). Blocks on xdg-mime: call it off the main
// thread.
bool isUrlSchemeRegistered(const QString& executable);
// Writes the entry (and the link it needs) and makes it the default handler. Answers the Czech
// confirmation, or an error text beginning with kSchemeFailedText. Blocks on xdg-mime: call it off
// the main thread.
struct SchemeAnswer {
    bool ok = false;
    std::string text;
};
SchemeAnswer registerUrlScheme(const QString& executable);

}  // namespace stintbar::host::platform
