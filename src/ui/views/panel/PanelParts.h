// The small pieces of the panel card: labels that update without re-laying the card out, a
// label that cuts its text with an ellipsis, the share bar, a row's colour dot and the pin.
#pragma once

#include <vector>

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/views/Themed.h"

namespace stintbar::views::panel {

// Text without a colour of its own takes the view's; this one sets it.
void setTextColor(QWidget* widget, const QColor& color);

// A one-line label whose size is fixed to its text. Changing the text to one of the same width
// (the running time, a share) repaints it without asking the card to lay itself out again; only
// a change of width does.
class FixedTextLabel : public QLabel {
public:
    FixedTextLabel(const QString& objectName, const QFont& font, QWidget* parent);
    void setFixedText(const QString& text);
};

// A one-line label that takes the width its layout gives it and cuts its text there with an
// ellipsis; it asks for the full text's width. Names from the server are shown as plain text on
// one line. Screen readers get the full text.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& objectName, const QFont& font, QWidget* parent);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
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

// A 7 px dot in a row's colour, at .4 opacity while the row is paused.
class RowDot : public QWidget {
public:
    explicit RowDot(QWidget* parent);
    void set(const QColor& color, bool active);
    QColor color() const { return m_color; }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_active = true;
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
