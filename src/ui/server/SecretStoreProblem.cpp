// The secret store's failures as the views word them.
#include "ui/server/SecretStoreProblem.h"

#include "wire/WireNames.h"

namespace stintbar::server {

// Turns the error text of a secret command into one of three problems, and a problem into the
// Czech sentence shown for it. The text must match a known name exactly; anything else counts as
// Failed.
SecretStoreProblem secretStoreProblemOf(const std::string& error) {
    if (error == wire::secret_error::kUnavailable) return SecretStoreProblem::Unavailable;
    if (error == wire::secret_error::kDenied || error == wire::secret_error::kNoAnswer)
        return SecretStoreProblem::Locked;
    return SecretStoreProblem::Failed;
}

std::string secretStoreProblemText(SecretStoreProblem problem) {
    switch (problem) {
        case SecretStoreProblem::Unavailable:
            return "Systém nemá žádné úložiště hesel (klíčenku), kam by se přihlášení uložilo.";
        case SecretStoreProblem::Locked:
            return "Úložiště hesel (klíčenka) je zamčené a nebylo odemčeno.";
        case SecretStoreProblem::Failed:
            // Leaves the switch for the general sentence below, which also answers a value outside
            // the enumerators, so no path ends without a text.
            break;
    }
    return "Úložiště hesel (klíčenka) přihlášení neuložilo.";
}

}  // namespace stintbar::server
