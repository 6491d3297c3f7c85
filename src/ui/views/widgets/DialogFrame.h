// The frame of every dialog: an overlay layer over a window, a box that its window is sized to,
// or a box that fills its window; and the dialog header with its close button.
#pragma once

#include <functional>

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "ui/views/Themed.h"
#include "ui/views/widgets/KeyboardFocus.h"

class QHBoxLayout;
class QPushButton;
class QScreen;
class QVBoxLayout;

namespace stintbar::views {

class DialogBox;

class DialogFrame : public QWidget, public Themed {
    Q_OBJECT
public:
    enum class Mode {
        Overlay,  // a dimming layer over the whole parent window; a click on it closes
        Window,   // the box alone, its window sized to it
        Fill,     // the box fills its window
    };

    // Without the width limit of a window: a box at most this tall when the screen is unknown.
    static constexpr int kFallbackMaxHeight = 760;

    // In overlay mode `parent` is the window to cover; the frame follows its size and stays on
    // top of its other children.
    DialogFrame(Mode mode, int width, std::function<void()> onClose, const Theme& theme,
                QWidget* parent = nullptr);

    // The dialog's column: add the header and the content here.
    QVBoxLayout* content() const;
    QWidget* box() const;
    Mode mode() const { return m_mode; }
    void setTheme(const Theme& theme) override;
    // Calls the close handler, as the layer and the header's "✕" do.
    void close();
    // Where focus goes when an overlay opens; by default its first Tab stop.
    void setInitialFocus(QWidget* widget) { m_initialFocus = widget; }

    // The tallest a window-mode box may be on this screen: 92 % of its available height.
    static int windowMaxHeight(const QScreen* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // An overlay gives focus back to the control that had it when the overlay opened.
    void hideEvent(QHideEvent* event) override;
    // An overlay is modal inside its window: Tab goes round its own controls, Escape closes it.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitBox();
    void takeFocus();

    Mode m_mode;
    int m_width;
    std::function<void()> m_onClose;
    DialogBox* m_box;
    QColor m_shadow;
    bool m_pressedOnLayer = false;
    QPointer<QWidget> m_initialFocus;
    FocusReturn m_opener;
};

// Title at the left, "✕" at the right; widgets added to row() sit between them.
class DialogHeader : public QWidget, public Themed {
public:
    DialogHeader(const QString& title, std::function<void()> onClose, const Theme& theme,
                 QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    // Inserts a widget before the close button.
    void addWidget(QWidget* widget, int stretch = 0);
    QLabel* title() const { return m_title; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QPushButton* m_close;
    QHBoxLayout* m_row;
    QColor m_border;
};

}  // namespace stintbar::views
