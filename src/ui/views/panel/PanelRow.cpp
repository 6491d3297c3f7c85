// A panel row, built once and updated in place on every state the window receives.
#include "ui/views/panel/PanelRow.h"

#include <QHBoxLayout>

#include "ui/core/Selectors.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/RequestLinkButton.h"

namespace stintbar::views::panel {

namespace {
// Lays out one request's line and wires its buttons to the store and the finish callback. The
// constructor creates the child widgets once; setRow then rewrites their texts, dot colour and
// share, and swaps the pause button for the start button or back. The button handlers touch no
// widget of the row themselves: they pass its id on, and the row changes when setRow is next
// called with new data. setTheme recolours the labels and the outlined buttons without touching
// the row's data.
constexpr double kRowFontPx = 11;
constexpr int kShareWidth = 30;
constexpr int kDotPx = 7;
constexpr double kPausedOpacity = 0.4;
}  // namespace

// The id and tno are fixed for the row's life: the link and the accessible names are built from
// tno here, and setRow doesn't renew them. A different request therefore needs a new row. The
// button handlers keep a reference to the store, so it must outlive the row.
PanelRow::PanelRow(bridge::HostBridge& host, store::Store& store, const std::string& id,
                   const QString& tno, std::function<void(const std::string&)> finish,
                   const Theme& theme, QWidget* parent)
    : QWidget(parent), m_id(id), m_theme(&theme) {
    setObjectName(QStringLiteral("panelRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* link = new RequestLinkButton(
        host, tno,
        {20, 11,
         QStringLiteral("Otevřít požadavek v Kartexu (prostřední tlačítko: zkopírovat odkaz)"),
         false},
        theme, this);
    m_dot = new Dot(kDotPx, this);
    m_dot->setObjectName(QStringLiteral("rowDot"));

    m_first =
        new ElidedLabel(QStringLiteral("rowFirst"), bodyFont(kRowFontPx, QFont::DemiBold), this);
    // The first name keeps its whole width: the rest of the line gives way first, down to
    // nothing; only a name wider than the card itself is cut.
    m_first->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Shares the line with the first name but carries the only stretch in the layout, so it takes
    // up the spare width and keeps the figures and buttons at the right edge.
    m_rest = new ElidedLabel(QStringLiteral("rowRest"), bodyFont(kRowFontPx), this);
    // The row is the full text already: no tooltip repeats it.
    for (ElidedLabel* label : {m_first, m_rest}) label->setToolTipShowsFullText(false);

    m_held = new FixedTextLabel(QStringLiteral("rowHeld"), monoFont(kRowFontPx), this);
    m_share = new QLabel(this);
    m_share->setObjectName(QStringLiteral("rowShare"));
    m_share->setTextFormat(Qt::PlainText);
    m_share->setFont(bodyFont(10));
    m_share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The fixed width keeps the columns in place as the share goes from one digit to three. The
    // height is read from the font's metrics, so the font must be set first.
    m_share->setFixedSize(kShareWidth, m_share->fontMetrics().height());

    m_pause = new QPushButton(QStringLiteral("❚❚"), this);
    m_pause->setObjectName(QStringLiteral("rowPause"));
    m_pause->setToolTip(QStringLiteral("Pozastavit"));
    // The accessible name carries tno, since the same button repeats in every row and would
    // otherwise sound alike to a screen reader.
    m_pause->setAccessibleName(QStringLiteral("Pozastavit ") + tno);
    m_pause->setFont(bodyFont(9));
    // The width equals the start button's two parts, 22 + 14, and both controls are 17 high. Keep
    // them in step, or the columns shift whenever one replaces the other.
    m_pause->setFixedSize(36, 17);
    // Passing this as the context object ends the connection when the row is destroyed.
    connect(m_pause, &QPushButton::clicked, this, [this, &store] { store.pauseRow(m_id); });

    SplitButton::Options start;
    start.mainText = QStringLiteral("▶");
    start.mainTooltip = QStringLiteral("Spustit");
    start.soloTooltip = QStringLiteral("Spustit jen tento — pozastavit všechny ostatní aktivní");
    start.tone = SplitButton::Tone::Accent;
    start.height = 17;
    start.mainWidth = 22;
    start.soloWidth = 14;
    start.fontPx = 9;
    start.soloFontPx = 11;
    m_start = new SplitButton(
        start, [this, &store] { store.resumeRow(m_id); }, [this, &store] { store.soloRow(m_id); },
        theme, this);
    m_start->setObjectName(QStringLiteral("rowStart"));
    m_start->mainButton()->setAccessibleName(QStringLiteral("Spustit ") + tno);
    m_start->soloButton()->setAccessibleName(QStringLiteral("Spustit jen ") + tno);
    m_start->soloButton()->setAccessibleDescription(start.soloTooltip);
    // Pause and start share one place in the row, so only one of them may show at a time.
    m_start->hide();

    m_finish = new QPushButton(QStringLiteral("Hotovo"), this);
    m_finish->setObjectName(QStringLiteral("rowFinish"));
    m_finish->setToolTip(QStringLiteral("Hotovo — odeslat a uzavřít"));
    m_finish->setAccessibleName(QStringLiteral("Hotovo ") + tno);
    m_finish->setAccessibleDescription(m_finish->toolTip());
    m_finish->setFont(bodyFont(10, QFont::DemiBold));
    m_finish->setFixedHeight(20);
    connect(m_finish, &QPushButton::clicked, this,
            [this, finish = std::move(finish)] { finish(m_id); });

    for (QPushButton* b : {m_pause, m_finish}) b->setCursor(Qt::PointingHandCursor);

    row->addWidget(link, 0, Qt::AlignVCenter);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_first, 0, Qt::AlignVCenter);
    row->addWidget(m_rest, 1, Qt::AlignVCenter);
    row->addWidget(m_held, 0, Qt::AlignVCenter);
    row->addWidget(m_share, 0, Qt::AlignVCenter);
    row->addWidget(m_pause, 0, Qt::AlignVCenter);
    row->addWidget(m_start, 0, Qt::AlignVCenter);
    row->addWidget(m_finish, 0, Qt::AlignVCenter);
    // Must come last, as it dereferences the labels and buttons created above.
    setTheme(theme);
}

void PanelRow::setRow(const core::RequestRow& r) {
    // The dot dims by the colour's faint flag, not by r.active.
    m_dot->setColor(rowPaletteColor(r.color.slot), r.color.faint ? kPausedOpacity : 1);
    QString first;
    QString rest;
    // The first text goes to the label that keeps its width and the others are joined for the one
    // that gives way: "A", "B", "C" become "A" and "B · C". With no texts both labels are cleared.
    for (std::size_t i = 0; i < r.texts.size(); ++i) {
        const QString text = QString::fromStdString(r.texts[i]);
        if (i == 0)
            first = text;
        else
            rest += (rest.isEmpty() ? QString() : QStringLiteral(" · ")) + text;
    }
    // Line breaks and tabs from the server read as single spaces: the row stays one line.
    m_first->setFullText(first.simplified());
    m_rest->setFullText(rest.simplified());
    m_held->setFixedText(QString::fromStdString(r.heldText));
    const QString share = QString::number(r.wholeShare) + QLatin1Char('%');
    // Rows are refreshed often, so an unchanged share leaves the label alone.
    if (m_share->text() != share) m_share->setText(share);
    // The second test catches both controls being shown or both hidden, and then sets them right
    // even if r.active hasn't changed. isHidden() reads each widget's own flag, so a hidden card
    // doesn't upset the comparison, as isVisible() would.
    if (r.active != m_active || m_pause->isHidden() == m_start->isHidden()) {
        m_active = r.active;
        // Focus stays on the row's control when it turns into the other one.
        if (r.active) {
            // The order matters: a hidden widget can't take the focus, so the new control is shown
            // first, and the old one is hidden last because Qt moves the focus elsewhere when the
            // focused widget hides.
            m_pause->show();
            handOverFocus(m_start, m_pause);
            m_start->hide();
        } else {
            m_start->show();
            handOverFocus(m_pause, m_start->mainButton());
            m_pause->hide();
        }
    }
}

void PanelRow::setTheme(const Theme& t) {
    m_theme = &t;
    setTextColor(m_first, t.text);
    setTextColor(m_rest, t.text3);
    setTextColor(m_held, t.text2);
    setTextColor(m_share, t.text3);
    // The colours and radius are filled in here and %4 stays open for the padding: none for pause,
    // whose size is fixed, and 9 px at the sides for finish, whose width follows its text.
    const QString outline =
        QStringLiteral(
            "QPushButton { border: 1px solid %1; background: transparent; color: %2;"
            " border-radius: %3px; padding: %4; }")
            .arg(css(t.border2), css(t.text2))
            .arg(t.radiusSm);
    m_pause->setStyleSheet(outline.arg(QStringLiteral("0")));
    m_finish->setStyleSheet(outline.arg(QStringLiteral("0 9px")));
}

}  // namespace stintbar::views::panel
