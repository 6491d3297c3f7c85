// The main window's active and paused requests: one row per request, kept by request and put
// in the order they show, active ones first; built all at once or a given number at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/core/RequestRows.h"
#include "ui/views/widgets/KeyedRows.h"

class QLabel;
class QVBoxLayout;
class QWidget;

namespace stintbar::views {

class RequestRow;

class RequestSections {
public:
    // The body's parts that the sections fill and show: the two columns of rows, what stands
    // in the active column while it is empty, and the paused section's head and the gap below.
    struct Parts {
        QWidget* body = nullptr;
        QVBoxLayout* active = nullptr;
        QVBoxLayout* paused = nullptr;
        QLabel* noActive = nullptr;
        QWidget* pausedHead = nullptr;
        QWidget* pausedGap = nullptr;
    };
    // Makes the widget of a request's row (the window gives it its handlers).
    using MakeRow = std::function<RequestRow*(const core::RequestRow&)>;
    // Told of a row that goes, before it is dropped.
    using RowGone = std::function<void(const std::string& id)>;

    RequestSections(Parts parts, MakeRow make, RowGone gone);

    // Brings the rows up to date. With a budget, at most that many rows not built yet are made
    // now, in the order they show; true when every row is built.
    bool render(const core::RequestRows& rows, std::optional<std::size_t> budget);
    // How many rows, none of them built yet, reach from where they begin down to `bottom` in
    // the body, each at its least height; `fills` says whether they reach it.
    std::size_t fitting(const core::RequestRows& rows, int bottom, bool* fills) const;
    RequestRow* find(const std::string& id) const { return m_rows.find(id); }

private:
    Parts m_parts;
    MakeRow m_make;
    RowGone m_gone;
    KeyedRows<RequestRow> m_rows;
};

}  // namespace stintbar::views
