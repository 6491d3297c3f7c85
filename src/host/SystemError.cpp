// Czech texts of the system errors that the start-up and the lock report.
#include "host/SystemError.h"

#include <cerrno>
#include <cstring>

namespace stintbar::host {

// Turns an errno value into a lowercase Czech fragment without a full stop, so a caller can set it
// inside a longer message.
std::string czechSystemError(int error) {
    switch (error) {
        case ENOSPC:
            return "na disku došlo místo";
        case EDQUOT:
            return "je vyčerpána kvóta místa na disku";
        case EROFS:
            return "složka je jen pro čtení";
        // Both codes give one text, so the message alone cannot tell them apart.
        case EACCES:
        case EPERM:
            return "chybí oprávnění";
        case ENOENT:
            return "neexistuje";
        case ENOTDIR:
            return "část cesty není složka";
        case EISDIR:
            return "je to složka, ne soubor";
        case ELOOP:
            return "je to symbolický odkaz";
        case EIO:
            return "chyba čtení nebo zápisu na disk";
        default:
            // Keeps the number beside strerror's text: EINVAL on Linux, 22, gives "systémová chyba
            // 22 (Invalid argument)".
            return std::string("systémová chyba ") + std::to_string(error) + " (" +
                   std::strerror(error) + ")";
    }
}

}  // namespace stintbar::host
