// Registration of the stintbar: link scheme with the Linux desktop: a desktop entry of the user's
// that starts this program with the link, made the default handler of x-scheme-handler/stintbar.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host::platform {

inline constexpr const char* kDesktopEntryName = "cz.stintbar.desktop.desktop";
inline constexpr const char* kSchemeMimeType = "x-scheme-handler/stintbar";
inline constexpr const char* kSchemeRegisteredText = "Odkazy stintbar:// teď otevírá Stintbar.";
inline constexpr const char* kSchemeFailedText = "Odkazy stintbar:// se nepodařilo zaregistrovat: ";

// The Exec value that starts `executable` with the link: the path quoted as desktop entries
// require, then %u. None when the path cannot be written there (it holds a line break or another
// control character).
std::optional<QString> execLine(const QString& executable);
// The whole desktop entry for `executable`; none as for execLine.
std::optional<QString> desktopEntry(const QString& executable);
// $XDG_DATA_HOME/applications (or ~/.local/share/applications).
QString userApplicationsFolder();

// Whether the desktop's default handler of stintbar links is this program's entry, and that entry
// starts `executable`. Blocks on xdg-mime: call it off the main thread.
bool isUrlSchemeRegistered(const QString& executable);
// Writes the entry and makes it the default handler. Answers the Czech confirmation, or an error
// text beginning with kSchemeFailedText. Blocks on xdg-mime: call it off the main thread.
struct SchemeAnswer {
    bool ok = false;
    std::string text;
};
SchemeAnswer registerUrlScheme(const QString& executable);

}  // namespace stintbar::host::platform
