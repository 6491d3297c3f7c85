// The rows that the panel and the main window show for the requests of a state: which and in what
// order, each with its share, colour, texts and running figures, and what of them moves a layout.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/core/TrackerState.h"

namespace stintbar::core {

// Where a row's colour comes from: its slot in the row palette (rowColor), taken from the
// request's place in the whole request list, finished rows included, so that a row keeps the
// colour the strip shows for it; a paused row shows it faint.
struct RowColor {
    int slot = 0;        // 0 … kRowPaletteSize - 1
    bool faint = false;  // the request is paused
    friend bool operator==(const RowColor&, const RowColor&) = default;
};
inline constexpr int kRowPaletteSize = 6;

// One request's row.
struct RequestRow {
    std::string key;  // the request's id: a view keeps one row widget per key
    std::string tno;
    bool active = true;  // collecting time; otherwise paused
    RowColor color;
    // The texts of the chosen fields, in their order, empty ones left out.
    std::vector<std::string> texts;
    double held = 0;
    double share = 0;        // per cent of the unlogged total, unrounded (bar segments)
    int wholeShare = 0;      // the same as labels and sliders write it
    std::string heldText;    // formatClock(held)
    int dayCount = 0;        // days the held time is spread over
    bool maybeSent = false;  // a send of its time ended without an answer
    friend bool operator==(const RequestRow&, const RequestRow&) = default;
};

// Every request whose status is not historical, in the order of the request list, once per id
// (a second request with an id already listed is left out: a view keyed by id shows it once).
struct RequestRows {
    std::vector<RequestRow> rows;
    double total = 0;  // unloggedTotal
    std::string totalText;
    int active = 0;
    int paused = 0;
    friend bool operator==(const RequestRows&, const RequestRows&) = default;
};

// The texts a view shows for a request (the chosen fields of the settings).
using RowTexts = std::function<std::vector<std::string>(const TrackedRequest&)>;

RequestRows requestRows(const TrackerState& state, const RowTexts& texts);

// Whether two sets of rows can differ only in what repaints in place (times, shares, colours,
// the day count): the same keys in the same order, each with the same status, texts and mark.
// Anything else can change a row's size or the number of rows, so a view lays itself out again.
bool sameLayout(const RequestRows& a, const RequestRows& b);
// The same question asked of the states the rows come from, without making the rows (a hidden
// view asks it every second): true when the requests stand in the same places with the same ids,
// numbers, names and statuses and nothing on its way to the server changed, so that the rows of
// both have the same layout whatever fields are shown. False can still mean the same layout.
bool sameLayout(const TrackerState& a, const TrackerState& b);

}  // namespace stintbar::core
