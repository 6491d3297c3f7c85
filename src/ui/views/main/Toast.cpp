// The main window's toast.
#include "ui/views/main/Toast.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>

#include "ui/views/Theme.h"
#include "ui/views/main/MainHeader.h"
#include "ui/views/main/MainParts.h"

namespace stintbar::views {

// Derives one label from two pieces of state, an optional text and a covered flag. show() stores
// the text and starts the timer, whose end clears it; setCovered() changes only the flag. Each of
// them then calls place(), which alone decides whether the label is visible.
Toast::Toast(QWidget* anchor, const Theme& theme, QWidget* window)
    : QObject(window), m_anchor(anchor), m_window(window), m_theme(&theme) {
    m_label = makeLabel(QStringLiteral("toast"), {}, bodyFont(11), window);
    m_label->setWordWrap(true);
    m_label->setMaximumWidth(300);
    m_label->hide();
    m_timer = new QTimer(window);
    m_timer->setObjectName(QStringLiteral("toastTimer"));
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kShownMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_text.reset();
        place();
    });
}

void Toast::show(const QString& text) {
    m_text = text;
    // Starting a running timer begins its interval anew: a text that comes 3 s after another gets
    // the full 5000 ms, not the 2000 left.
    m_timer->start();
    place();
}

void Toast::setCovered(bool covered) {
    m_covered = covered;
    place();
}

void Toast::place() {
    const bool shown = m_text.has_value() && !m_covered;
    if (shown) {
        m_label->setText(*m_text);
        // Sized before it is moved, since the place is worked out from the label's size.
        m_label->adjustSize();
        m_label->move(hangUnder(m_anchor, m_label->size(), m_window));
        // The menu's shadow, 0 18px 50px, in the colour of the theme shown now.
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(m_label->graphicsEffect());
        if (!shadow) {
            shadow = new QGraphicsDropShadowEffect(m_label);
            shadow->setBlurRadius(50);
            shadow->setOffset(0, 18);
            m_label->setGraphicsEffect(shadow);
        }
        // Set at each placement because setTheme() only stores the pointer.
        shadow->setColor(m_theme->shadow);
        m_label->raise();
    }
    m_label->setVisible(shown);
}

void Toast::raiseIfShown() {
    if (m_label->isVisible()) m_label->raise();
}

}  // namespace stintbar::views
