// The split bar: coloured segments by share, handles between neighbours, and the drag arithmetic.
#include "ui/views/dialogs/SplitBar.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/core/Selectors.h"
#include "ui/core/Shares.h"
#include "ui/store/Store.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/SectionHead.h"

namespace stintbar::views {

namespace {

// Alpha for a row that is not active: it keeps its hue and is only fainter than its active
// neighbours.
constexpr double kInactiveOpacity = 0.4;
const QColor kLabelColor(0, 0, 0, qRound(0.6 * 255));
const QColor kHandleLineColor(0, 0, 0, qRound(0.5 * 255));
// The handle's line: the middle 16 % of its width.
constexpr double kHandleLineShare = 0.16;

QString joinedTooltip(const core::TrackedRequest& r) {
    return QString::fromStdString(r.project + " - " + r.tno + " - " + r.desc);
}

// Used for the painted label and for the accessible description, so both give the same rounded
// number.
QString shareText(double share) {
    return QString::number(core::wholePercent(share)) + QStringLiteral(" %");
}

}  // namespace

// The track: background, segments and their labels, clipped to the bar's rounded outline. The
// handles and the segments' hover areas are its children.
class SplitTrack : public QWidget {
public:
    explicit SplitTrack(SplitBar* bar) : QWidget(bar), m_bar(bar) {
        setObjectName(QStringLiteral("splitTrack"));
        // Taller than the bar by the overhang at both ends: 26 + 2 * 3 = 32 px. The handles are
        // children of the track and would be cut off at its edge if it were only as high as the
        // bar.
        setFixedHeight(SplitBar::kBarHeight + 2 * SplitBar::kHandleOverhang);
    }
    QColor background;
    int radius = 10;

protected:
    // Reads the rows from the bar at paint time and keeps no copy, so new rows must be in place
    // before update() is called. The first 3 px and the last 3 px of the height stay unpainted
    // here; only handles reach there.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, SplitBar::kHandleOverhang, width(), SplitBar::kBarHeight);
        QPainterPath clip;
        clip.addRoundedRect(bar, radius, radius);
        p.setClipPath(clip);
        p.fillRect(bar, background);
        p.setFont(monoFont(10, QFont::Bold));
        double left = 0;
        for (const auto& row : m_bar->rows()) {
            // A share of 25 on a track 600 px wide gives a segment of 150 px. The sum in `left`
            // stays unrounded, so rounding errors do not add up from segment to segment.
            const double w = bar.width() * row.share / 100.0;
            const QRectF seg(left, bar.top(), w, bar.height());
            QColor c = row.color;
            if (!row.active) c.setAlphaF(kInactiveOpacity);
            p.fillRect(seg, c);
            if (row.share >= SplitBar::kLabelMinShare) {
                p.setPen(kLabelColor);
                p.drawText(seg, Qt::AlignCenter, shareText(row.share));
            }
            left += w;
        }
    }

private:
    SplitBar* m_bar;
};

// A segment's hover and accessibility area; the track draws it.
class SplitSegment : public QWidget {
public:
    explicit SplitSegment(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("splitSegment"));
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
};

class SplitHandle : public QWidget {
public:
    // Handle `index` lies between row `index` and row `index + 1`; startDrag relies on this
    // numbering.
    SplitHandle(SplitBar* bar, QWidget* parent, int index)
        : QWidget(parent), m_bar(bar), m_index(index) {
        setObjectName(QStringLiteral("splitHandle"));
        setFixedSize(SplitBar::kHandleWidth, SplitBar::kBarHeight + 2 * SplitBar::kHandleOverhang);
        setCursor(Qt::SizeHorCursor);
        const QString tip =
            QStringLiteral("Táhni pro ruční přesun nasbíraného času mezi sousedními požadavky");
        setToolTip(tip);
        setAccessibleName(tip);
    }
    void setIndex(int index) { m_index = index; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Only a thin line is painted while the whole 12 px can be grabbed: 12 * 0.16 = 1.92 px,
        // starting 5.04 px from the left.
        const double lineW = width() * kHandleLineShare;
        p.fillRect(QRectF((width() - lineW) / 2.0, 0, lineW, height()), kHandleLineColor);
    }
    // A pressed button keeps the pointer with this widget until it is released, wherever the
    // pointer goes, so the drag follows it across the whole screen.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        m_bar->startDrag(m_index, event->globalPosition().x());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves with another button held also end up here; moveDrag ignores them because no drag
        // was started.
        m_bar->moveDrag(event->globalPosition().x());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_bar->endDrag();
        event->accept();
    }

