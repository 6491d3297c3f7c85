// A request's row in the main window.
#include "ui/views/main/RequestRow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/views/main/FieldLines.h"
#include "ui/views/main/MainIcons.h"
#include "ui/views/main/MainParts.h"
#include "ui/views/widgets/AccessibleRole.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/FixedTextLabel.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/RequestLinkButton.h"
#include "ui/views/widgets/SectionHead.h"
#include "ui/views/widgets/SplitButton.h"
#include "ui/views/widgets/TimeSlider.h"

namespace stintbar::views {

namespace {
constexpr int kDotPx = 9;
// The names' lines: the first, the second, and every other one.
constexpr std::array<double, 3> kFieldSizes = {12.5, 11, 10};
constexpr int kPaddingY = 8;
constexpr int kControlHeight = 26;  // the pause and start buttons, the tallest of the line
constexpr double kPausedOpacity = 0.82;
constexpr int kBadgeOutside = 5;
const QString kLinkTooltip =
    QStringLiteral("Otevřít požadavek v Kartexu (prostřední tlačítko: zkopírovat odkaz)");

// A row's symbol button: named by what it does to which request; its tooltip stays the
// longer description.
void nameForRequest(QPushButton* button, const QString& action, const QString& tno) {
    button->setAccessibleDescription(button->toolTip());
    button->setAccessibleName(action + QLatin1Char(' ') + tno);
}

// Rounds to the nearest second for the integer sliders, so 59.6 gives 60; negative time counts as
// 0.
int wholeSeconds(double seconds) {
    return static_cast<int>(std::lround(std::max(0.0, seconds)));
}
}  // namespace

RequestRow::RequestRow(bridge::HostBridge& host, store::Store& store, const core::RequestRow& row,
                       Handlers handlers, const Theme& theme, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_id(row.key),
      m_tno(row.tno),
      m_handlers(std::move(handlers)),
      m_theme(&theme) {
    setObjectName(QStringLiteral("requestRow"));
    setProperty("requestId", QString::fromStdString(m_id));
    setAttribute(Qt::WA_StyledBackground);
    // A list item named after its request, so that moving into a row says which one it is.
    setAccessibleRole(this, QAccessible::ListItem);
    setAccessibleName(QString::fromStdString(m_tno));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, kPaddingY, 11, kPaddingY);
    column->setSpacing(0);

    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    column->addLayout(line);

    m_dot = new Dot(kDotPx, this);
    m_dot->setObjectName(QStringLiteral("rowDot"));
    line->addWidget(m_dot, 0, Qt::AlignVCenter);

    m_texts = new FieldLines(QStringLiteral("rowField"), kFieldSizes, theme, this);
    m_texts->setObjectName(QStringLiteral("rowTexts"));
    line->addWidget(m_texts, 11, Qt::AlignVCenter);

    const QString tno = QString::fromStdString(m_tno);
    line->addWidget(new RequestLinkButton(host, tno, {22, 11, kLinkTooltip, false}, theme, this));

    m_number = plainLabel(QStringLiteral("rowNumber"), tno, monoFont(9.5), this);
    line->addWidget(m_number, 0, Qt::AlignVCenter);
    m_mark = plainLabel(QStringLiteral("rowMark"), QString(), bodyFont(10, QFont::DemiBold), this);
    m_mark->hide();
    line->addWidget(m_mark, 0, Qt::AlignVCenter);

    m_share = new QSlider(Qt::Horizontal, this);
    m_share->setObjectName(QStringLiteral("shareSlider"));
    m_share->setRange(0, 100);
    m_share->setFixedWidth(100);
    m_share->setAccessibleName(QStringLiteral("Podíl požadavku %1").arg(tno));
    connect(m_share, &QSlider::valueChanged, this, [this](int value) {
        if (!m_updating) m_store.redistribute(m_id, value / 100.0);
    });
    line->addWidget(m_share, 0, Qt::AlignVCenter);

    QFont tabular = bodyFont(11);
    m_shareText = plainLabel(QStringLiteral("shareText"), {}, tabular, this);
    m_shareText->setFixedWidth(38);
    m_shareText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    holdHeight(m_shareText, QStringLiteral("100%"));
    line->addWidget(m_shareText, 0, Qt::AlignVCenter);

    m_heldText = plainLabel(QStringLiteral("rowHeld"), {}, monoFont(13, QFont::DemiBold), this);
    m_heldText->setFixedWidth(70);
    m_heldText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    holdHeight(m_heldText, QStringLiteral("0:00:00"));
    line->addWidget(m_heldText, 0, Qt::AlignVCenter);

    const QString calendarTip = QStringLiteral("Dny rozložení času (kalendář)");
    m_calendar = makeButton(QStringLiteral("calendarButton"), {}, bodyFont(12), calendarTip, this);
    m_calendar->setFixedSize(24, 24);
    nameForRequest(m_calendar, QStringLiteral("Dny rozložení času"), tno);
    m_calendar->setIconSize(QSize(13, 13));
    connect(m_calendar, &QPushButton::clicked, this, [this] {
        if (m_handlers.openCalendar) m_handlers.openCalendar(m_id);
    });
    m_calendar->installEventFilter(this);
    line->addWidget(m_calendar, 0, Qt::AlignVCenter);

    m_edit = makeButton(QStringLiteral("editButton"), QStringLiteral("✎"), bodyFont(12),
                        QStringLiteral("Upravit celkový čas"), this);
    m_edit->setFixedSize(24, 24);
    nameForRequest(m_edit, QStringLiteral("Upravit celkový čas"), tno);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_handlers.toggleEditor) m_handlers.toggleEditor(m_id);
    });
    line->addWidget(m_edit, 0, Qt::AlignVCenter);

    // The pause button or the start button, whichever the status needs, is built when first
    // needed: most rows never show the other one.
    m_controls = new QHBoxLayout;
    m_controls->setContentsMargins(0, 0, 0, 0);
    m_controls->setSpacing(0);
    line->addLayout(m_controls);

    m_done = makeButton(QStringLiteral("doneButton"), QStringLiteral("Hotovo"),
                        bodyFont(10.5, QFont::DemiBold),
                        QStringLiteral("Hotovo — odeslat a uzavřít požadavek"), this);
    nameForRequest(m_done, QStringLiteral("Hotovo"), tno);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_handlers.openFinish) m_handlers.openFinish(m_id);
    });
    line->addWidget(m_done, 0, Qt::AlignVCenter);

    // The day count sits on the calendar button's corner, partly outside it, so it belongs to
    // the row rather than to the button.
    m_badge = plainLabel(QStringLiteral("dayBadge"), {}, bodyFont(9, QFont::Bold), this);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumSize(14, 14);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();

    setTheme(theme);
}

