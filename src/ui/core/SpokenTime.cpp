// Spoken Czech durations.
#include "ui/core/SpokenTime.h"

#include "ui/core/Text.h"

#include <cmath>

namespace stintbar::core {

namespace {
// Above any amount the program holds; keeps the conversion to an integer defined.
constexpr double kLargestSpokenSeconds = 1e15;

std::string part(long long n, const char* one, const char* few, const char* many) {
    return czechCount(n, one, few, many);
}
}  // namespace

std::string spokenDuration(double seconds) {
    // Whole seconds, halves upward, as the shown clock rounds.
    const long long total =
        seconds > 0
            ? static_cast<long long>(std::floor(std::fmin(seconds, kLargestSpokenSeconds) + 0.5))
            : 0;
    const long long h = total / 3600;
    const long long m = (total % 3600) / 60;
    if (h == 0 && m == 0) {
        if (total == 0) return "0 minut";
        return part(total, "sekunda", "sekundy", "sekund");
    }
    std::string text;
    if (h > 0) text = part(h, "hodina", "hodiny", "hodin");
    if (m > 0) text += (text.empty() ? "" : " ") + part(m, "minuta", "minuty", "minut");
    return text;
}

}  // namespace stintbar::core
