// The strip's row, its theme, and its placement with the hotspot along its edge.
#include "ui/views/strip/StripView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <qcorotask.h>

#include "ui/bridge/Messages.h"
#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/WarningMark.h"

namespace stintbar::views {

namespace {

constexpr double kFontPx = 9.5;
constexpr int kSaveMarkPx = 12;
constexpr double kPauseFontPx = 8;
constexpr int kDotPx = 5;

// The row paints the strip's translucent background; the window behind it is transparent.
class StripRow : public QWidget {
public:
    using QWidget::QWidget;
    QColor background;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background);
    }
};

// The strip's texts keep the size of their text: the row is exactly as wide as its content.
QLabel* fixedLabel(const QString& name, const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(name, text, parent);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// Shown now rather than on the layout's later turn, so that the row can be measured at once.
void addShown(QHBoxLayout* layout, QWidget* widget) {
    layout->addWidget(widget, 0, Qt::AlignVCenter);
    widget->show();
}

QFont rowFont() {
    return bodyFont(kFontPx, QFont::DemiBold);
}

QFont clockFont() {
    QFont f = monoFont(kFontPx, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.04 * kFontPx);
    return f;
}

QFont pauseFont() {
    QFont f = monoFont(kPauseFontPx, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
    return f;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) {
        if (!out.empty()) out += " | ";
        out += t;
    }
    return out;
}

// The strip first, then the hotspot, which reads where the strip has just been put. When the
// host's fresh answer about the work area changed the room the strip has, the view fits its row
// again and places anew instead.
QCoro::Task<> placeStripAndHotspot(bridge::HostBridge& host, settings::AppSettings settings,
                                   QSizeF content, QRectF timeBox, std::optional<double> limit,
                                   std::function<void()> refit) {
    co_await placement::placeAtEdge(host, settings, content);
    if (placement::edgeContentWidthLimit(host, settings) != limit) {
        refit();
        co_return;
    }
    placement::placeHotspot(host, settings, timeBox);
}

}  // namespace

StripView::StripView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("stripView"));
    applyBaseStyle(this, *m_theme);

    auto* row = new StripRow(this);
    m_row = row;
    m_row->setObjectName(QStringLiteral("stripRow"));
    m_row->setFont(rowFont());
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(12, 0, 12, 3);
    m_rowLayout->setSpacing(8);
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_timeGroup = new QWidget(m_row);
    m_timeGroup->setObjectName(QStringLiteral("stripTime"));
    m_timeGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* timeLayout = new QHBoxLayout(m_timeGroup);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->setSpacing(4);
    m_pauseBefore =
        fixedLabel(QStringLiteral("stripPauseBefore"), QStringLiteral("❚❚"), m_timeGroup);
    m_clock = fixedLabel(QStringLiteral("stripClock"), QString(), m_timeGroup);
    m_pauseAfter = fixedLabel(QStringLiteral("stripPauseAfter"), QStringLiteral("❚❚"), m_timeGroup);
    m_clock->setFont(clockFont());
    for (QLabel* mark : {m_pauseBefore, m_pauseAfter}) mark->setFont(pauseFont());
    m_saveMark = new WarningMark(kSaveMarkPx, m_timeGroup);
    m_saveMark->setObjectName(QStringLiteral("stripSaveTrouble"));
    m_saveMark->setAccessibleName(QString::fromUtf8(store::kSaveTroubleTitle));
    timeLayout->addWidget(m_saveMark, 0, Qt::AlignVCenter);
    m_saveMark->hide();
    for (QLabel* l : {m_pauseBefore, m_clock, m_pauseAfter}) addShown(timeLayout, l);

    m_separator = fixedLabel(QStringLiteral("stripSeparator"), QStringLiteral("|"), m_row);

    m_requests = new QWidget(m_row);
    m_requests->setObjectName(QStringLiteral("stripRequests"));
    m_requestsLayout = new QHBoxLayout(m_requests);
    m_requestsLayout->setContentsMargins(0, 0, 0, 0);
    m_requestsLayout->setSpacing(10);

    for (QWidget* w : {m_timeGroup, static_cast<QWidget*>(m_separator), m_requests})
        addShown(m_rowLayout, w);
    m_row->show();

    restyle();
    render();

    m_subscriptions.push_back(
        context.store.subscribeState([this](const core::TrackerState&) { render(); }));
    m_subscriptions.push_back(context.store.subscribeSaveTrouble([this] { render(); }));
    m_subscriptions.push_back(
        context.settings.subscribeSettings([this](const settings::AppSettings&) { render(); }));
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        restyle();
    }));
    for (auto* listen : {&bridge::events::onResetPositions, &bridge::events::onOverlayReapply,
                         &bridge::events::onDisplaysChanged}) {
        m_subscriptions.push_back(listen(context.host, [this](const Payload&) { place(); }));
    }
    m_subscriptions.push_back(placement::keepOverlaysOnTop(context.host));
}

StripView::~StripView() = default;

