// The strip: the running total of unlogged time and, for every active request, its colour dot
// and names, in one row that the window is sized to.
#pragma once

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    // Answers whether the clock's size changed with its text.
    bool setClockText(const QString& text);
    void rebuildItems();
    void restyle();
    // Lays the row out at its natural size; answers whether it or the time group moved.
    bool layoutRow();
    void place();

    ViewContext m_context;
    const Theme* m_theme;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QWidget* m_timeGroup = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_pauseBefore = nullptr;
    QLabel* m_pauseAfter = nullptr;
    QLabel* m_separator = nullptr;
    QWidget* m_requests = nullptr;
    QHBoxLayout* m_requestsLayout = nullptr;
    std::vector<Item> m_items;
    bool m_itemsBuilt = false;
    bool m_laidOut = false;
    bool m_shownOnce = false;
    qreal m_clockAdvance = -1;
    QSize m_rowSize;
    QRect m_timeBox;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
