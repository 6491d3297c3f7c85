// Calendar-day keys: parsing, shifting, differences and the Czech labels.
#include "ui/core/DateKeys.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "ui/core/Text.h"

namespace stintbar::core {

namespace {

using namespace std::chrono;

// Turns local dates into text keys and back, and builds the Czech labels on top of them.
// Arithmetic goes through parse, which checks the shape first and the calendar second, so
// 2025-02-30 has the right shape and still gives nullopt. Shifts and differences are counted in
// sys_days, whole days without a time zone, so a daylight saving change cannot make them one day
// off. With an unreadable key, a label falls back to the key itself or to an empty text.
std::optional<year_month_day> parse(const DateKey& key) {
    if (!isValidDateKey(key)) return std::nullopt;
    int y = std::stoi(key.substr(0, 4));
    unsigned m = static_cast<unsigned>(std::stoi(key.substr(5, 2)));
    unsigned d = static_cast<unsigned>(std::stoi(key.substr(8, 2)));
    year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

DateKey format(const year_month_day& ymd) {
    return dateKeyFromYmd(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                          static_cast<unsigned>(ymd.day()));
}

// Indexed by weekday::c_encoding, in which Sunday is 0, so Sunday must stay first.
constexpr const char* kWeekdays[] = {"Ne", "Po", "Út", "St", "Čt", "Pá", "So"};

}  // namespace

DateKey dateKeyFromYmd(int y, unsigned m, unsigned d) {
    // The widest values need 11 + 10 + 10 characters, two hyphens and the terminator, 34 in all.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
    return buf;
}

bool isValidDateKey(const std::string& s) {
    // The length is checked first, which keeps every index below within the text.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

DateKey dateKeyOf(std::int64_t epochMs) {
    std::time_t t = static_cast<std::time_t>(epochMs / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    return dateKeyFromYmd(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                          static_cast<unsigned>(local.tm_mday));
}

DateKey shiftDateKey(const DateKey& key, int n) {
    auto ymd = parse(key);
    if (!ymd) return key;
    // Month ends and leap years come out right this way: 2024-03-01 shifted by -1 is 2024-02-29.
    return format(year_month_day{sys_days{*ymd} + days{n}});
}

std::optional<int> dayDifference(const DateKey& from, const DateKey& to) {
    auto a = parse(from);
    auto b = parse(to);
    if (!a || !b) return std::nullopt;
    return static_cast<int>((sys_days{*b} - sys_days{*a}).count());
}

std::string weekdayDateLabel(const DateKey& key) {
    auto ymd = parse(key);
    if (!ymd) return key;
    weekday wd{sys_days{*ymd}};
    return std::string(kWeekdays[wd.c_encoding()]) + " " +
           std::to_string(static_cast<unsigned>(ymd->day())) + ". " +
           std::to_string(static_cast<unsigned>(ymd->month())) + ".";
}

std::string dayLabel(const DateKey& key, const DateKey& today) {
    if (key == today) return "Dnes";
    if (key == shiftDateKey(today, -1)) return "Včera";
    return weekdayDateLabel(key);
}

std::string daysAgoLabel(const DateKey& key, const DateKey& today) {
    auto d = dayDifference(key, today);
    if (!d || *d <= 0) return "";
    return dayCount(*d);
}

std::string dayCount(long long days) {
    return czechCount(days, "den", "dny", "dní");
}

std::string relativeDayLabel(const DateKey& key, const DateKey& today) {
    // Counted from today, the reverse of daysAgoLabel, so past days are negative here.
    auto d = dayDifference(today, key);
    if (!d) return "";
    if (*d == 0) return "Dnes";
    if (*d == -1) return "Včera";
    if (*d == 1) return "Zítra";
    // "před" takes the instrumental, "dny" for every count from 2 on.
    if (*d < -1) return "před " + std::to_string(-*d) + " dny";
    return "za " + dayCount(*d);
}

}  // namespace stintbar::core
