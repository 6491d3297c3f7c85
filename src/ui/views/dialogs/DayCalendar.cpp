// The day calendar: its month grid, per-day amounts from the split with the daily cap, and the
// click, wheel and "Rovnoměrně" edits.
#include "ui/views/dialogs/DayCalendar.h"

#include <chrono>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/core/Allocation.h"
#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/core/SpokenTime.h"
#include "ui/store/Store.h"
#include "ui/views/dialogs/DialogParts.h"
#include "ui/views/widgets/CheckedState.h"
#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"

namespace stintbar::views {

namespace {

using namespace std::chrono;

// Shows one month as a grid of days and spreads a request's held time over the days chosen in it.
// State flows one way: setState copies the request, and render derives the cells, labels and
// message from that copy, the shown month and the keyboard's day. Clicks, keys and the wheel leave
// the copy as it is; they emit signals, which bindToStore passes to the store, and the store's
// next state comes back through setState. A cell holds just its look, and the calendar reads that
// look back to learn which day an event is about.
constexpr int kCellHeight = 42;
// Shared by the weekday heads and the cells: with equal column stretch as well, both grids get the
// same column positions and each head stays over its days.
constexpr int kGridGap = 3;

// Reads a key by fixed positions, so "2024-03-09" gives 2024, 3 and 9. The validity check has to
// come first, because std::stoi throws on text that isn't a number. Callers get nullopt for an
// invalid key and must handle it.
std::optional<year_month_day> parseKey(const core::DateKey& key) {
    if (!core::isValidDateKey(key)) return std::nullopt;
    const int y = std::stoi(key.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(key.substr(5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(key.substr(8, 2)));
    return year_month_day{year{y}, month{m}, day{d}};
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void styleSmallButton(QPushButton* button, const Theme& t, double fontPx, int padV, int padH) {
    button->setFont(bodyFont(fontPx, QFont::DemiBold));
    button->setCursor(Qt::PointingHandCursor);
    // The first arg call fills %1 to %3 together; each later one fills the lowest place still
    // open, so the order padV, padH, radius must match %4, %5, %6.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                       " padding: %4px %5px; border-radius: %6px; }")
            .arg(css(t.border2), css(t.surface2), css(t.text2))
            .arg(padV)
            .arg(padH)
            .arg(t.radiusSm));
}

}  // namespace

DayCell::DayCell(const Theme& theme, QWidget* parent) : QAbstractButton(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("dayCell"));
    // A checkable button flips its own state when clicked, before the request's days have changed.
    // setLook therefore sets the checked state from the look each time, even when it skips the
    // repaint.
    setCheckable(true);
    setFixedHeight(kCellHeight);
    setMinimumWidth(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One day of the grid is its Tab stop (see DayCalendar::render); the others take focus by
    // click and the arrow keys only.
    setFocusPolicy(Qt::ClickFocus);
    clickOnToggle(this);
}

// Takes over a new look and does the costly part, accessible texts and repaint, when something
// visible changed. An empty accessible name marks a cell that has not been filled yet, so the
// first call goes all the way through. The amount is compared in two ways: by its side of
// kOverCapDraw, which decides the colours, and by its formatted text.
void DayCell::setLook(const Look& look) {
    // The amount grows every second but shows in minutes: repaint only when the cell looks
    // different.
    const bool sameLook =
        !accessibleName().isEmpty() && look.date == m_look.date && look.inMonth == m_look.inMonth &&
        look.future == m_look.future && look.active == m_look.active &&
        look.weight == m_look.weight &&
        (look.amount > DayCalendar::kOverCapDraw) == (m_look.amount > DayCalendar::kOverCapDraw);
    // Has to be taken before m_look is replaced, since amountText reads m_look; the second call
    // below then gives the new text to compare with.
    const QString before = amountText();
    m_look = look;
    // Checked as painted, also when nothing else changed (a click on the only day).
    showChecked(this, look.active);
    if (sameLook && before == amountText()) return;
    setCursor(look.future ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    QString name = QString::number(look.dayOfMonth);
    // The spoken name holds the full date, as the same day number can occur twice in the grid:
    // "2024-03-09" becomes "9. 3. 2024". A key that doesn't parse leaves the bare day number.
    if (const auto ymd = parseKey(look.date)) {
        name = QStringLiteral("%1. %2. %3")
                   .arg(static_cast<unsigned>(ymd->day()))
                   .arg(static_cast<unsigned>(ymd->month()))
                   .arg(static_cast<int>(ymd->year()));
    }
    setText(QString::number(look.dayOfMonth));
    setAccessibleName(name);
    setAccessibleDescription(spokenState(look));
    update();
}

void DayCell::setTheme(const Theme& theme) {
    m_theme = &theme;
    update();
}

// Builds the description from the look passed in, not from m_look. An active day with no amount
// and weight 1.5 gives "poměr 1,5", with the Czech decimal comma; a day that is neither future nor
// active gives an empty string.
QString DayCell::spokenState(const Look& look) {
    // Checked or not is the cell's own state; this says the rest in words.
    QStringList parts;
    if (look.future) parts << QStringLiteral("nelze vybrat");
    if (look.active) {
        if (look.amount > 0) parts << QString::fromStdString(core::spokenDuration(look.amount));
        parts << QStringLiteral("poměr %1").arg(QLocale(QLocale::Czech).toString(look.weight));
    }
    return parts.join(QStringLiteral(", "));
}

// Empty for a day that isn't active or has no time, which paintEvent takes as nothing to draw.
// setLook compares this same text, so what decides a repaint is what gets painted.
QString DayCell::amountText() const {
    if (!m_look.active || m_look.amount <= 0) return {};
    return q(core::formatDuration(m_look.amount));
}

// Also the colour of the amount text in paintEvent. An amount of exactly kOverCapDraw still counts
// as within the cap; setLook, fillColor and this method must keep the same comparison, or a cell
// could change colour without a repaint.
QColor DayCell::borderColor() const {
    if (!m_look.active) return m_theme->border;
    return m_look.amount > DayCalendar::kOverCapDraw ? m_theme->danger : m_theme->accentInk;
}

QColor DayCell::fillColor() const {
    if (!m_look.active) return m_theme->surface2;
    return m_look.amount > DayCalendar::kOverCapDraw ? dangerTint(*m_theme) : m_theme->accentDim;
}

// Changes the alpha alone, so the cell's background shows what lies behind it tinted with the
// theme's danger colour.
QColor DayCell::dangerTint(const Theme& theme) {
    QColor tint = theme.danger;
    tint.setAlphaF(0.14f);
    return tint;
}

void DayCell::paintEvent(QPaintEvent*) {
    const Theme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to all the painting that follows, texts included. Future is tested
    // first, so a future day of a neighbouring month gets 0.3, not 0.45.
    p.setOpacity(m_look.future ? 0.3 : (!m_look.inMonth ? 0.45 : 1.0));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColor(), 1));
    p.setBrush(fillColor());
    p.drawRoundedRect(box, t.radiusSm, t.radiusSm);

    p.setFont(bodyFont(11, QFont::DemiBold));
    p.setPen(m_look.active ? t.text : (m_look.inMonth ? t.text2 : t.text3));
    const QFontMetricsF dayMetrics(p.font());
    // drawText with a point takes the baseline, not the top; adding the ascent puts the top of the
    // font 3 px below the cell's edge.
    p.drawText(QPointF(5, 3 + dayMetrics.ascent()), QString::number(m_look.dayOfMonth));

    const QString amount = amountText();
    if (!amount.isEmpty()) {
        p.setFont(monoFont(9.5, QFont::DemiBold));
        p.setPen(borderColor());
        const QFontMetricsF metrics(p.font());
        // Measured from the bottom edge, again to the baseline: with a descent of 2 px in a cell
        // 42 px high, the baseline lies at 36.
        p.drawText(QPointF(5, height() - 4 - metrics.descent()), amount);
    }
}

// Expects 1 to 12, which map to indexes 0 to 11. Adding 12 before the remainder keeps the index
// from going negative for month 0, which gives "prosinec"; 13 wraps to "leden".
QString DayCalendar::monthName(int month) {
    static const std::array<const char*, 12> kNames = {"leden",  "únor",   "březen",   "duben",
                                                       "květen", "červen", "červenec", "srpen",
                                                       "září",   "říjen",  "listopad", "prosinec"};
    return QString::fromUtf8(kNames[static_cast<std::size_t>((month - 1 + 12) % 12)]);
}

// Builds the widgets once; later changes go through setTheme and render, which fill them again in
// place. The calendar opens on the month of `today`, and its content stays hidden until setState
// finds the request with this id.
DayCalendar::DayCalendar(std::string id, Mode mode, std::function<void()> onClose,
                         const core::DateKey& today, const Theme& theme, QWidget* parent)
    : DialogFrame(mode, kWidth, onClose, theme, parent),
      m_id(std::move(id)),
      m_theme(&theme),
      m_today(today) {
    setObjectName(QStringLiteral("dayCalendar"));
    if (const auto ymd = parseKey(today)) {
        m_year = static_cast<int>(ymd->year());
        m_month = static_cast<int>(static_cast<unsigned>(ymd->month()));
    }

    m_content = new QWidget(box());
    m_content->setObjectName(QStringLiteral("calendarContent"));
    content()->addWidget(m_content);

    // Header: the request's names over each other, then "✕".
    auto* header = new DialogHeader(QString(), onClose, theme, m_content);
    // The header's own title gives way to a column of two elided labels, which takes the stretch
    // and so pushes the close button to the right.
    header->title()->hide();
    auto* names = new QWidget(header);
    m_project = new ElidedLabel(names);
    m_project->setObjectName(QStringLiteral("calendarProject"));
    m_project->setFont(bodyFont(13, QFont::Bold));
    m_desc = new ElidedLabel(names);
    m_desc->setObjectName(QStringLiteral("calendarDesc"));
    m_desc->setFont(bodyFont(10.5));
    layout::Column{m_project, m_desc}.margins(0).spacing(1).on(names);
    header->addWidget(names, 1);
    auto* body = new QWidget(m_content);

    m_caption = plainLabel(QStringLiteral("calendarCaption"), QStringLiteral("Rozložit do dní"),
                           captionFont(9.5, QFont::DemiBold, 0.07), body);
    m_held =
        plainLabel(QStringLiteral("calendarHeld"), QString(), monoFont(24, QFont::DemiBold), body);
    // The held time changes every second: a box of fixed size repaints without a new layout.
    m_held->setFixedSize(m_held->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00")),
                         m_held->fontMetrics().height());
    m_dayCount = plainLabel(QStringLiteral("calendarDayCount"), QString(), bodyFont(11), body);
    m_equalize = new QPushButton(QStringLiteral("Rovnoměrně"), body);
    m_equalize->setObjectName(QStringLiteral("calendarEqualize"));

    m_prev = new QPushButton(QStringLiteral("‹"), body);
    m_prev->setObjectName(QStringLiteral("calendarPrev"));
    m_prev->setAccessibleName(QStringLiteral("Předchozí měsíc"));
    m_prev->setToolTip(QStringLiteral("Předchozí měsíc"));
    m_next = new QPushButton(QStringLiteral("›"), body);
    m_next->setObjectName(QStringLiteral("calendarNext"));
    m_next->setAccessibleName(QStringLiteral("Následující měsíc"));
    m_next->setToolTip(QStringLiteral("Následující měsíc"));
    for (QPushButton* arrow : {m_prev, m_next}) arrow->setFixedSize(26, 24);
    m_monthLabel =
        plainLabel(QStringLiteral("calendarMonth"), QString(), bodyFont(12, QFont::Bold), body);
    m_monthLabel->setAlignment(Qt::AlignCenter);

    // Weekday heads and the 42 cells in seven equal columns.
    auto* heads = new QGridLayout();
    heads->setHorizontalSpacing(kGridGap);
    static const std::array<const char*, 7> kDays = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne"};
    for (int c = 0; c < 7; ++c) {
        QFont f = bodyFont(9, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.04 * 9);
        m_weekdays[static_cast<std::size_t>(c)] =
            plainLabel(QStringLiteral("calendarWeekday"), QString::fromUtf8(kDays[c]), body);
        m_weekdays[static_cast<std::size_t>(c)]->setFont(f);
        m_weekdays[static_cast<std::size_t>(c)]->setAlignment(Qt::AlignCenter);
        heads->addWidget(m_weekdays[static_cast<std::size_t>(c)], 0, c);
        heads->setColumnStretch(c, 1);
    }
    auto* grid = new QGridLayout();
    grid->setSpacing(kGridGap);
    for (int i = 0; i < kCells; ++i) {
        auto* cell = new DayCell(theme, body);
        // Lets the calendar's eventFilter see a cell's key and wheel events before the cell
        // handles them.
        cell->installEventFilter(this);
        // Captures the index and not a date, because render gives the same cell another date when
        // the month changes; clicked looks the date up at the time of the click.
        connect(cell, &QAbstractButton::clicked, this, [this, i] { clicked(i); });
        m_cells[static_cast<std::size_t>(i)] = cell;
        grid->addWidget(cell, i / 7, i % 7);
    }
    for (int c = 0; c < 7; ++c) grid->setColumnStretch(c, 1);

    m_swatch = new QWidget(body);
    m_swatch->setObjectName(QStringLiteral("calendarSwatch"));
    m_swatch->setFixedSize(11, 11);
    m_legend = plainLabel(QStringLiteral("calendarLegend"),
                          QStringLiteral("klik přepíná · kolečko mění poměr"), body);
    m_message = plainLabel(QStringLiteral("calendarMessage"), QString(), body);
    m_message->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {m_legend, m_message}) l->setFont(bodyFont(10.5));

