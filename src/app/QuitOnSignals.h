// The preview's orderly end on SIGTERM, SIGINT and SIGHUP.
#pragma once

namespace stintbar::app {

// Makes those signals quit the application's event loop, so that what the program holds is
// released as on a normal end (the preview's temporary folder is removed). Call once, after the
// application object exists.
void quitOnTerminationSignals();

}  // namespace stintbar::app
