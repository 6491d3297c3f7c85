// The small pieces of the panel card: the share bar, the pin and the bottom buttons.
#pragma once

#include <vector>

#include <QBoxLayout>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/views/Theme.h"
#include "ui/views/Themed.h"
#include "ui/views/widgets/FixedTextLabel.h"

namespace stintbar::views::panel {

using views::FixedTextLabel;

// How the unlogged total is shared: one segment per row, left to right, as wide as the row's
// share, in the row's colour; paused rows at .4 opacity.
class ShareBar : public QWidget, public Themed {
public:
    struct Segment {
        double percent = 0;
        QColor color;
        bool active = true;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    ShareBar(const Theme& theme, QWidget* parent);
    void setSegments(std::vector<Segment> segments);
    const std::vector<Segment>& segments() const { return m_segments; }
    void setTheme(const Theme& theme) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Theme* m_theme;
    std::vector<Segment> m_segments;
};

// The pin in the card's corner: checked while the panel is pinned. Its tooltip says what a
// press will do, and screen readers read the tooltip as its name.
class PinButton : public QPushButton, public Themed {
public:
    PinButton(const Theme& theme, QWidget* parent);
    void setPinned(bool pinned);
    void setTheme(const Theme& theme) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The view's pin decides the state; a click only asks to toggle it.
    void nextCheckState() override {}

private:
    const Theme* m_theme;
};

// The card's add and send buttons as the tracker wants them. In an empty panel adding a request
// is the main button ("+ Přidat požadavek", filled in the accent, taking the room) and sending a
// plain one; otherwise "Odeslat čas" is. Sending is off while there is nothing to send.
struct BottomButtons {
    QPushButton* add = nullptr;
    QPushButton* send = nullptr;
    QBoxLayout* row = nullptr;
};
void styleBottomButtons(const BottomButtons& buttons, const Theme& theme, bool empty,
                        bool nothingToSend);

// What the empty panel says: where the panel comes from (the strip at the top or the bottom edge)
// and how a request is added.
QString emptyPanelHint(bool stripAtBottom);

}  // namespace stintbar::views::panel