    m_done = new QPushButton(QStringLiteral("Hotovo"), body);
    m_done->setObjectName(QStringLiteral("calendarDone"));
    m_done->setFont(bodyFont(12, QFont::Bold));
    m_done->setCursor(Qt::PointingHandCursor);

    using namespace layout;
    const auto baseline = Qt::AlignBaseline;
    Column{header, body}.margins(0).spacing(0).on(m_content);
    Column{
        // Summary: the held time and the number of days, "Rovnoměrně" at the right.
        Row{Column{
                m_caption,
                Row{aligned(m_held, baseline), aligned(m_dayCount, baseline), stretch()}.spacing(6)}
                .spacing(2)
                .stretch(1),
            aligned(m_equalize, Qt::AlignVCenter)}
            .spacing(10),
        gap(12),
        Row{m_prev, cell(m_monthLabel, 1), m_next}.spacing(8),
        gap(9),
        nest(heads),
        gap(5 + 11 - 5),
        nest(grid),
        gap(13),
        // Legend and message.
        Row{m_swatch, m_legend, stretch(), m_message}.spacing(10),
        gap(12),
        m_done,
    }
        .margins(15, 14, 15, 14)
        .spacing(0)
        .on(body);

    // January steps back to December of the year before: 1/2025 becomes 12/2024. The wrap is done
    // here since showMonth takes its month as given.
    connect(m_prev, &QPushButton::clicked, this, [this] {
        showMonth(m_month == 1 ? m_year - 1 : m_year, m_month == 1 ? 12 : m_month - 1);
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        showMonth(m_month == 12 ? m_year + 1 : m_year, m_month == 12 ? 1 : m_month + 1);
    });
    connect(m_equalize, &QPushButton::clicked, this,
            [this] { emit equalizeDaysRequested(q(m_id)); });
    // There is nothing to save at this point: each edit was emitted as soon as it was made.
    connect(m_done, &QPushButton::clicked, this, [this] { close(); });