int RequestRow::leastHeight(std::size_t texts) {
    int lines = 0;
    for (std::size_t i = 0; i < texts; ++i) {
        const std::size_t rank = std::min<std::size_t>(i, 2);
        lines +=
            QFontMetrics(bodyFont(kFieldSizes[rank], rank == 0 ? QFont::DemiBold : QFont::Normal))
                .height() +
            (i > 0 ? 1 : 0);
    }
    return 2 * kPaddingY + std::max(kControlHeight, lines);
}

void RequestRow::orderTabs() {
    // The pause and start buttons and the editor are built when first needed, so they would come
    // last in the window's Tab order; they are reached where they show: the line left to right,
    // the editor below it, all before the next row.
    std::vector<QWidget*> chain{m_edit};
    if (m_pause) chain.push_back(m_pause);
    if (m_resume) {
        chain.push_back(m_resume->mainButton());
        chain.push_back(m_resume->soloButton());
    }
    chain.push_back(m_done);
    if (m_editor) {
        chain.push_back(m_editorSlider);
        chain.push_back(m_editor->findChild<QWidget*>(QStringLiteral("editorConfirm")));
        chain.push_back(m_editor->findChild<QWidget*>(QStringLiteral("editorCancel")));
    }
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void RequestRow::buildPause() {
    m_pause =
        makeButton(QStringLiteral("rowPause"), QStringLiteral("❚❚"), bodyFont(10, QFont::DemiBold),
                   QStringLiteral("Pozastavit — přestane sbírat čas"), this);
    m_pause->setFixedSize(45, 26);
    nameForRequest(m_pause, QStringLiteral("Pozastavit"), QString::fromStdString(m_tno));
    connect(m_pause, &QPushButton::clicked, this, [this] { m_store.pauseRow(m_id); });
    m_controls->addWidget(m_pause, 0, Qt::AlignVCenter);
    orderTabs();
    m_pause->show();
}

void RequestRow::buildResume() {
    SplitButton::Options resume;
    resume.mainText = QStringLiteral("▶");
    resume.mainTooltip = QStringLiteral("Spustit — vrátit mezi aktivní");
    resume.soloTooltip = QStringLiteral("Spustit jen tento — pozastavit všechny ostatní aktivní");
    resume.tone = SplitButton::Tone::Accent;
    resume.height = 26;
    resume.mainWidth = 28;
    resume.soloWidth = 17;
    resume.fontPx = 10;
    m_resume = new SplitButton(
        resume, [this] { m_store.resumeRow(m_id); }, [this] { m_store.soloRow(m_id); }, *m_theme,
        this);
    m_resume->setObjectName(QStringLiteral("rowResume"));
    const QString tno = QString::fromStdString(m_tno);
    m_resume->mainButton()->setAccessibleName(QStringLiteral("Spustit ") + tno);
    m_resume->mainButton()->setAccessibleDescription(resume.mainTooltip);
    m_resume->soloButton()->setAccessibleName(QStringLiteral("Spustit jen ") + tno);
    m_resume->soloButton()->setAccessibleDescription(resume.soloTooltip);
    m_controls->addWidget(m_resume, 0, Qt::AlignVCenter);
    orderTabs();
    m_resume->show();
}

void RequestRow::buildEditor() {
    m_editor = new QWidget(this);
    m_editor->setObjectName(QStringLiteral("rowEditor"));
    m_editor->setAttribute(Qt::WA_StyledBackground);
    auto* editorLine = new QHBoxLayout(m_editor);
    editorLine->setContentsMargins(0, 9, 0, 0);
    editorLine->setSpacing(10);
    auto* editorLabel = new QLabel(QStringLiteral("Celkový čas"), m_editor);
    editorLabel->setObjectName(QStringLiteral("editorLabel"));
    styleSectionLabel(editorLabel, *m_theme);
    editorLine->addWidget(editorLabel);
    m_editorSlider = new TimeSlider(m_editor);
    m_editorSlider->setObjectName(QStringLiteral("editorSlider"));
    styleSlider(m_editorSlider, *m_theme);
    m_editorSlider->setAccessibleName(QStringLiteral("Celkový čas ") +
                                      QString::fromStdString(m_tno));
    editorLine->addWidget(m_editorSlider, 1);
    m_editorValue =
        plainLabel(QStringLiteral("editorValue"), {}, monoFont(14, QFont::DemiBold), m_editor);
    m_editorValue->setFixedWidth(80);
    m_editorValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editorLine->addWidget(m_editorValue);
    connect(m_editorSlider, &QSlider::valueChanged, this, [this](int value) {
        m_editorValue->setText(QString::fromStdString(core::formatClock(value)));
    });
    auto* confirm = makeButton(QStringLiteral("editorConfirm"), QStringLiteral("✓"), bodyFont(13),
                               QStringLiteral("Potvrdit"), m_editor);
    confirm->setFixedSize(28, 26);
    connect(confirm, &QPushButton::clicked, this, [this] {
        m_store.setAbsolute(m_id, m_editorSlider->value());
        if (m_handlers.toggleEditor && m_editorOpen) m_handlers.toggleEditor(m_id);
    });
    editorLine->addWidget(confirm);
    auto* cancel = makeButton(QStringLiteral("editorCancel"), QStringLiteral("✕"), bodyFont(12),
                              QStringLiteral("Zrušit"), m_editor);
    cancel->setFixedSize(28, 26);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_handlers.toggleEditor && m_editorOpen) m_handlers.toggleEditor(m_id);
    });
    editorLine->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_editor);
    orderTabs();
}