QSize StripView::sizeHint() const {
    return m_rowSize;
}

void StripView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    place();
}

void StripView::render() {
    const core::TrackerState& state = m_context.store.currentState();
    const auto& fields = m_context.settings.currentSettings().stripFields;

    const bool halted = state.paused || !core::hasActiveRequest(state);
    const bool clockResized =
        setClockText(QString::fromStdString(core::formatClock(core::unloggedTotal(state))));
    const bool unsaved = m_context.store.saveTrouble().has_value();
    const bool haltedChanged =
        m_pauseBefore->isHidden() == halted || m_saveMark->isHidden() == unsaved;
    m_pauseBefore->setVisible(halted);
    m_pauseAfter->setVisible(halted);
    m_saveMark->setVisible(unsaved);

    std::vector<Item> items;
    for (std::size_t i = 0; i < state.requests.size(); ++i) {
        const core::TrackedRequest& r = state.requests[i];
        if (r.status != core::RequestStatus::Active) continue;
        // The colour belongs to the request's place in the whole list, as in the panel.
        items.push_back({core::rowColor(static_cast<long long>(i)),
                         joined(settings::displayFields(r, fields))});
    }
    const bool itemsChanged = !m_itemsBuilt || items != m_items;
    if (itemsChanged) {
        m_items = std::move(items);
        rebuildItems();
    }
    // A new figure as wide as the last one changes nothing else: asking every label of the row
    // for its size again would cost more each second than all the rest of the tick.
    if (m_laidOut && !clockResized && !haltedChanged && !itemsChanged) return;
    m_laidOut = true;
    if (layoutRow() && m_shownOnce) place();
}

bool StripView::setClockText(const QString& text) {
    if (text == m_clock->text()) return false;
    // The clock's size is fixed to its text, so that a figure of the same width only repaints it
    // instead of invalidating the row's layout; its advance tells when the width changes.
    const qreal advance = QFontMetricsF(m_clock->font()).horizontalAdvance(text);
    m_clock->setText(text);
    if (advance == m_clockAdvance) return false;
    m_clockAdvance = advance;
    m_clock->setFixedSize(m_clock->sizeHint());
    return true;
}

StripView::Fit StripView::fitItems(const std::vector<double>& names, double available,
                                   const FitMetrics& m) {
    constexpr double kWhole = std::numeric_limits<double>::infinity();
    const std::size_t n = names.size();
    // The width of the first k items with their names cut to `cap`, and a "+N" for the rest.
    const auto width = [&](std::size_t k, double cap) {
        double w = 0;
        for (std::size_t i = 0; i < k; ++i) {
            if (i > 0) w += m.itemGap;
            w += m.dot;
            if (names[i] > 0) w += m.dotGap + std::min(names[i], cap);
        }
        if (k < n) w += (k > 0 ? m.itemGap : 0) + m.moreWidth;
        return w;
    };
    for (std::size_t k = n;; --k) {
        if (width(k, kWhole) <= available) return {k, kWhole};
        if (width(k, m.minName) <= available) {
            // The widest common cut that fits, to a whole pixel.
            double lo = m.minName;
            double hi = *std::max_element(names.begin(), names.begin() + static_cast<long>(k));
            while (hi - lo > 0.5) {
                const double mid = (lo + hi) / 2;
                (width(k, mid) <= available ? lo : hi) = mid;
            }
            return {k, std::floor(lo)};
        }
        if (k == 0) return {0, m.minName};
    }
}

void StripView::fitRow() {
    if (m_itemBoxes.empty()) return;
    const QFontMetricsF metrics(rowFont());
    std::vector<double> names;
    std::vector<QString> full;
    for (std::size_t i = 0; i < m_itemBoxes.size(); ++i) {
        full.push_back(QString::fromStdString(m_items[i].text).simplified());
        // A little over the advance: the label's own size hint rounds up.
        names.push_back(m_itemTexts[i] ? std::ceil(metrics.horizontalAdvance(full.back())) + 1
                                       : 0.0);
    }
    FitMetrics fm;
    fm.dot = kDotPx;
    fm.moreWidth =
        std::ceil(metrics.horizontalAdvance(QStringLiteral("+%1").arg(m_itemBoxes.size()))) + 1;
    double available = std::numeric_limits<double>::infinity();
    if (m_widthLimit) {
        const QMargins pad = m_rowLayout->contentsMargins();
        const double fixed = pad.left() + pad.right() + m_timeGroup->sizeHint().width() +
                             m_separator->sizeHint().width() + 2.0 * m_rowLayout->spacing();
        available = *m_widthLimit - fixed;
    }
    const Fit fit = fitItems(names, available, fm);
    QStringList left;
    for (std::size_t i = 0; i < m_itemBoxes.size(); ++i) {
        const bool shown = i < fit.shown;
        m_itemBoxes[i]->setVisible(shown);
        if (!shown)
            left << (full[i].isEmpty() ? QString::fromStdString(m_items[i].color) : full[i]);
        if (QLabel* text = m_itemTexts[i]) {
            const QString cut = names[i] > fit.nameWidth
                                    ? metrics.elidedText(full[i], Qt::ElideRight, fit.nameWidth)
                                    : full[i];
            if (text->text() != cut) text->setText(cut);
        }
        if (QLayout* layout = m_itemBoxes[i]->layout()) layout->invalidate();
        m_itemBoxes[i]->updateGeometry();
    }
    const auto hidden = static_cast<int>(m_itemBoxes.size() - fit.shown);
    m_more->setVisible(hidden > 0);
    if (hidden > 0) {
        m_more->setText(QStringLiteral("+%1").arg(hidden));
        // The whole of what is left out, for screen readers; the panel lists every request.
        m_more->setAccessibleDescription(left.join(QStringLiteral("; ")));
    }
}