    // Must follow the creation of all the widgets. setTheme checks m_content alone, which is set
    // early in this constructor, and then uses the labels, buttons and cells unchecked.
    setTheme(theme);
    render();
}

DayCalendar::~DayCalendar() = default;

// Keeps a pointer to the theme, as the cells do, so the theme must outlive the calendar or be
// replaced by another call. Before the content exists only the frame and the pointer are updated.
void DayCalendar::setTheme(const Theme& theme) {
    DialogFrame::setTheme(theme);
    m_theme = &theme;
    if (!m_content) return;
    retheme(m_content, theme);
    setTextColor(m_project, theme.text);
    setTextColor(m_desc, theme.text2);
    setTextColor(m_caption, theme.text3);
    setTextColor(m_held, theme.text);
    setTextColor(m_dayCount, theme.text2);
    setTextColor(m_monthLabel, theme.text);
    for (QLabel* w : m_weekdays) setTextColor(w, theme.text3);
    setTextColor(m_legend, theme.text3);
    styleSmallButton(m_equalize, theme, 10.5, 6, 10);
    for (QPushButton* arrow : {m_prev, m_next}) {
        styleSmallButton(arrow, theme, 13, 0, 0);
        // Replaces the demi-bold font that styleSmallButton has just set, so it has to come after
        // that call.
        arrow->setFont(bodyFont(13));
    }
    m_swatch->setStyleSheet(
        QStringLiteral("QWidget { background: %1; border: 1px solid %2; border-radius: 3px; }")
            .arg(css(theme.accentDim), css(theme.accent)));
    m_done->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: %1; color: %2; padding: 9px;"
                       " border-radius: %3px; }")
            .arg(css(theme.accent), css(theme.accentFg))
            .arg(theme.radiusSm));
    for (DayCell* cell : m_cells) cell->setTheme(theme);
    // The message's colour depends on both the theme and the state, so render sets it and not the
    // lines above.
    render();
}

