// The panel's mark that idle or away time waits for the review in the main window, with the
// button that opens it there.
#pragma once

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/views/Themed.h"

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class PaintedBox;

class ReviewPendingLine : public QWidget, public Themed {
    Q_OBJECT
public:
    ReviewPendingLine(store::Store& store, std::function<void()> openReview, const Theme& theme,
                      QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

signals:
    // The line appeared or went: the card's height changed.
    void shownChanged();

private:
    void refresh();

    store::Store& m_store;
    const Theme* m_theme;
    PaintedBox* m_box;
    QLabel* m_text;
    QPushButton* m_open;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
