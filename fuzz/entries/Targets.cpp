// The list of fuzz targets and the invariant check they share.
#include <cstdio>
#include <cstdlib>

#include "FuzzEntries.h"

namespace stintbar::fuzz {

// An ordinary function rather than assert, so the checks also run in builds that define NDEBUG.
void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

const std::vector<Target>& targets() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference and to the entries in it.
    static const std::vector<Target> all = {
        {"state", storedState},
        {"actions", actions},
        {"settings", settings},
        {"release", releaseRecord},
        {"version", version},
        {"minisign", minisign},
        {"form", form},
        {"requestline", requestLine},
        {"answers", serverAnswer},
        {"deeplink", deepLink},
#ifdef __linux__
        {"handover", handover},
#endif
    };
    return all;
}

}  // namespace stintbar::fuzz