private:
    SplitBar* m_bar;
    int m_index;
};

SplitBar::SplitBar(const Theme& theme, QWidget* parent) : QWidget(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("splitBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_head = new SectionHead(QStringLiteral("Rozdělení nezalogovaného času"), theme, this);
    // 9 px below the head and 4 px above the bar, which the handles' overhang already covers.
    column->addWidget(m_head);
    // 9 + 4 - 3 = 10 px, so the visible bar starts 13 px below the head.
    column->addSpacing(9 + 4 - kHandleOverhang);
    m_track = new SplitTrack(this);
    column->addWidget(m_track);
    column->addSpacing(14 - kHandleOverhang);
    m_hint = new QLabel(QStringLiteral("Aktivním požadavkům přibývá čas rovnoměrně · táhni dělítka "
                                       "pro ruční přesun nasbíraného času mezi sousedy."),
                        this);
    m_hint->setObjectName(QStringLiteral("splitHint"));
    m_hint->setWordWrap(true);
    m_hint->setFont(bodyFont(10));
    column->addWidget(m_hint);
    // The segments and handles are placed by hand, not by a layout, so each resize of the track
    // has to place them again; eventFilter does that.
    m_track->installEventFilter(this);
    // Comes after the head, the track and the hint are created, because setTheme uses all three.
    setTheme(theme);
    setVisible(false);
}

SplitBar::~SplitBar() = default;

// Repaints the track itself: background and radius are not part of `Painted`, so setState would
// not notice that they changed. The cast holds because the constructor makes m_track a SplitTrack.
void SplitBar::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_head->setTheme(theme);
    auto* track = static_cast<SplitTrack*>(m_track);
    track->background = theme.surface3;
    track->radius = theme.radiusSm;
    setTextColor(m_hint, theme.text3);
    m_track->update();
}

// Builds the rows from the state, brings the child widgets to the matching number, places them,
// and repaints the track only if its pixels or labels changed. It may run at any time, also during
// a drag, since the drag works on its own snapshot.
void SplitBar::setState(const core::TrackerState& state, double unloggedTotal) {
    std::vector<Row> rows;
    const auto& requests = state.requests;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const core::TrackedRequest& r = requests[i];
        if (r.status == core::RequestStatus::Historical) continue;
        Row row;
        row.id = r.id;
        // The colour follows the position among all requests, historical ones included. If request
        // 0 is historical, the first visible row takes colour 1, the same one it would have if
        // request 0 were shown.
        row.color = QColor(QString::fromLatin1(core::rowColor(static_cast<long long>(i))));
        row.active = r.status == core::RequestStatus::Active;
        row.held = r.held;
        row.share = core::sharePercent(r.held, unloggedTotal);
        row.tooltip = joinedTooltip(r);
        rows.push_back(std::move(row));
    }
    m_total = unloggedTotal;
    const bool shown = !rows.empty() && unloggedTotal > 0;
    // `shown` has to be worked out before this move empties `rows`. The rows and the total are
    // stored even when the bar hides, and startDrag refuses a total of zero.
    m_rows = std::move(rows);
    if (!shown) {
        setVisible(false);
        return;
    }

    // Reuse the child widgets while the number of rows stays: a broadcast every second must not
    // rebuild them.
    const std::size_t built = m_segments.size() + m_handles.size();
    while (m_segments.size() < m_rows.size()) m_segments.push_back(new SplitSegment(m_track));
    // Surplus widgets go from the end, so those that stay keep their position and a handle's index
    // stays right.
    while (m_segments.size() > m_rows.size()) {
        delete m_segments.back();
        m_segments.pop_back();
    }
    // Cannot wrap below zero, because an empty list has returned above. Four rows have three
    // handles, a single row has none.
    const std::size_t handleCount = m_rows.size() - 1;
    while (m_handles.size() < handleCount) {
        m_handles.push_back(new SplitHandle(this, m_track, static_cast<int>(m_handles.size())));
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_handles.back()->show();
    }
    while (m_handles.size() > handleCount) {
        delete m_handles.back();
        m_handles.pop_back();
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SplitSegment* seg = m_segments[i];
        if (seg->toolTip() != m_rows[i].tooltip) {
            seg->setToolTip(m_rows[i].tooltip);
            seg->setAccessibleName(m_rows[i].tooltip);
        }
        // The share as the segment shows it; a narrow segment shows none. Told to screen
        // readers only when it changes, not every second.
        const QString share =
            m_rows[i].share >= kLabelMinShare ? shareText(m_rows[i].share) : QString();
        if (seg->accessibleDescription() != share) seg->setAccessibleDescription(share);
        seg->show();
    }
    // New segments would lie over the handles: those go on top again, once.
    if (m_segments.size() + m_handles.size() != built)
        for (SplitHandle* handle : m_handles) handle->raise();
    setVisible(true);
    // Needed on every call, not only after a resize: the shares move the borders while the width
    // stays the same.
    layoutBar();
    // A second moves the shares by far less than a pixel: the track is painted again only when
    // what it shows changes.
    std::vector<Painted> painted;
    painted.reserve(m_rows.size());
    const double width = m_track->width();
    double left = 0;
    for (const Row& row : m_rows) {
        const double w = width * row.share / 100.0;
        // Edges are compared as whole pixels. On 600 px a first share growing from 25 to 25.02
        // moves its edge from 150 to 150.12, which still rounds to 150, so nothing is repainted. A
        // label of -1 means that none is drawn.
        painted.push_back({static_cast<int>(std::lround(left)),
                           static_cast<int>(std::lround(left + w)), row.color.rgba(), row.active,
                           row.share >= kLabelMinShare ? core::wholePercent(row.share) : -1});
        left += w;
    }
    if (painted != m_painted) {
        m_painted = std::move(painted);
        m_track->update();
    }
}

