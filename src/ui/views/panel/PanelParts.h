// The small pieces of the panel card: labels that update without re-laying the card out, the
// share bar and the pin.
#pragma once

#include <vector>

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/views/Themed.h"

namespace stintbar::views::panel {

// A one-line label whose size is fixed to its text. Changing the text to one of the same width
// (the running time, a share) repaints it without asking the card to lay itself out again; only
// a change of width does.
class FixedTextLabel : public QLabel {
public:
    FixedTextLabel(const QString& objectName, const QFont& font, QWidget* parent);
    void setFixedText(const QString& text);
};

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

}  // namespace stintbar::views::panel
