// Why the system's secret store keeps no sign-in, as the user is told it: read from the error of
// a secret command.
#pragma once

#include <string>

namespace stintbar::server {

enum class SecretStoreProblem {
    Unavailable,  // there is no keyring
    Locked,       // the keyring is locked: its unlock prompt was dismissed or is still waiting
    Failed,       // any other failure
};

// The problem of a failed secret command's error text.
SecretStoreProblem secretStoreProblemOf(const std::string& error);

// The reason in Czech, one sentence.
std::string secretStoreProblemText(SecretStoreProblem problem);

}  // namespace stintbar::server