// Looks the request up afresh and keeps a copy, so no reference into `state` remains after the
// call. If the id is gone, m_request stays empty and render hides the content. Taking `today`
// along each time moves the border of the future days when the date changes while the calendar is
// open.
void DayCalendar::setState(const core::TrackerState& state, const core::DateKey& today) {
    m_today = today;
    m_request.reset();
    for (const auto& r : state.requests) {
        if (r.id == m_id) {
            m_request = r;
            break;
        }
    }
    render();
}

// Shows the current state first, then follows the changes. The lambdas hold `store` and `clock` by
// reference, so both must live as long as the calendar uses them. Call it once per calendar: a
// second call would connect the signals again, and one click would then toggle its day twice.
void DayCalendar::bindToStore(store::Store& store, const core::Clock& clock) {
    setState(store.currentState(), clock.today());
    m_subscription = store.subscribeState(
        [this, &clock](const core::TrackerState& state) { setState(state, clock.today()); });
    connect(this, &DayCalendar::toggleDayRequested, this,
            [&store](const QString& id, const QString& date) {
                store.toggleDay(id.toStdString(), date.toStdString());
            });
    connect(this, &DayCalendar::adjustDayWeightRequested, this,
            [&store](const QString& id, const QString& date, double delta) {
                store.adjustDayWeight(id.toStdString(), date.toStdString(), delta);
            });
    connect(this, &DayCalendar::equalizeDaysRequested, this,
            [&store](const QString& id) { store.equalizeDays(id.toStdString()); });
}

