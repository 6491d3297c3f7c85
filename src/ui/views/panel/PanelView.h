// The view of the panel window: the card, its placement over the strip, the hide timing after
// the pointer leaves, the pin that keeps the panel open, and the keyboard when the panel is
// opened by keys (Tab through the card, Escape closes it).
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
    // Whether the panel holds the keyboard: opened by keys, it keeps it until it closes.
    bool keyboardHeld() const { return m_keyboardHeld; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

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
    // Whether the window is active and was given the keyboard.
    bool holdsKeyboard() const;
    // The keyboard came or went.
    void keyboardChanged();
    // The card's controls that Tab stops on now, in the order they are laid out: top to bottom,
    // each line left to right.
    QList<QWidget*> tabStops() const;

    ViewContext m_context;
    PanelCard* m_card;
    bool m_pinned = false;
    bool m_shownOnce = false;
    QTimer m_hideTimer;
    bool m_delayAfterLeave = false;
    bool m_keyboardHeld = false;
    // The card has had the pointer's enter and no leave since.
    bool m_pointerOnCard = false;
    QSize m_cardSize;
    QPointer<QAbstractAnimation> m_entry;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
