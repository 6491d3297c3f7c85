// The error of a failed update check, download, verification, install or restart.
#pragma once

#include <stdexcept>

namespace stintbar::host::updater {

// Its message is shown to the user after "Aktualizace selhala: ", hence Czech.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace stintbar::host::updater