// Expects a month from 1 to 12. It leaves m_keyDay alone; render moves that day into the new month
// when it lies outside.
void DayCalendar::showMonth(int year, int month) {
    m_year = year;
    m_month = month;
    render();
}

// Fills all the widgets from the members, so it can run after any change to them and as often as
// needed. Without a request it stops after hiding the content, and the cells keep their former
// looks.
void DayCalendar::render() {
    if (!m_content) return;
    m_content->setVisible(m_request.has_value());
    if (!m_request) return;
    const core::TrackedRequest& r = *m_request;
    const core::DayMap perDay = core::splitPerDay(r.held, r.days);
    const double largest = core::maxDayTotal(perDay);

    m_project->setFullText(q(r.project));
    m_desc->setFullText(q(r.desc));
    setAccessibleName(QStringLiteral("Rozložení do dní: ") + q(r.project));
    m_held->setText(q(core::formatClock(r.held)));
    m_dayCount->setText(
        QString::fromStdString(core::dayCount(static_cast<long long>(r.days.size()))));
    m_monthLabel->setText(monthName(m_month) + QLatin1Char(' ') + QString::number(m_year));

    // Finds the Monday on or before the first of the month. For March 2024 the first is a Friday,
    // ISO number 5, so fromMonday is 4 and the grid starts on 26 February. The longest case, a
    // month of 31 days that begins on a Sunday, needs 6 + 31 = 37 cells, which fits in the 42.
    const year_month_day first{year{m_year}, month{static_cast<unsigned>(m_month)}, day{1}};
    const sys_days firstDay{first};
    const unsigned fromMonday = weekday{firstDay}.iso_encoding() - 1;
    const sys_days start = firstDay - days{fromMonday};
    for (int i = 0; i < kCells; ++i) {
        const year_month_day ymd{start + days{i}};
        DayCell::Look look;
        look.date =
            core::dateKeyFromYmd(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                 static_cast<unsigned>(ymd.day()));
        look.dayOfMonth = static_cast<int>(static_cast<unsigned>(ymd.day()));
        // Comparing the month without the year is enough, as 42 days in a row can't reach the same
        // month of another year.
        look.inMonth = ymd.month() == first.month();
        // Compares the keys as text. That follows the calendar because the year comes first and
        // the parts have a fixed width: "2024-09-30" sorts before "2024-10-01". Today itself is
        // not future.
        look.future = look.date > m_today;
        // Days of the request outside the grid match no cell and simply aren't shown, though they
        // still count in the split, the day count and the message.
        for (const auto& d : r.days) {
            if (d.date != look.date) continue;
            look.active = true;
            look.weight = d.weight;
        }
        const auto amount = perDay.find(look.date);
        look.amount = amount == perDay.end() ? 0 : amount->second;
        m_cells[static_cast<std::size_t>(i)]->setLook(look);
    }
    // The keyboard's day stays in the shown month: today there, else the month's first day.
    auto inShownMonth = [this](const core::DateKey& key) {
        const auto ymd = parseKey(key);
        return ymd && static_cast<int>(ymd->year()) == m_year &&
               static_cast<int>(static_cast<unsigned>(ymd->month())) == m_month;
    };
    // A key day already in the shown month is kept, so the update each second doesn't move the
    // keyboard's place. This must precede the loop below, which hands the Tab stop to the cell
    // with that date.
    if (!inShownMonth(m_keyDay))
        m_keyDay = inShownMonth(m_today)
                       ? m_today
                       : core::dateKeyFromYmd(m_year, static_cast<unsigned>(m_month), 1);
    for (DayCell* cell : m_cells) {
        const bool keyDay = cell->look().date == m_keyDay;
        cell->setFocusPolicy(keyDay ? Qt::StrongFocus : Qt::ClickFocus);
        // Opened over the main window, the calendar starts on that day.
        if (keyDay) setInitialFocus(cell);
    }

    QString message;
    QColor color = m_theme->text2;
    // A refused click comes before the cap warning, since it answers what the user has just done;
    // the largest amount is shown when neither applies.
    if (m_lastDayWarning) {
        message = QStringLiteral("Musí zůstat aspoň jeden den");
        color = m_theme->danger;
    } else if (core::exceedsDailyCap(perDay)) {
        message = QStringLiteral("Některý den přesahuje 8 h — přidej další den");
        color = m_theme->danger;
    } else {
        message = QStringLiteral("Nejvíce ") + q(core::formatDuration(largest)) +
                  QStringLiteral(" za den");
    }
    m_message->setText(message);
    setTextColor(m_message, color);
}

