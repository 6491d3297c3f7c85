// Calendar-day keys ("YYYY-MM-DD", local dates) with their arithmetic and Czech labels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/core/Clock.h"

namespace stintbar::core {

// The local date of an instant (epoch ms) in the system's time zone.
DateKey dateKeyOf(std::int64_t epochMs);
DateKey dateKeyFromYmd(int year, unsigned month, unsigned day);
bool isValidDateKey(const std::string& key);

// The key n days later (n may be negative); an unreadable key is returned unchanged.
DateKey shiftDateKey(const DateKey& key, int n);
// Whole calendar days from `from` to `to` (to − from); nullopt when a key is unreadable.
std::optional<int> dayDifference(const DateKey& from, const DateKey& to);

// "Dnes", "Včera", or the weekday form "Po 3. 2.".
std::string dayLabel(const DateKey& key, const DateKey& today);
std::string weekdayDateLabel(const DateKey& key);
// "", "1 den", "3 dny", "21 dní".
std::string daysAgoLabel(const DateKey& key, const DateKey& today);
// A number of days with its Czech word: "1 den", "3 dny", "5 dní".
std::string dayCount(long long days);
// "Dnes", "Včera", "Zítra", "před 3 dny", "za 3 dny", "za 5 dní".
std::string relativeDayLabel(const DateKey& key, const DateKey& today);

}  // namespace stintbar::core
