// Durations and counts as a screen reader should say them in Czech ("1 hodina 5 minut").
#pragma once

#include <string>

namespace stintbar::core {

// The Czech form for a count: `one` for 1, `few` for 2–4, `many` for 0 and 5 or more (the sign
// does not matter). czechPlural(3, "minuta", "minuty", "minut") is "minuty".
const char* czechPlural(long long count, const char* one, const char* few, const char* many);

// Whole hours and minutes, as on a clock ("2 hodiny", "1 hodina 5 minut", "59 minut"); under a
// minute the seconds ("45 sekund"); nothing at all is "0 minut". Negative and NaN count as 0.
std::string spokenDuration(double seconds);

}  // namespace stintbar::core
