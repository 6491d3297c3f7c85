// The dialog frame in its three modes, and the dialog header.
#include "ui/views/widgets/DialogFrame.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/views/widgets/AccessibleRole.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {
constexpr int kLayerPadding = 20;
constexpr double kMaxWidthShare = 0.94;
constexpr double kMaxHeightShare = 0.88;
constexpr double kWindowHeightShare = 0.92;
const QColor kLayerColor(0, 0, 0, qRound(0.55 * 255));
// The shadow under an overlay box: 0 18px 50px, drawn as rings that fade outwards.
constexpr int kShadowOffset = 18;
constexpr int kShadowBlur = 50;
constexpr int kShadowSteps = 12;
}  // namespace

// The dialog box: its own background, border and radius. It takes every press that its children
// leave, so that a click inside the dialog never reaches the layer behind it.
class DialogBox : public QWidget {
public:
    explicit DialogBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("dialogBox"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
    }
    QVBoxLayout* column() const { return m_column; }
    QColor background;
    QColor border;
    int borderWidth = 1;
    int radius = 14;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double inset = borderWidth / 2.0;
        const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
        p.setBrush(background);
        p.drawRoundedRect(r, radius, radius);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    QVBoxLayout* m_column;
};

DialogFrame::DialogFrame(Mode mode, int width, std::function<void()> onClose, const Theme& theme,
                         QWidget* parent)
    : QWidget(parent), m_mode(mode), m_width(width), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("dialogFrame"));
    setAccessibleRole(this, QAccessible::Dialog);
    m_box = new DialogBox(this);
    setAccessibleRole(m_box, QAccessible::Pane);
    m_box->installEventFilter(this);
    if (m_mode == Mode::Overlay) {
        if (parent) {
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        }
        raise();
    } else {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_box);
        if (m_mode == Mode::Window) setFixedWidth(m_width);
    }
    setTheme(theme);
    fitBox();
}

QVBoxLayout* DialogFrame::content() const {
    return m_box->column();
}

QWidget* DialogFrame::box() const {
    return m_box;
}

void DialogFrame::setTheme(const Theme& theme) {
    m_box->background = theme.surfaceSolid;
    m_box->border = theme.border2;
    m_box->borderWidth = theme.bw;
    m_box->radius = theme.radius;
    m_shadow = theme.shadow;
    QPalette p = m_box->palette();
    p.setColor(QPalette::WindowText, theme.text);
    p.setColor(QPalette::Text, theme.text);
    m_box->setPalette(p);
    m_box->update();
    update();
}

void DialogFrame::close() {
    // The handler may delete this frame: nothing of it is touched afterwards.
    auto handler = m_onClose;
    if (handler) handler();
}

int DialogFrame::windowMaxHeight(const QScreen* screen) {
    const int available = screen ? screen->availableGeometry().height() : 0;
    if (available <= 0) return kFallbackMaxHeight;
    return static_cast<int>(std::floor(available * kWindowHeightShare));
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event) {
    // Content added or changed after the frame was laid out: the overlay box follows it.
    if (watched == m_box && event->type() == QEvent::LayoutRequest) fitBox();
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // A child added to the window later must not cover the layer.
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void DialogFrame::paintEvent(QPaintEvent*) {
    if (m_mode != Mode::Overlay) return;
    QPainter p(this);
    p.fillRect(rect(), kLayerColor);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF box = QRectF(m_box->geometry()).translated(0, kShadowOffset);
    const double radius = m_box->radius;
    // Rings from the box's own outline outwards; their alphas add up to the shadow colour.
    QColor ring = m_shadow;
    ring.setAlphaF(ring.alphaF() / kShadowSteps);
    for (int i = 0; i < kShadowSteps; ++i) {
        const double grow = (kShadowBlur / 2.0) * i / kShadowSteps;
        p.setBrush(ring);
        p.drawRoundedRect(box.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

void DialogFrame::mousePressEvent(QMouseEvent* event) {
    // Only presses outside the box arrive here: the box keeps its own.
    m_pressedOnLayer = m_mode == Mode::Overlay && event->button() == Qt::LeftButton;
    event->accept();
}

void DialogFrame::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressedOnLayer && event->button() == Qt::LeftButton &&
                       !m_box->geometry().contains(event->position().toPoint()) &&
                       rect().contains(event->position().toPoint());
    m_pressedOnLayer = false;
    event->accept();
    if (click) close();
}

void DialogFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBox();
}

void DialogFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (accessibleName().isEmpty()) {
        // Announced by its title, as a window is.
        auto* title = findChild<QLabel*>(QStringLiteral("dialogTitle"));
        if (title && !title->text().isEmpty()) setAccessibleName(title->text());
    }
    if (m_mode == Mode::Overlay) {
        raise();
        takeFocus();
    }
    fitBox();
}

void DialogFrame::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Still before Qt moves focus on from a hidden widget: focus inside goes back to the opener.
    if (m_mode == Mode::Overlay) m_opener.restore(m_opener.heldFocus(this));
}

