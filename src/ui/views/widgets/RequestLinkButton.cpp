// Opening a request in Kartex and copying its reference.
#include "ui/views/widgets/RequestLinkButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <qcorotask.h>

#include "BuildConfig.h"
#include "ui/bridge/Messages.h"

namespace stintbar::views {

namespace {
// Kartex itself reports what went wrong; a failed hand-over has nothing to show here.
QCoro::Task<> openRequest(bridge::HostBridge& host, std::string tno) {
    co_await bridge::commands::openRequest(host, std::move(tno));
}
}  // namespace

QString requestReference(const QString& tno) {
    return requestReference(tno, QString::fromUtf8(build::kKartexWebUrl));
}

QString requestReference(const QString& tno, const QString& pageBase) {
    return tno + QStringLiteral(":\n\n") + pageBase + tno;
}

RequestLinkButton::RequestLinkButton(bridge::HostBridge& host, const QString& tno, Options options,
                                     const Theme& theme, QWidget* parent)
    : QPushButton(parent), m_host(host), m_tno(tno), m_options(std::move(options)) {
    setObjectName(QStringLiteral("requestLink"));
    setFixedSize(m_options.size, m_options.size);
    setToolTip(m_options.tooltip);
    // Every row has one: the name says which request, the description what the middle button
    // does (a tooltip alone is read the same on every row).
    setAccessibleName(QStringLiteral("Otevřít %1 v Kartexu").arg(tno));
    setAccessibleDescription(QStringLiteral("Prostřední tlačítko zkopíruje odkaz"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &RequestLinkButton::open);
    setTheme(theme);
}

void RequestLinkButton::setTheme(const Theme& theme) {
    m_iconColor = theme.text3;
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2;"
                                 " border-radius: %3px; padding: 0; }")
                      .arg(css(theme.border2),
                           m_options.filled ? css(theme.surface3) : QStringLiteral("transparent"))
                      .arg(theme.radiusSm));
    update();
}

void RequestLinkButton::open() {
    if (!m_host.insideHost()) return;
    openRequest(m_host, m_tno.toStdString());
}

void RequestLinkButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // The middle button copies instead of opening, and nothing else happens with the press.
    event->accept();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(requestReference(m_tno));
}

void RequestLinkButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An arrow leaving a box, on a 24-unit grid scaled to the icon size.
    const double px = m_options.iconPx;
    p.translate((width() - px) / 2.0, (height() - px) / 2.0);
    p.scale(px / 24.0, px / 24.0);
    p.setPen(QPen(m_iconColor, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath box;
    box.moveTo(13, 4);
    box.lineTo(6, 4);
    box.quadTo(4, 4, 4, 6);
    box.lineTo(4, 18);
    box.quadTo(4, 20, 6, 20);
    box.lineTo(18, 20);
    box.quadTo(20, 20, 20, 18);
    box.lineTo(20, 11);
    p.drawPath(box);
    p.drawLine(QPointF(11, 13), QPointF(20, 4));
    p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(20, 4), QPointF(20, 9)}));
}

}  // namespace stintbar::views
