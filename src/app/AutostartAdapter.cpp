// Host start-at-login answers turned into the user interface's errors.
#include "app/AutostartAdapter.h"

namespace stintbar::app {

void AutostartAdapter::enable() {
    if (auto error = m_autostart.enable()) throw bridge::AutostartError(*error);
}

void AutostartAdapter::disable() {
    if (auto error = m_autostart.disable()) throw bridge::AutostartError(*error);
}

}  // namespace stintbar::app