// Mouse clicks and the Enter keys both end here. `look` refers to the cell's own look, which
// render refills in place; the date stays the same because the shown month doesn't change here.
void DayCalendar::clicked(int index) {
    if (!m_request) return;
    const DayCell::Look& look = m_cells[static_cast<std::size_t>(index)]->look();
    // The keyboard carries on from the day last used.
    m_keyDay = look.date;
    if (look.future) return;
    // Refuses to switch off the request's one remaining day, so held time keeps a day to go to. If
    // the days are just 2024-03-09, a click on that cell emits nothing and shows the warning,
    // which setState leaves standing until a later click passes both checks.
    if (look.active && m_request->days.size() == 1) {
        m_lastDayWarning = true;
        render();
        return;
    }
    m_lastDayWarning = false;
    // Takes the warning away at once, without waiting for the store. The day itself still shows
    // its old state here and changes when the new state arrives.
    render();
    emit toggleDayRequested(q(m_id), q(look.date));
}

// Answers true when the key is used up, so that eventFilter keeps it from the cell. The keypad
// flag is dropped to let the keypad's keys work alike, and Shift is let through because many
// layouts need it to type "+". With Ctrl, Alt or Meta held the key goes on as usual.
bool DayCalendar::dayKey(DayCell* cell, const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
    switch (key->key()) {
        case Qt::Key_Left:
            moveKeyDay(-1);
            return true;
        case Qt::Key_Right:
            moveKeyDay(1);
            return true;
        case Qt::Key_Up:
            moveKeyDay(-7);
            return true;
        case Qt::Key_Down:
            moveKeyDay(7);
            return true;
        case Qt::Key_PageUp:
            shiftMonth(-1);
            return true;
        case Qt::Key_PageDown:
            shiftMonth(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Goes through the button's clicked signal, so the keyboard gets the same future and
            // last-day checks as the mouse.
            cell->click();
            return true;
        // "=" counts as plus, since the two share a key on common layouts and it then works
        // without Shift. On a day that isn't active these keys are used up without effect.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus:
            if (m_request && cell->look().active) {
                const double delta = key->key() == Qt::Key_Minus ? -kWeightStep : kWeightStep;
                emit adjustDayWeightRequested(q(m_id), q(cell->look().date), delta);
            }
            return true;
        default:
            return false;
    }
}

// Moves by whole days, across month ends too: one day on from 2024-03-31 is 2024-04-01, and April
// is shown. m_keyDay must be set before showMonth, or render would choose today or the first
// instead. The focus comes last, when the cells have their new dates.
void DayCalendar::moveKeyDay(int count) {
    const auto from = parseKey(m_keyDay);
    if (!from) return;
    const year_month_day to{sys_days{*from} + days{count}};
    m_keyDay = core::dateKeyFromYmd(static_cast<int>(to.year()), static_cast<unsigned>(to.month()),
                                    static_cast<unsigned>(to.day()));
    showMonth(static_cast<int>(to.year()), static_cast<int>(static_cast<unsigned>(to.month())));
    for (DayCell* cell : m_cells)
        if (cell->look().date == m_keyDay) cell->setFocus(Qt::OtherFocusReason);
}

void DayCalendar::shiftMonth(int months) {
    const auto from = parseKey(m_keyDay);
    if (!from) return;
    // The same day of the other month, or its last day when that month is shorter.
    year_month_day to = *from + std::chrono::months{months};
    // Adding months keeps the day number, so one month back from 2024-03-31 gives 31 February,
    // which isn't a date; it becomes 2024-02-29. The difference of -31 days then goes to
    // moveKeyDay.
    if (!to.ok()) to = year_month_day_last{to.year(), month_day_last{to.month()}};
    moveKeyDay(static_cast<int>((sys_days{to} - sys_days{*from}).count()));
}

// Handles keys and the wheel for the cells and leaves everything else to the frame's filter. The
// casts are checked because the watched object need not be a cell. Over a day that isn't active
// the wheel is passed on, not swallowed.
bool DayCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* cell = dynamic_cast<DayCell*>(watched);
        if (cell && dayKey(cell, static_cast<QKeyEvent*>(event))) return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto* cell = dynamic_cast<DayCell*>(watched);
        if (cell && m_request && cell->look().active) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Wheel up (away from the user) raises the weight.
            const double delta = wheel->angleDelta().y() > 0 ? kWeightStep : -kWeightStep;
            emit adjustDayWeightRequested(q(m_id), q(cell->look().date), delta);
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

}  // namespace stintbar::views
