// The preview: a mock desktop with the strip along its top edge, the panel card dropping over it
// while the pointer is on the strip's band (or the card is pinned), and the add dialog over all.
// A developer tool for working on the views in one ordinary window.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "ui/views/ViewContext.h"
#include "ui/views/panel/PanelCard.h"
#include "ui/views/widgets/DialogFrame.h"

namespace stintbar::views {

class StripView;

class PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(ViewContext context, QWidget* parent = nullptr);

    bool hovered() const { return m_hovered; }
    bool pinned() const { return m_pinned; }
    bool addOpen() const { return m_add != nullptr; }
    PanelCard* card() const { return m_card; }
    QWidget* band() const { return m_band; }

    void setHovered(bool hovered);
    void togglePin();
    void openAdd();
    void closeAdd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void restyle();

    ViewContext m_context;
    const Theme* m_theme;
    QWidget* m_band;
    StripView* m_strip;
    PanelCard* m_card;
    QLabel* m_hint;
    QPointer<DialogFrame> m_add;
    bool m_hovered = false;
    bool m_pinned = false;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
