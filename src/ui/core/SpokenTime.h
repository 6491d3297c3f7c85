// Durations as a screen reader should say them in Czech ("1 hodina 5 minut").
#pragma once

#include <string>

namespace stintbar::core {

// Whole hours and minutes, as on a clock ("2 hodiny", "1 hodina 5 minut", "59 minut"); under a
// minute the seconds ("45 sekund"); nothing at all is "0 minut". Negative and NaN count as 0.
std::string spokenDuration(double seconds);

}  // namespace stintbar::core
