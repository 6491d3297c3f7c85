// The per-day editor: header with the running sum, one row per day (newest first), the confirm
// button.
#include "ui/views/review/DayAmountsEditor.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/views/review/LineIconButton.h"
#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/PaintedBox.h"
#include "ui/views/widgets/TimeSlider.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

namespace {
// Edits a private copy of the amounts per day and hands it back only on confirmation. The
// constructor builds header, list and footer, and addRow() ties each day's slider and bin to its
// entry in m_copy. Edits change m_copy first and then showSum() brings the total and the empty
// message up to date. m_rows finds a day's widgets for updates, removal and theming. Every way out
// goes through finish(), which runs the callbacks once and schedules the deletion.
constexpr int kDayColumnPx = 92;
constexpr int kValuePx = 64;
constexpr int kRemovePx = 24;

QString clock(double seconds) {
    return QString::fromStdString(core::formatClock(seconds));
}

}  // namespace

// The days are copied from m_options, not from the parameter, which has already been moved from;
// this relies on m_options being declared before m_copy.
DayAmountsEditor::DayAmountsEditor(Options options,
                                   std::function<void(const core::DayMap&)> onConfirm,
                                   std::function<void()> onClose, const Theme& theme,
                                   QWidget* window)
    : DialogFrame(
          Mode::Overlay, kWidth, [this] { finish(false); }, theme, window),
      m_options(std::move(options)),
      m_onConfirm(std::move(onConfirm)),
      m_onClose(std::move(onClose)),
      m_theme(&theme),
      m_copy(m_options.days) {
    setObjectName(QStringLiteral("dayAmountsEditor"));
    setAccessibleName(m_options.title);

    // Header: the title over the hint, the sum, "✕".
    m_header = new DialogHeader(
        QString(), [this] { finish(false); }, theme, box());
    // The header's own title is hidden because the two-line column of title and hint takes its
    // place.
    m_header->title()->hide();
    m_header->layout()->setSpacing(9);
    auto* titles = new QWidget(m_header);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(1);
    m_title = plainLabel(QStringLiteral("dayEditorTitle"), m_options.title,
                         bodyFont(13, QFont::Bold), titles);
    m_hint = plainLabel(QStringLiteral("dayEditorHint"), m_options.hint, bodyFont(10.5), titles);
    m_hint->setWordWrap(true);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_hint);
    m_header->addWidget(titles, 1);
    QFont sumFont = monoFont(17, QFont::DemiBold);
    m_sum = plainLabel(QStringLiteral("dayEditorSum"), QString(), sumFont, m_header);
    m_sum->setAccessibleName(QStringLiteral("Součet"));
    m_header->addWidget(m_sum);
    content()->addWidget(m_header);

    // The list, newest day first, scrolling beyond its height.
    auto* scroll = new QScrollArea(box());
    followFocus(scroll);
    scroll->setObjectName(QStringLiteral("dayEditorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list lies on the box's own background, inside its border: nothing of it is painted
    // (no background filled, rather than a style sheet over every row).
    scroll->setContentsMargins(1, 0, 1, 0);
    // Made without a parent: the scroll area takes ownership in setWidget() below.
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("dayEditorList"));
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(15, 12, 15, 12);
    m_listLayout->setSpacing(6);
    // The keys run from oldest to newest, so the reverse walk puts the newest on top. addRow()
    // writes to m_copy during the walk, but only to the key being visited, so nothing is inserted
    // and the iterator stays valid.
    for (auto it = m_copy.rbegin(); it != m_copy.rend(); ++it) addRow(it->first, it->second);
    m_empty = plainLabel(QStringLiteral("dayEditorEmpty"),
                         QStringLiteral("Žádné dny — vše smazáno."), bodyFont(11), m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 16, 0, 16);
    m_listLayout->addWidget(m_empty);
    // Takes up the spare height, so that the remaining rows stay at the top after others are
    // removed.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    // Setting the widget turns its filling on.
    m_list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content()->addWidget(scroll, 1);

    // Footer: "Potvrdit" across the whole width.
    auto* footer = new QWidget(box());
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(15, 2, 15, 14);
    m_confirm =
        new DialogButton(ButtonStyle::AccentFilled, QStringLiteral("Potvrdit"), theme, footer);
    m_confirm->setObjectName(QStringLiteral("dayEditorConfirm"));
    footerLayout->addWidget(m_confirm);
    content()->addWidget(footer);
    connect(m_confirm, &QPushButton::clicked, this, [this] { finish(true); });

    // As tall as the rows need, up to the list's limit.
    m_list->adjustSize();
    scroll->setMaximumHeight(kListMaxHeight);
    // A list that wants 500 px gets a minimum of 340, equal to the maximum, and scrolls; one that
    // wants 120 px gets 120.
    scroll->setMinimumHeight(std::min(kListMaxHeight, m_list->sizeHint().height()));

    // Comes after the rows are built, because addRow() leaves their colours and style sheets to
    // styleRow(), which is reached from here.
    setTheme(theme);
    showSum();
    show();
}