// A drag makes a round trip: pairMoved calls redistributePair on the store, and the new shares
// come back through the subscription to setState. The connection keeps a reference to `store`,
// which must therefore outlive the bar.
void SplitBar::bindToStore(store::Store& store) {
    auto render = [this](const core::TrackerState& state) {
        setState(state, core::unloggedTotal(state));
    };
    // Shows the current state at once instead of waiting for the next broadcast.
    render(store.currentState());
    m_subscription = store.subscribeState(render);
    connect(this, &SplitBar::pairMoved, this,
            [&store](const QString& a, const QString& b, double heldA, double heldB) {
                store.redistributePair(a.toStdString(), b.toStdString(), heldA, heldB);
            });
}

bool SplitBar::eventFilter(QObject* watched, QEvent* event) {
    // Only reacts to the resize and does not consume it; the event still reaches the track.
    if (watched == m_track && event->type() == QEvent::Resize) layoutBar();
    return QWidget::eventFilter(watched, event);
}

void SplitBar::layoutBar() {
    const double width = m_track->width();
    double left = 0;
    // Bounded by both lists, because a hidden bar may hold new rows while its widgets are still
    // those of the previous state.
    for (std::size_t i = 0; i < m_rows.size() && i < m_segments.size(); ++i) {
        const double w = width * m_rows[i].share / 100.0;
        m_segments[i]->setGeometry(QRectF(left, kHandleOverhang, w, kBarHeight).toRect());
        left += w;
        // The handle is centred on the border: with the border at 150 px its left edge is at 144.
        // The last segment has no handle on its right.
        if (i < m_handles.size())
            m_handles[i]->move(static_cast<int>(std::lround(left - kHandleWidth / 2.0)), 0);
    }
}

// Takes a snapshot of the pair at the press. It stores ids rather than indexes, so the drag keeps
// meaning the same two requests when the rows change, and it fixes the shares and the total that
// all later moves are measured against.
void SplitBar::startDrag(int handle, double globalX) {
    const auto i = static_cast<std::size_t>(handle);
    if (i + 1 >= m_rows.size() || m_total <= 0) return;
    Drag d;
    d.idA = m_rows[i].id;
    d.idB = m_rows[i + 1].id;
    d.barWidth = m_track->width() > 0 ? m_track->width() : kFallbackWidth;
    d.shareA = m_rows[i].share;
    d.joint = m_rows[i].share + m_rows[i + 1].share;
    d.total = m_total;
    d.startX = globalX;
    m_drag = d;
}

void SplitBar::moveDrag(double globalX) {
    if (!m_drag) return;
    const Drag& d = *m_drag;
    // The distance is measured from the press, not from the last move. Repeated moves therefore do
    // not add up, and moving the pointer back to its starting point asks for the starting split
    // again.
    const core::PairHeld held =
        core::splitDrag(d.shareA, d.joint, d.total, globalX - d.startX, d.barWidth);
    emit pairMoved(QString::fromStdString(d.idA), QString::fromStdString(d.idB), held.heldA,
                   held.heldB);
}

void SplitBar::endDrag() {
    // Sends nothing: the last move has already reported the final amounts.
    m_drag.reset();
}

}  // namespace stintbar::views
