// Registration of the host commands that show and hide windows, end the program, answer fixed
// values and open links and the log.
#pragma once

#include <QString>

#include "BuildConfig.h"

namespace stintbar::host {

class Shell;
class SystemOpener;

// The Czech answer of register_url_scheme: the installation registers the link scheme.
inline constexpr const char* kSchemeRegisteredByInstallation =
    "Na tomto systému řeší schéma instalace aplikace.";

// Registers show_*/hide_*, quit_app, monitor_work_area, primary_work_area,
// is_url_scheme_registered, register_url_scheme, open_request, open_external and open_log.
// `opener` must outlive the shell's command table. open_request opens `requestLinkPrefix`
// followed by the request number, unchanged; the build setting's prefix unless a test gives one.
void registerHostCommands(Shell& shell, SystemOpener& opener,
                          QString requestLinkPrefix = QString::fromUtf8(build::kKartexRequestUrl));

}  // namespace stintbar::host
