// The strip: the running total of unlogged time and, for every active request, its colour dot
// and names, in one row that the window is sized to.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QRect>
#include <QSize>
#include <QWidget>

#include "ui/views/Theme.h"
#include "ui/views/ViewContext.h"

class QHBoxLayout;
class QLabel;

namespace stintbar::views {

class WarningMark;

class StripView : public QWidget {
    Q_OBJECT
public:
    explicit StripView(ViewContext context, QWidget* parent = nullptr);
    ~StripView() override;

    QSize sizeHint() const override;

    // One request in the strip: its colour and its texts joined by " | ".
    struct Item {
        std::string color;
        std::string text;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // How the requests fit the room the display leaves them: the first `shown` are drawn, each
    // name cut to at most `nameWidth` logical pixels (infinite when none is cut); the rest are
    // counted in a "+N".
    struct Fit {
        std::size_t shown = 0;
        double nameWidth = std::numeric_limits<double>::infinity();
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    struct FitMetrics {
        double dot = 5;        // an item's dot
        double dotGap = 4;     // between the dot and the names
        double itemGap = 10;   // between items, and before the "+N"
        double minName = 72;   // the shortest a name is cut to before items are left out
        double moreWidth = 0;  // the widest "+N" that can be shown
    };
    // Names are shortened first, all to one width, down to `minName`; only then are items left
    // out from the end into the "+N". `names` are the natural widths (0: only a dot).
    static Fit fitItems(const std::vector<double>& names, double available, const FitMetrics& m);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    // Answers whether the clock's size changed with its text.
    bool setClockText(const QString& text);
    void rebuildItems();
    void restyle();
    // Shortens names and collapses items so that the row fits the width limit.
    void fitRow();
    // Lays the row out at its natural size; answers whether it or the time group moved.
    bool layoutRow();
    void place();

    ViewContext m_context;
    const Theme* m_theme;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QWidget* m_timeGroup = nullptr;
    QLabel* m_clock = nullptr;
    // Shown while the owner cannot save: the time on the clock is not safe.
    WarningMark* m_saveMark = nullptr;
    QLabel* m_pauseBefore = nullptr;
    QLabel* m_pauseAfter = nullptr;
    QLabel* m_separator = nullptr;
    QWidget* m_requests = nullptr;
    QHBoxLayout* m_requestsLayout = nullptr;
    std::vector<Item> m_items;
    std::vector<QWidget*> m_itemBoxes;   // in the order of m_items
    std::vector<QLabel*> m_itemTexts;    // nullptr where an item shows only its dot
    QLabel* m_more = nullptr;            // "+N": the requests that do not fit
    std::optional<double> m_widthLimit;  // the widest the row may be, logical px
    bool m_itemsBuilt = false;
    bool m_laidOut = false;
    bool m_shownOnce = false;
    qreal m_clockAdvance = -1;
    QSize m_rowSize;
    QRect m_timeBox;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
