// Row widgets kept by key: made for the keys that come, handed back for the keys that go, put in
// the order of the rows, and every other one kept as it is, to be updated in place.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <QWidget>

class QBoxLayout;

namespace stintbar::views {

// How a row whose key went is dropped: at once, or once the event loop runs again, for a row that
// may go while its own button's click is still being handled.
enum class RowDrop { Now, Later };
// Hides the rows and drops them as `how` says.
void dropRows(const std::vector<QWidget*>& rows, RowDrop how);

// Puts `widgets` into `layout` in this order from its first place on, moving only what is out of
// place; a widget that sits in one of `others` (layouts of the same parent) leaves it.
void placeInOrder(QBoxLayout* layout, const std::vector<QWidget*>& widgets,
                  std::initializer_list<QBoxLayout*> others = {});

template <class Row>
class KeyedRows {
public:
    struct Synced {
        std::vector<Row*> rows;  // one per key, in the keys' order
        std::vector<Row*> gone;  // no longer kept: the caller drops them (dropRows)
    };

    // The row of every key in order, made by `make(i)` for the i-th key where there is none yet.
    // A key given twice keeps its row at the first place only.
    template <class Make>
    Synced sync(const std::vector<std::string>& keys, Make&& make) {
        Synced out;
        std::map<std::string, Row*> kept;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (kept.count(keys[i])) continue;
            Row* row = nullptr;
            if (auto it = m_rows.find(keys[i]); it != m_rows.end()) {
                row = it->second;
                m_rows.erase(it);
            } else {
                row = make(i);
            }
            kept.emplace(keys[i], row);
            out.rows.push_back(row);
        }
        for (auto& [key, row] : m_rows) out.gone.push_back(row);
        m_rows = std::move(kept);
        return out;
    }

    Row* find(const std::string& key) const {
        auto it = m_rows.find(key);
        return it == m_rows.end() ? nullptr : it->second;
    }
    const std::map<std::string, Row*>& all() const { return m_rows; }

private:
    std::map<std::string, Row*> m_rows;
};

// The rows as plain widgets, for placeInOrder and dropRows.
template <class Row>
std::vector<QWidget*> asWidgets(const std::vector<Row*>& rows) {
    return {rows.begin(), rows.end()};
}

}  // namespace stintbar::views
