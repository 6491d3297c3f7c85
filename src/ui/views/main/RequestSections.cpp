// The main window's rows of active and paused requests.
#include "ui/views/main/RequestSections.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/main/RequestRow.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

namespace {
// The places of the rows in the order they show: the active ones, then the paused ones, each
// in the order of the list.
std::vector<std::size_t> shownOrder(const core::RequestRows& model) {
    std::vector<std::size_t> order;
    order.reserve(model.rows.size());
    for (bool active : {true, false})
        for (std::size_t i = 0; i < model.rows.size(); ++i)
            if (model.rows[i].active == active) order.push_back(i);
    return order;
}
}  // namespace

RequestSections::RequestSections(Parts parts, MakeRow make, RowGone gone)
    : m_parts(parts), m_make(std::move(make)), m_gone(std::move(gone)) {}

std::size_t RequestSections::fitting(const core::RequestRows& model, int bottom,
                                     bool* fills) const {
    int y = m_parts.active->geometry().top();
    std::size_t fit = 0;
    for (std::size_t i : shownOrder(model)) {
        if (y >= bottom) break;
        y += RequestRow::leastHeight(model.rows[i].texts.size()) + m_parts.active->spacing();
        ++fit;
    }
    if (fills) *fills = y >= bottom;
    return fit;
}

bool RequestSections::render(const core::RequestRows& model, std::optional<std::size_t> budget) {
    // A row not yet built waits while the budget is spent; a row built already stays, wherever
    // it shows.
    const std::vector<std::size_t> order = shownOrder(model);
    std::vector<std::size_t> kept;
    std::vector<std::string> keys;
    kept.reserve(order.size());
    keys.reserve(order.size());
    for (std::size_t i : order) {
        const core::RequestRow& r = model.rows[i];
        if (budget && !m_rows.find(r.key)) {
            if (*budget == 0) continue;
            --*budget;
        }
        kept.push_back(i);
        keys.push_back(r.key);
    }
    auto synced = m_rows.sync(keys, [&](std::size_t k) { return m_make(model.rows[kept[k]]); });
    std::vector<QWidget*> active;
    std::vector<QWidget*> paused;
    for (std::size_t k = 0; k < synced.rows.size(); ++k) {
        const core::RequestRow& r = model.rows[kept[k]];
        synced.rows[k]->render(r);
        (r.active ? active : paused).push_back(synced.rows[k]);
    }
    // A row that goes (finished, removed) while it holds focus hands it to the row that took
    // its place on the screen, on the same control when it has one: focus never drops out.
    QWidget* body = m_parts.body;
    QString focusedPart;
    int goneAt = -1;
    for (RequestRow* row : synced.gone) {
        if (m_gone) m_gone(row->id());
        if (!holdsFocus(row)) continue;
        focusedPart = QApplication::focusWidget()->objectName();
        goneAt = row->mapTo(body, QPoint(0, 0)).y();
    }
    dropRows(asWidgets(synced.gone), RowDrop::Now);
    RequestRow* successor = nullptr;
    if (goneAt >= 0) {
        int best = 0;
        for (RequestRow* row : synced.rows) {
            const int y = row->mapTo(body, QPoint(0, 0)).y();
            // The first row below the one that went, else the last one above it.
            const int rank = y > goneAt ? -y : y - (1 << 24);
            if (!successor || rank > best) {
                successor = row;
                best = rank;
            }
        }
    }
    placeInOrder(m_parts.active, active, {m_parts.paused});
    placeInOrder(m_parts.paused, paused, {m_parts.active});
    if (goneAt >= 0) {
        QWidget* part = successor ? successor->findChild<QWidget*>(focusedPart) : nullptr;
        if (!isTabStop(part)) part = firstTabStop(successor ? successor : body);
        if (part) part->setFocus(Qt::OtherFocusReason);
    }
    m_parts.noActive->setVisible(model.active == 0);
    m_parts.pausedHead->setVisible(model.paused > 0);
    m_parts.pausedGap->setVisible(model.paused > 0);
    return kept.size() == order.size();
}

}  // namespace stintbar::views