void DialogFrame::takeFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus)) return;
    m_opener.capture(this);
    QWidget* first = isTabStop(m_initialFocus) ? m_initialFocus.data() : firstTabStop(m_box);
    if (first) first->setFocus(Qt::OtherFocusReason);
}

bool DialogFrame::focusNextPrevChild(bool next) {
    // While hiding, Qt moves focus out of the frame with this: let it go to the window.
    if (m_mode != Mode::Overlay || !isVisible()) return QWidget::focusNextPrevChild(next);
    moveFocusWithin(m_box, next);
    return true;
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
    if (m_mode == Mode::Overlay && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogFrame::fitBox() {
    switch (m_mode) {
        case Mode::Overlay: {
            const QSize area = size();
            const int width =
                std::max(0, std::min({m_width, static_cast<int>(area.width() * kMaxWidthShare),
                                      area.width() - 2 * kLayerPadding}));
            const int maxHeight =
                std::max(0, std::min(static_cast<int>(area.height() * kMaxHeightShare),
                                     area.height() - 2 * kLayerPadding));
            QLayout* column = m_box->layout();
            const int natural = column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                                            : column->totalSizeHint().height();
            const int height = std::min(natural, maxHeight);
            m_box->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width,
                               height);
            update();
            break;
        }
        case Mode::Window:
            setMaximumHeight(windowMaxHeight(screen()));
            break;
        case Mode::Fill:
            break;
    }
}

DialogHeader::DialogHeader(const QString& title, std::function<void()> onClose, const Theme& theme,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dialogHeader"));
    m_row = new QHBoxLayout(this);
    // 13 px of padding above the 1 px hairline at the bottom.
    m_row->setContentsMargins(15, 13, 15, 14);
    m_row->setSpacing(10);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(bodyFont(14, QFont::Bold));
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setObjectName(QStringLiteral("dialogClose"));
    m_close->setFixedSize(26, 24);
    m_close->setFont(bodyFont(14));
    m_close->setCursor(Qt::PointingHandCursor);
    // "✕" alone is read as a bare "button".
    m_close->setAccessibleName(QStringLiteral("Zavřít"));
    m_close->setToolTip(QStringLiteral("Zavřít"));
    m_row->addWidget(m_title, 1);
    m_row->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, [handler = std::move(onClose)] {
        if (handler) handler();
    });
    setTheme(theme);
}

void DialogHeader::setTheme(const Theme& theme) {
    m_border = theme.border;
    setTextColor(m_title, theme.text);
    m_close->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                       " padding: 0; }")
            .arg(css(theme.text2)));
    update();
}

void DialogHeader::addWidget(QWidget* widget, int stretch) {
    m_row->insertWidget(m_row->count() - 1, widget, stretch);
}

void DialogHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), m_border);
}

}  // namespace stintbar::views
