// The view of the panel window: the card, its placement over the strip, the hide timing after
// the pointer leaves, and the pin that keeps the panel open.
#pragma once

#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/views/ViewContext.h"
#include "ui/views/panel/PanelCard.h"

class QAbstractAnimation;

namespace stintbar::views {

class PanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideDownMs = 140;

    explicit PanelView(ViewContext context, QWidget* parent = nullptr);
    ~PanelView() override;

    bool pinned() const { return m_pinned; }
    bool hidePending() const { return m_hideTimer.isActive(); }
    PanelCard* card() const { return m_card; }
    QSize sizeHint() const override;

    // The navigation the card offers; each closes the panel afterwards.
    void openMain();
    void openSend();
    void openAdd();
    void togglePin();
    // Cancels a pending hide, unpins and hides the panel.
    void closeNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pointerEntered();
    void pointerLeft();
    void hidePanel();
    // Starts the hide delay; `afterLeave`: the pointer left the card (else the panel was shown).
    void startHideDelay(bool afterLeave);
    // The delay is over: the panel hides unless the pointer is on the card or on the hotspot.
    void hideDelayElapsed();
    // Sizes the card to its content; places the window when that size changed.
    void fitCard();
    void place();

    ViewContext m_context;
    PanelCard* m_card;
    bool m_pinned = false;
    bool m_shownOnce = false;
    QTimer m_hideTimer;
    bool m_delayAfterLeave = false;
    QSize m_cardSize;
    QPointer<QAbstractAnimation> m_entry;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