void RequestRow::render(const core::RequestRow& row) {
    m_held = row.held;
    // The colour belongs to the place in the whole list, as in the strip and the panel; a paused
    // row is faint as a whole.
    m_dot->setColor(rowPaletteColor(row.color.slot));
    m_texts->setTexts(row.texts);

    const int share = row.wholeShare;
    // The user's own drag is not pulled back by the broadcasts it causes.
    if (!m_share->isSliderDown() && m_share->value() != share) {
        m_updating = true;
        m_share->setValue(share);
        m_updating = false;
    }
    setTextIfChanged(m_shareText, QStringLiteral("%1%").arg(share));
    setTextIfChanged(m_heldText, QString::fromStdString(row.heldText));
    // Held time whose submission may have reached the server already.
    const bool maybeSent = row.maybeSent;
    setTextIfChanged(m_mark, maybeSent ? QStringLiteral("možná už odesláno") : QString());
    m_mark->setVisible(maybeSent);
    if (maybeSent) setTextColor(m_mark, m_theme->danger);

    const int days = row.dayCount;
    m_badge->setVisible(days > 1);
    if (days > 1 && m_badge->text() != QString::number(days)) {
        m_badge->setText(QString::number(days));
        m_badge->adjustSize();
        placeBadge();
    }
    if (days > 1) m_badge->raise();

    const bool paused = !row.active;
    if (paused != m_paused || (!m_pause && !m_resume)) {
        m_paused = paused;
        if (paused && !m_resume) buildResume();
        if (!paused && !m_pause) buildPause();
        // Focus stays on the row's control when it turns into the other one.
        if (paused) {
            m_resume->show();
            handOverFocus(m_pause, m_resume->mainButton());
            if (m_pause) m_pause->hide();
        } else {
            m_pause->show();
            handOverFocus(m_resume, m_pause);
            if (m_resume) m_resume->hide();
        }
        setOpacity(this, paused ? kPausedOpacity : 1.0);
    }

    if (m_editorOpen) {
        // The editor reaches eight hours above the live time; its value stays where the user put
        // it.
        const int max = wholeSeconds(row.held) + kEditorHeadroom;
        if (m_editorSlider->maximum() != max) m_editorSlider->setMaximum(max);
    }
}