// Builds the widgets of one day and registers them in m_rows. It also replaces the day's amount in
// m_copy with the rounded one, so a day the user never touches is confirmed in whole seconds too.
void DayAmountsEditor::addRow(const core::DateKey& day, double value) {
    Row row;
    // A day's row: --surface2 with a hairline border and the small radius.
    auto* box = new PaintedBox(m_list);
    box->setObjectName(QStringLiteral("dayEditorRow"));
    box->setProperty("day", QString::fromStdString(day));
    row.box = box;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(10);

    auto* labels = new QWidget(box);
    labels->setFixedWidth(kDayColumnPx);
    auto* labelColumn = new QVBoxLayout(labels);
    labelColumn->setContentsMargins(0, 0, 0, 0);
    labelColumn->setSpacing(0);
    row.day = plainLabel(QStringLiteral("dayEditorDay"),
                         QString::fromStdString(core::dayLabel(day, m_options.today)),
                         bodyFont(11.5, QFont::DemiBold), labels);
    row.ago = plainLabel(QStringLiteral("dayEditorAgo"),
                         QString::fromStdString(core::daysAgoLabel(day, m_options.today)),
                         bodyFont(9.5), labels);
    labelColumn->addWidget(row.day);
    labelColumn->addWidget(row.ago);
    layout->addWidget(labels);

    // Only lowering: the slider ends at the value that the day had when the editor opened.
    const int opened = static_cast<int>(std::lround(std::max(0.0, value)));
    row.slider = new TimeSlider(box);
    row.slider->setObjectName(QStringLiteral("dayEditorSlider"));
    // The upper end is at least 1, so a day that opens at 0 does not collapse the range to a
    // single point.
    row.slider->setRange(0, std::max(1, opened));
    row.slider->setValue(opened);
    row.slider->setAccessibleName(row.day->text());
    layout->addWidget(row.slider, 1);

    row.value = plainLabel(QStringLiteral("dayEditorValue"), clock(opened), monoFont(12), box);
    row.value->setFixedWidth(kValuePx);
    row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(row.value);

    auto* remove =
        new LineIconButton(LineIconButton::Icon::Bin, 14, QStringLiteral("Smazat tento den"), box);
    remove->setObjectName(QStringLiteral("dayEditorRemove"));
    remove->setFixedSize(kRemovePx, kRemovePx);
    row.remove = remove;
    layout->addWidget(remove);

    m_copy[day] = opened;
    // The day is captured by value, since the reference passed in need not outlive this call. The
    // slider got its first value before this connection, so the handler cannot run before m_rows
    // holds the row.
    connect(row.slider, &QSlider::valueChanged, this, [this, day](int seconds) {
        m_copy[day] = seconds;
        m_rows[day].value->setText(clock(seconds));
        showSum();
    });
    connect(remove, &QPushButton::clicked, this, [this, day] { removeDay(day); });

    m_listLayout->addWidget(box);
    m_rows[day] = row;
}

// Drops the day from the copy altogether, unlike a slider pulled to 0, which leaves the day in the
// map with the value 0. An unknown day is ignored.
void DayAmountsEditor::removeDay(const core::DateKey& day) {
    auto it = m_rows.find(day);
    if (it == m_rows.end()) return;
    it->second.box->hide();
    // The call comes from the click of a button inside this box, so the box must survive until the
    // event loop runs again; hiding it takes it out of the list at once.
    it->second.box->deleteLater();
    m_rows.erase(it);
    m_copy.erase(day);
    showSum();
}

void DayAmountsEditor::showSum() {
    double sum = 0;
    for (const auto& [day, seconds] : m_copy) sum += seconds;
    m_sum->setText(clock(sum));
    // The message depends on the days left, not on the sum: a single day lowered to 0 still has
    // its row, so the message stays hidden.
    m_empty->setVisible(m_copy.empty());
}

void DayAmountsEditor::styleRow(const Row& row) {
    const Theme& t = *m_theme;
    // The casts here and below hold because addRow() always stores a PaintedBox in box and a
    // LineIconButton in remove.
    static_cast<PaintedBox*>(row.box)->setLook(t.surface2, t.border, t.radiusSm);
    setTextColor(row.day, t.text);
    setTextColor(row.ago, t.text3);
    setTextColor(row.value, m_options.color);
    auto* remove = static_cast<LineIconButton*>(row.remove);
    remove->setIconColor(t.text3);
    remove->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The editor covers a whole window, outside the view whose style sheet shapes sliders.
    row.slider->setStyleSheet(baseStyleSheet(t));
    row.slider->setMinimumHeight(kSliderHandlePx);
}

void DayAmountsEditor::setTheme(const Theme& theme) {
    DialogFrame::setTheme(theme);
    m_theme = &theme;
    // Called from the frame's constructor too, before any part of the editor exists.
    if (!m_header) return;
    m_header->setTheme(theme);
    setTextColor(m_title, theme.text);
    setTextColor(m_hint, theme.text2);
    setTextColor(m_sum, m_options.color);
    setTextColor(m_empty, theme.text3);
    m_confirm->setTheme(theme);
    m_confirm->setFont(bodyFont(12, QFont::Bold));
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: %1; color: %2; padding: 9px;"
                       " border-radius: %3px; }")
            .arg(css(theme.accent), css(theme.accentFg))
            .arg(theme.radiusSm));
    for (const auto& [day, row] : m_rows) styleRow(row);
}

// Ends the editor by either route. m_finished lets only the first call through, so a further click
// or close cannot run the callbacks again.
void DayAmountsEditor::finish(bool confirmed) {
    if (m_finished) return;
    m_finished = true;
    hide();
    // The handlers may close the window under the editor: keep what they need first.
    const core::DayMap copy = m_copy;
    auto onConfirm = m_onConfirm;
    auto onClose = m_onClose;
    // If onConfirm destroys the editor, self turns null; onClose still runs from its local copy,
    // and the deletion is skipped.
    QPointer<DayAmountsEditor> self(this);
    if (confirmed && onConfirm) onConfirm(copy);
    if (onClose) onClose();
    // Deferred because finish() can be running inside a click signal of one of the editor's own
    // buttons.
    if (self) self->deleteLater();
}

}  // namespace stintbar::views