void StripView::rebuildItems() {
    m_itemsBuilt = true;
    m_itemBoxes.clear();
    m_itemTexts.clear();
    m_more = nullptr;
    while (QLayoutItem* item = m_requestsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_items.empty()) {
        auto* empty = fixedLabel(QStringLiteral("stripEmpty"),
                                 QStringLiteral("žádný aktivní požadavek"), m_requests);
        setTextColor(empty, m_theme->text3);
        addShown(m_requestsLayout, empty);
        return;
    }
    for (const Item& item : m_items) {
        auto* box = new QWidget(m_requests);
        box->setObjectName(QStringLiteral("stripItem"));
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto* dot = new Dot(kDotPx, QColor(QString::fromStdString(item.color)), box);
        dot->setObjectName(QStringLiteral("stripDot"));
        addShown(layout, dot);
        QLabel* text = nullptr;
        if (!item.text.empty()) {
            // One line whatever the names hold: line breaks and tabs read as single spaces.
            const QString names = QString::fromStdString(item.text).simplified();
            text = fixedLabel(QStringLiteral("stripItemText"), names, box);
            // Screen readers get the whole names also where the strip cuts them.
            text->setAccessibleName(names);
            setTextColor(text, m_theme->text2);
            addShown(layout, text);
        }
        addShown(m_requestsLayout, box);
        m_itemBoxes.push_back(box);
        m_itemTexts.push_back(text);
    }
    m_more = fixedLabel(QStringLiteral("stripMore"), QString(), m_requests);
    setTextColor(m_more, m_theme->text2);
    m_requestsLayout->addWidget(m_more, 0, Qt::AlignVCenter);
    m_more->hide();
}

void StripView::restyle() {
    static_cast<StripRow*>(m_row)->background = m_theme->surface;
    setTextColor(m_clock, m_theme->accentInk);
    setTextColor(m_pauseBefore, m_theme->danger);
    setTextColor(m_pauseAfter, m_theme->danger);
    m_saveMark->setColor(m_theme->danger);
    setTextColor(m_separator, m_theme->border2);
    for (QLabel* l : m_requests->findChildren<QLabel*>(QStringLiteral("stripItemText")))
        setTextColor(l, m_theme->text2);
    if (m_more) setTextColor(m_more, m_theme->text2);
    for (QLabel* l : m_requests->findChildren<QLabel*>(QStringLiteral("stripEmpty")))
        setTextColor(l, m_theme->text3);
    m_row->update();
}

bool StripView::layoutRow() {
    // Size hints of hidden or just-changed children are cached and refreshed only on a later
    // turn; the strip must know its new size now, so every level is asked afresh.
    m_timeGroup->layout()->invalidate();
    m_timeGroup->updateGeometry();
    const auto measure = [this] {
        m_requests->layout()->invalidate();
        m_requests->updateGeometry();
        m_rowLayout->invalidate();
        return m_row->sizeHint();
    };
    fitRow();
    QSize size = measure();
    // The names' widths are reckoned from the font; should the labels come out wider, the room
    // shrinks by the excess and the row is fitted again.
    const std::optional<double> limit = m_widthLimit;
    for (int round = 0; limit && size.width() > *limit && round < 3; ++round) {
        m_widthLimit = *m_widthLimit - (size.width() - *limit);
        fitRow();
        size = measure();
    }
    m_widthLimit = limit;
    m_row->setGeometry(QRect(QPoint(0, 0), size));
    m_rowLayout->setGeometry(QRect(QPoint(0, 0), size));
    const QRect timeBox = m_timeGroup->geometry();
    const bool changed = size != m_rowSize || timeBox != m_timeBox;
    m_rowSize = size;
    m_timeBox = timeBox;
    if (changed) updateGeometry();
    return changed;
}

void StripView::place() {
    const settings::AppSettings settings = m_context.settings.currentSettings();
    m_widthLimit = placement::edgeContentWidthLimit(m_context.host, settings);
    layoutRow();
    placeStripAndHotspot(m_context.host, settings, QSizeF(m_rowSize), QRectF(m_timeBox),
                         m_widthLimit, [view = QPointer<StripView>(this)] {
                             if (view) view->place();
                         });
}

}  // namespace stintbar::views