void RequestRow::setEditorOpen(bool open) {
    if (open == m_editorOpen) return;
    m_editorOpen = open;
    if (open && !m_editor) buildEditor();
    if (open) {
        const int held = wholeSeconds(m_held);
        m_editorSlider->setRange(0, held + kEditorHeadroom);
        m_editorSlider->setValue(held);
        m_editorValue->setText(QString::fromStdString(core::formatClock(held)));
    }
    // Closed with the focus inside (its "Potvrdit" or "Zrušit"): the focus goes back to the
    // button that opened it rather than on to the next row.
    QWidget* focused = QApplication::focusWidget();
    if (!open && m_editor && focused && m_editor->isAncestorOf(focused))
        m_edit->setFocus(Qt::OtherFocusReason);
    if (m_editor) m_editor->setVisible(open);
    restyleEditing();
}

void RequestRow::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_texts->setTheme(theme);
    if (auto* label = findChild<QLabel*>(QStringLiteral("editorLabel")))
        styleSectionLabel(label, theme);
    m_calendar->setIcon(mainIcon(MainIcon::Calendar, theme.text2, 13));
    styleSlider(m_share, theme);
    if (m_editorSlider) styleSlider(m_editorSlider, theme);
}

void RequestRow::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (m_handlers.openRemove) m_handlers.openRemove(m_tno, event->globalPos());
}

bool RequestRow::eventFilter(QObject* watched, QEvent* event) {
    // The badge is moved in passing and the event still goes on to the button.
    if (watched == m_calendar && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBadge();
    return QWidget::eventFilter(watched, event);
}

void RequestRow::placeBadge() {
    const QRect button = m_calendar->geometry();
    const QSize size = m_badge->sizeHint().expandedTo(QSize(14, 14));
    m_badge->resize(size);
    // QRect's right is the last pixel inside, hence the 1. For a 24 px button at (300, 10) and a
    // 14 px badge, x is 323 + 1 + 5 - 14 = 315 and y is 5, so the badge reaches 5 px past the top
    // right corner. A wider number grows to the left.
    m_badge->move(button.right() + 1 + kBadgeOutside - size.width(), button.top() - kBadgeOutside);
}

// Style sheet rules that test a dynamic property are not evaluated again when it changes;
// unpolishing and polishing both widgets makes the editing look appear and disappear.
void RequestRow::restyleEditing() {
    setProperty("editing", m_editorOpen);
    m_edit->setProperty("editing", m_editorOpen);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_edit)}) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    update();
}

}  // namespace stintbar::views
