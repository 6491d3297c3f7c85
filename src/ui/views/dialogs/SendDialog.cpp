// The send dialog's rows, totals and sending.
#include "ui/views/dialogs/SendDialog.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/core/SubmissionActions.h"
#include "ui/core/Text.h"
#include "ui/core/Worklog.h"
#include "ui/store/Store.h"
#include "ui/views/dialogs/AccentCheckBox.h"
#include "ui/views/dialogs/DialogParts.h"
#include "ui/views/dialogs/NoteField.h"
#include "ui/views/dialogs/PendingReviewNotice.h"
#include "ui/views/dialogs/SplitBar.h"
#include "ui/views/dialogs/SubmissionNotice.h"
#include "ui/views/dialogs/WorklogSender.h"
#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"
#include "ui/views/widgets/TimeSlider.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

namespace {

QString clock(double seconds) {
    return QString::fromStdString(core::formatClock(seconds));
}

// A scroll area as tall as its content: the dialog frame's height limit decides when it scrolls.
class BodyScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The stock hint of a scroll area is capped at a size derived from the font, which would make
    // the dialog scroll although the screen has room. This one returns the content's full height
    // plus the frame on both sides.
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return {inner.width(), inner.height() + 2 * frameWidth()};
    }
    // A small minimum lets the layout shrink the area, and so make it scroll, when the content is
    // taller than the dialog may be.
    QSize minimumSizeHint() const override { return {0, 80}; }

protected:
    // Rows added or removed inside change this area's size: the dialog's layout learns of it (an
    // overlay box is sized from it).
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QScrollArea installs itself as an event filter on its widget in setWidget(), so the
        // body's events arrive here without further setup.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

DialogButton* smallButton(const QString& text, const QString& name, const Theme& theme,
                          QWidget* parent) {
    auto* b = new DialogButton(ButtonStyle::Secondary, QString(), theme, parent);
    setButtonText(b, text);
    b->setObjectName(name);
    b->setSize({4, 10}, bodyFont(10.5, QFont::DemiBold));
    return b;
}

}  // namespace

// One request's card.
class SendRow : public QWidget {
public:
    // Created without a parent; rebuildRows() puts the row into the dialog. The row holds no
    // amounts of its own: its handlers write to the dialog's Choice for m_id and call render(),
    // which comes back through showRow().
    SendRow(SendDialog* dialog, std::string id, const Theme& theme)
        : QWidget(nullptr), m_dialog(dialog), m_id(std::move(id)) {
        setObjectName(QStringLiteral("sendRow"));
        // A plain QWidget subclass does not paint the background and border of its style sheet
        // without this attribute.
        setAttribute(Qt::WA_StyledBackground);
        include = new AccentCheckBox(QString(), this);
        include->setObjectName(QStringLiteral("sendRowInclude"));
        dot = new Dot(9, this);
        project = new ElidedLabel(this);
        project->setObjectName(QStringLiteral("sendRowProject"));
        project->setFont(bodyFont(12, QFont::DemiBold));
        desc = new ElidedLabel(this);
        desc->setObjectName(QStringLiteral("sendRowDesc"));
        desc->setFont(bodyFont(10.5));
        total = plainLabel(QStringLiteral("sendRowTotal"), QString(), this);
        total->setTextFormat(Qt::RichText);
        total->setFont(bodyFont(10));
        total->setFixedSize(
            total->fontMetrics().horizontalAdvance(QStringLiteral("celkem 000:00:00")),
            total->fontMetrics().height() + 2);
        days = new DialogButton(ButtonStyle::DayChip, QString(), theme, this);
        days->setObjectName(QStringLiteral("sendRowDays"));
        days->setToolTip(QStringLiteral("Rozložení do dní"));
        days->setAccessibleName(QStringLiteral("Rozložení do dní"));
        amount = plainLabel(QStringLiteral("sendRowAmount"), QString(),
                            monoFont(14, QFont::DemiBold), this);
        // Texts that change every second sit in boxes of fixed size, so that a new text repaints
        // the label without laying out the whole dialog again.
        amount->setFixedSize(70, amount->fontMetrics().height() + 2);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sendContinue = smallButton(QStringLiteral("Odeslat & Pokračovat"),
                                   QStringLiteral("sendRowContinue"), theme, this);
        sendFinish = smallButton(QStringLiteral("Odeslat & Archivovat"),
                                 QStringLiteral("sendRowArchive"), theme, this);
        slider = new TimeSlider(this);
        slider->setObjectName(QStringLiteral("sendRowSlider"));
        discard = plainLabel(QStringLiteral("sendRowDiscard"), QString(), bodyFont(9.5), this);
        discard->setFixedSize(90, discard->fontMetrics().height() + 2);
        discard->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        mark = plainLabel(QStringLiteral("sendRowMark"), QString(), bodyFont(9.5, QFont::DemiBold),
                          this);
        mark->hide();

        using namespace layout;
        Column{Row{include, dot, Column{project, desc}.spacing(1).stretch(1), total, days, amount,
                   Column{sendContinue, sendFinish}.spacing(3)}
                   .spacing(9),
               Row{cell(slider, 1), mark, discard}.spacing(9)}
            .margins(11, 9, 11, 9)
            .spacing(7)
            .on(this);

        // Toggled also fires when showRow() calls setChecked(). The m_rendering guard keeps that
        // from being taken for a user's decision and from starting a render inside a render.
        connect(include, &QCheckBox::toggled, this, [this](bool on) {
            if (m_dialog->m_rendering) return;
            m_dialog->choice(m_id).include = on;
            m_dialog->render();
        });
        // setRange() in showRow() can clamp the value and emit this signal too. Without the guard
        // a mere refresh would set touched and freeze the amount as if the user had chosen it. The
        // slider works in whole seconds.
        connect(slider, &QSlider::valueChanged, this, [this](int value) {
            if (m_dialog->m_rendering) return;
            auto& c = m_dialog->choice(m_id);
            c.touched = true;
            c.amount = value;
            m_dialog->render();
        });
        connect(days, &QPushButton::clicked, this, [this] {
            if (m_dialog->m_onOpenCalendar) m_dialog->m_onOpenCalendar(m_id);
        });
        connect(sendContinue, &QPushButton::clicked, this, [this] { sendThis(false); });
        connect(sendFinish, &QPushButton::clicked, this, [this] { sendThis(true); });
    }

    // Sends this card's request alone and leaves the dialog open for the others, hence the false
    // for closeAfter. The request is looked up in the current state, so the held time is the
    // latest; if it is no longer there, nothing is sent.
    void sendThis(bool finish) {
        for (const auto& r : m_dialog->m_store.currentState().requests) {
            if (r.id != m_id) continue;
            const auto& c = m_dialog->choice(m_id);
            m_dialog->send({{m_id, core::amountInUse(r.held, c.touched, c.amount)}}, finish, false);
            return;
        }
    }

    // Writes the request and its choice into the widgets. Must run while the dialog's m_rendering
    // is set, because the check box and the slider emit their signals when they are changed here.
    void showRow(const core::TrackedRequest& r, long long index, const SendDialog::Choice& c,
                 bool sending, const Theme& t) {
        const double inUse = core::amountInUse(r.held, c.touched, c.amount);
        project->setFullText(QString::fromStdString(r.project));
        desc->setFullText(QString::fromStdString(r.desc));
        // The index is the request's position among all requests of the state, not among the
        // visible rows, so leaving out archived or empty requests does not shift the colours of
        // the others.
        const QColor color(QString::fromLatin1(core::rowColor(index)));
        dot->setColor(color);
        include->setChecked(c.include);
        const QString name = QString::fromStdString(r.tno + " " + r.project);
        // Qt reports a name change to assistive technology on every call, even for the same name,
        // and this runs on each state change; the comparison keeps that quiet.
        if (include->accessibleName() != name) include->setAccessibleName(name);
        const QColor heldColor = r.status == core::RequestStatus::Active ? t.text : t.text3;
        total->setText(QStringLiteral("<span style=\"color:%1\">celkem </span>"
                                      "<span style=\"color:%2; font-family:'%4';\">%3"
                                      "</span>")
                           .arg(t.text3.name(), heldColor.name(), clock(r.held),
                                QLatin1StringView(kMonoFamily)));
        days->setText(
            QString::fromStdString(core::dayCount(static_cast<long long>(r.days.size()))));
        amount->setText(clock(inUse));
        // The maximum is rounded up so that the rounded value always fits: with 90.4 s held the
        // range ends at 91 and the full amount shows at 90, with 90.6 s both are 91.
        slider->setRange(0, static_cast<int>(std::ceil(r.held)));
        slider->showValue(static_cast<int>(std::lround(inUse)));
        slider->setEnabled(c.include);
        const QString tno = QString::fromStdString(r.tno);
        slider->setAccessibleName(QStringLiteral("Odeslat na ") + tno);
        // The card's own buttons say which request they send: read aloud they would otherwise
        // be the footer's buttons for all of them.
        const QString continueName = QStringLiteral("Odeslat %1 a pokračovat").arg(tno);
        if (sendContinue->accessibleName() != continueName)
            sendContinue->setAccessibleName(continueName);
        const QString finishName = QStringLiteral("Odeslat %1 a archivovat").arg(tno);
        if (sendFinish->accessibleName() != finishName) sendFinish->setAccessibleName(finishName);
        // What is held but not chosen is dropped: 3600 s held with 2700 s in use reads as 900 s
        // thrown away.
        discard->setText(QStringLiteral("zahodí ") + clock(r.held - inUse));
        sendContinue->setEnabled(c.include && !sending);
        sendFinish->setEnabled(c.include && !sending);
        // An excluded row is dimmed but stays in place, and its check box stays enabled so that it
        // can be included again.
        setOpacity(this, c.include ? 1.0 : 0.5);
        // Time on its way cannot be sent again until its submission is settled.
        const core::Submission* on =
            core::submissionCovering(m_dialog->m_store.currentState(), m_id);
        const QString markText = !on             ? QString()
                                 : on->uncertain ? QStringLiteral("možná už odesláno")
                                                 : QStringLiteral("odesílá se…");
        if (mark->text() != markText) mark->setText(markText);
        mark->setVisible(on != nullptr);
        setTextColor(mark, on && on->uncertain ? t.danger : t.text3);
    }

    // Sets the colours that do not depend on the request. Those of the total and the mark do, or
    // sit in rich text, so showRow() sets them; the dialog therefore renders after theming its
    // rows.
    void setTheme(const Theme& t) {
        setStyleSheet(QStringLiteral("#sendRow { background: %1; border: 1px solid %2;"
                                     " border-radius: %3px; }")
                          .arg(css(t.surface2), css(t.border))
                          .arg(t.radiusSm));
        setTextColor(project, t.text);
        setTextColor(desc, t.text2);
        setTextColor(amount, t.accentInk);
        setTextColor(discard, t.danger);
        days->setIcon(calendarIcon(t.text2));
        styleSlider(slider, t);
    }

    QCheckBox* include;
    Dot* dot;
    ElidedLabel* project;
    ElidedLabel* desc;
    QLabel* total;
    DialogButton* days;
    QLabel* amount;
    DialogButton* sendContinue;
    DialogButton* sendFinish;
    TimeSlider* slider;
    QLabel* discard;
    QLabel* mark;

private:
    SendDialog* m_dialog;
    // The key to the row's Choice and to the request in the state. An id stays valid when the
    // state is replaced, which a pointer to the request would not.
    std::string m_id;
};

// The sender must not be null: it is dereferenced for m_sender. The base class receives a copy of
// onClose, and since bases are initialised before members, the move into m_onClose comes after
// that copy.
SendDialog::SendDialog(Mode mode, std::function<void()> onClose,
                       std::function<void(const std::string&)> onOpenCalendar, store::Store& store,
                       WorklogSender* sender, const Theme& theme, QWidget* parent)
    : DialogFrame(mode, kWidth, onClose, theme, parent),
      m_store(store),
      m_sender(*sender),
      m_onClose(std::move(onClose)),
      m_onOpenCalendar(std::move(onOpenCalendar)),
      m_theme(&theme) {
    setObjectName(QStringLiteral("sendDialog"));
    // From here the sender belongs to the dialog as a child object; the destructor gives it up
    // again.
    sender->setParent(this);
    // Uses the member, because the parameter of the same purpose has already been moved from.
    content()->addWidget(
        new DialogHeader(QStringLiteral("Odeslat zalogovaný čas"), m_onClose, theme, box()));

    auto* scroll = new BodyScroll(box());
    followFocus(scroll);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("sendBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget();
    body->setAutoFillBackground(false);
    // With neither the body nor the viewport filling its background, the dialog's box shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);

    // Idle and away time of the included requests' days that still waits for the review.
    m_review = new PendingReviewNotice(
        store, [this] { return core::daysOfRequests(m_store.currentState(), includedIds()); },
        theme, body);
    m_split = new SplitBar(theme, body);
    m_split->bindToStore(store);
    m_toSend = plainLabel(QStringLiteral("sendToSend"), QString(), body);
    m_discarded = plainLabel(QStringLiteral("sendDiscarded"), QString(), body);
    for (QLabel* l : {m_toSend, m_discarded}) {
        l->setTextFormat(Qt::RichText);
        l->setFont(bodyFont(10.5));
        l->setFixedSize(260, l->fontMetrics().height() + 4);
    }
    m_discarded->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_note = new NoteField(theme, body);
    m_all = new AccentCheckBox(QStringLiteral("Zahrnout vše"), body);
    m_all->setObjectName(QStringLiteral("sendIncludeAll"));
    m_all->setFont(bodyFont(11, QFont::DemiBold));
    m_reset = new DialogButton(ButtonStyle::Secondary, QStringLiteral("Vynulovat"), theme, body);
    m_reset->setObjectName(QStringLiteral("sendReset"));
    m_reset->setSize({6, 11}, bodyFont(11, QFont::DemiBold));
    m_rowsBox = new QWidget(body);
    // An empty layout for now; rebuildRows() adds the cards to it once there are requests to show.
    layout::Column{}.margins(0).spacing(6).on(m_rowsBox);

    using namespace layout;
    Column{m_review, m_split,   gap(14),  Row{m_toSend, stretch(), m_discarded},
           gap(14),  m_note,    gap(13),  Row{m_all, stretch(), m_reset}.spacing(9),
           gap(9),   m_rowsBox, stretch()}
        .margins(15)
        .spacing(0)
        .on(body);
    scroll->setWidget(body);
    content()->addWidget(scroll, 1);

    m_notice = new SubmissionNotice(m_store, m_sender, std::nullopt, nullptr, theme, box());
    m_notice->layout()->setContentsMargins(15, 8, 15, 8);
    content()->addWidget(m_notice);

    m_error = plainLabel(QStringLiteral("sendError"), QString(), box());
    m_error->setFont(bodyFont(11));
    m_error->setWordWrap(true);
    m_error->setAttribute(Qt::WA_StyledBackground);
    content()->addWidget(m_error);

    // render() and setTheme() take a set m_footer as the sign that the dialog is built. From this
    // line to the setTheme() call at the end of the constructor nothing may trigger either of
    // them, as the buttons below do not exist yet.
    m_footer = new QWidget(box());
    m_footer->setObjectName(QStringLiteral("sendFooter"));
    m_footer->setAttribute(Qt::WA_StyledBackground);
    m_summary = plainLabel(QStringLiteral("sendSummary"), QString(), m_footer);
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setFont(bodyFont(11));
    m_summary->setFixedSize(300, m_summary->fontMetrics().height() + 4);
    m_cancel = new DialogButton(ButtonStyle::Secondary, QStringLiteral("Zrušit"), theme, m_footer);
    m_cancel->setObjectName(QStringLiteral("sendCancel"));
    m_continue = new DialogButton(ButtonStyle::AccentOutline, QString(), theme, m_footer);
    m_continue->setObjectName(QStringLiteral("sendContinue"));
    m_finish = new DialogButton(ButtonStyle::AccentFilled, QString(), theme, m_footer);
    m_finish->setObjectName(QStringLiteral("sendArchive"));
    // The captions change to the shorter "Odesílám…" during a send; the common minimum keeps the
    // buttons from shrinking below 176 px then.
    for (auto* button : {m_continue, m_finish}) button->setMinimumWidth(176);
    Row{cell(m_summary, 1), m_cancel, m_continue, m_finish}
        .margins(15, 13, 15, 13)
        .spacing(9)
        .on(m_footer);
    content()->addWidget(m_footer);

    // On toggled, not clicked: assistive technology toggles a check box without a click.
    connect(m_all, &QCheckBox::toggled, this, [this] {
        if (m_rendering) return;
        // Ticked when every row is included: a click includes all, or excludes all when all were.
        bool all = true;
        // Decides from the choices, not from the box's new state. With three rows of which one is
        // excluded, all becomes false and every row is included; the next toggle finds all true
        // and excludes every row.
        for (const auto& id : m_rowIds) all = all && choice(id).include;
        for (const auto& id : m_rowIds) choice(id).include = !all;
        render();
    });
    // Sets the included rows to zero without excluding them, so their whole held time counts as
    // discarded. Excluded rows keep the amount chosen earlier. Touched is set along with the
    // amount, just as when the slider is moved.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        for (const auto& id : m_rowIds) {
            Choice& c = choice(id);
            if (!c.include) continue;
            c.touched = true;
            c.amount = 0;
        }
        render();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });
    // The selections are gathered at the click, so they carry the held times and choices of that
    // moment. Both footer buttons close the dialog after success; they differ only in the finish
    // flag.
    connect(m_continue, &QPushButton::clicked, this,
            [this] { send(includedSelections(), false, true); });
    connect(m_finish, &QPushButton::clicked, this,
            [this] { send(includedSelections(), true, true); });
    // Start, end and failure of a send show through this signal: render() reads sending() and
    // error() from the sender each time.
    connect(&m_sender, &WorklogSender::changed, this, [this] { render(); });
    m_subscription = m_store.subscribeState([this](const core::TrackerState&) { render(); });
    // Last, because it runs the first render(), which creates the rows and needs every widget
    // above.
    setTheme(theme);
}

// The sender is a child of the dialog, so without being released to the dialog's parent it would
// be deleted together with it, in the middle of a send.
SendDialog::~SendDialog() {
    // A submission still running commits (or logs its failure) after the dialog is gone.
    m_sender.release(parent());
}

// Collects what the footer buttons send, in the order of the state's requests. It is const and so
// looks the choices up with find(), leaving m_choices as it is.
std::vector<core::CommitSelection> SendDialog::includedSelections() const {
    std::vector<core::CommitSelection> out;
    for (const auto& r : m_store.currentState().requests) {
        // The same condition as in render(); the two must stay alike, or the dialog would send
        // requests it does not show or show some it does not send.
        if (r.status == core::RequestStatus::Historical || r.held <= 0) continue;
        const auto it = m_choices.find(r.id);
        // A request the user has not touched may have no entry yet and then counts with the
        // defaults of Choice.
        const Choice c = it == m_choices.end() ? Choice{} : it->second;
        if (!c.include) continue;
        out.push_back({r.id, core::amountInUse(r.held, c.touched, c.amount)});
    }
    return out;
}

// The pointer is stored before the early return, so that a later render() has the current theme.
// The final render() is needed because totals and summary carry their colours in rich text.
void SendDialog::setTheme(const Theme& theme) {
    DialogFrame::setTheme(theme);
    m_theme = &theme;
    if (!m_footer) return;
    retheme(box(), theme);
    m_footer->setStyleSheet(QStringLiteral("#sendFooter { background: %1; border-top: 1px solid %2;"
                                           " border-bottom-left-radius: %3px;"
                                           " border-bottom-right-radius: %3px; }")
                                .arg(css(theme.surface2), css(theme.border))
                                .arg(theme.radius));
    m_error->setStyleSheet(QStringLiteral("QLabel { background: %1; border-top: 1px solid %2;"
                                          " padding: 8px 15px; color: %3; }")
                               .arg(css(theme.surface2), css(theme.border), css(theme.danger)));
    setTextColor(m_all, theme.text2);
    styleScrollBars(m_scroll, theme);
    for (SendRow* row : m_rows) row->setTheme(theme);
    m_notice->setTheme(theme);
    render();
}

void SendDialog::rebuildRows(const std::vector<const core::TrackedRequest*>& rows) {
    // Deleted later, not at once: a rebuild can be reached from a signal of one of these rows,
    // whose code is then still running. The choices live in m_choices by id, so a new card for the
    // same request shows the old decision again.
    for (SendRow* row : m_rows) row->deleteLater();
    m_rows.clear();
    m_rowIds.clear();
    for (const auto* r : rows) {
        auto* row = new SendRow(this, r->id, *m_theme);
        row->setParent(m_rowsBox);
        row->setTheme(*m_theme);
        m_rowsBox->layout()->addWidget(row);
        // A widget is hidden when it gets a new parent, so a row added to an open dialog has to be
        // shown explicitly.
        row->show();
        m_rows.push_back(row);
        m_rowIds.push_back(r->id);
    }
    // Rows join the Tab order at its end, after the footer; the footer goes back below them.
    if (!m_rows.empty() && m_cancel) {
        // Chains the footer behind the last row's slider, the control a row creates last, giving
        // slider, cancel, continue, finish.
        QWidget::setTabOrder(m_rows.back()->slider, m_cancel);
        QWidget::setTabOrder(m_cancel, m_continue);
        QWidget::setTabOrder(m_continue, m_finish);
    }
}

// Brings the whole dialog in line with the state, the choices and the sender. Every handler
// changes its data first and then calls this, so no widget is updated from two places. It runs on
// each state change and therefore reuses the rows where it can.
void SendDialog::render() {
    if (!m_footer) return;
    const core::TrackerState& state = m_store.currentState();
    const Theme& t = *m_theme;
    std::vector<const core::TrackedRequest*> rows;
    std::vector<long long> indexes;
    for (std::size_t i = 0; i < state.requests.size(); ++i) {
        const auto& r = state.requests[i];
        if (r.status == core::RequestStatus::Historical || r.held <= 0) continue;
        rows.push_back(&r);
        // Keeps the position in the full list for the row's colour: if the first of three requests
        // is archived, the two rows carry the indexes 1 and 2.
        indexes.push_back(static_cast<long long>(i));
    }
    std::vector<std::string> ids;
    for (const auto* r : rows) ids.push_back(r->id);
    // Set before the first widget is changed and cleared at the very end. A return in between
    // would leave it set, and the check boxes and sliders would no longer react.
    m_rendering = true;
    // Compares ids and their order. As long as they match, the existing cards are only updated, so
    // a slider being dragged or a focused button survives the change of times.
    if (ids != m_rowIds) rebuildRows(rows);

    const bool sending = m_sender.sending();
    double toSend = 0, discarded = 0;
    int count = 0;
    bool all = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Choice& c = choice(rows[i]->id);
        m_rows[i]->showRow(*rows[i], indexes[i], c, sending, t);
        // Taken before excluded rows are skipped, since one of them is enough to untick the common
        // box. Without rows it stays true and the box shows ticked.
        all = all && c.include;
        if (!c.include) continue;
        const double inUse = core::amountInUse(rows[i]->held, c.touched, c.amount);
        // Two included requests, one with 2700 of 3600 s in use and one with all of its 1800 s,
        // give 4500 s to send, 900 s discarded and a count of 2. Excluded rows enter none of the
        // three, as their time is left alone.
        toSend += inUse;
        discarded += rows[i]->held - inUse;
        ++count;
    }
    // Emits toggled when the value changes; only m_rendering keeps the handler from then flipping
    // every row.
    m_all->setChecked(all);
    m_toSend->setText(QStringLiteral("<span style=\"color:%1\">k odeslání </span>"
                                     "<b style=\"color:%2\">%3</b>")
                          .arg(t.text3.name(), t.accentInk.name(), clock(toSend)));
    m_discarded->setText(QStringLiteral("<span style=\"color:%1\">zahodí se </span>"
                                        "<b style=\"color:%2\">%3</b>")
                             .arg(t.text3.name(), t.danger.name(), clock(discarded)));
    m_summary->setText(
        QStringLiteral("<span style=\"color:%1\">Odešle se </span>"
                       "<b style=\"color:%2; font-family:'%3';\">%4</b>"
                       "<span style=\"color:%1\"> · %5</span>")
            .arg(t.text3.name(), t.text.name(), QLatin1StringView(kMonoFamily), clock(toSend))
            .arg(QString::fromStdString(
                core::czechCount(count, "požadavek", "požadavky", "požadavků"))));
    m_note->setEnabled(!sending);
    const auto& error = m_sender.error();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    // While a send runs the dialog cannot be cancelled by this button, nor can the note or a new
    // send be started from the footer.
    m_cancel->setEnabled(!sending);
    setButtonText(m_continue,
                  sending ? QStringLiteral("Odesílám…") : QStringLiteral("Odeslat & Pokračovat"));
    setButtonText(m_finish,
                  sending ? QStringLiteral("Odesílám…") : QStringLiteral("Odeslat & Archivovat"));
    m_continue->setEnabled(!sending);
    m_finish->setEnabled(!sending);
    // Comes after the rows, because the notice asks includedIds() for its days and that reads
    // m_rowIds and the choices. Its own subscription covers changes of the state but not a box
    // ticked here.
    m_review->refresh();
    m_rendering = false;
}

// Works on the rows on display, and a row without a stored choice counts as included. Before the
// first render there are no rows, so the notice, which already asks during construction, gets no
// days.
std::vector<std::string> SendDialog::includedIds() const {
    std::vector<std::string> ids;
    for (const std::string& id : m_rowIds) {
        const auto it = m_choices.find(id);
        if (it == m_choices.end() || it->second.include) ids.push_back(id);
    }
    return ids;
}

void SendDialog::send(std::vector<core::CommitSelection> selections, bool finish, bool closeAfter) {
    // One submission at a time for this dialog, whichever button starts it.
    if (m_sender.sending()) return;
    // Built before the selections are moved into the commit below; afterwards the vector may be
    // empty. The note is read once here and goes to every entry of this send.
    const auto entries =
        core::worklogEntries(m_store.currentState(), selections, m_note->text().toStdString());
    // The sender can outlive the dialog through release(), so the callback may run when the dialog
    // is gone. The guarded pointer is then null and there is nothing left to close.
    QPointer<SendDialog> self(this);
    m_sender.run(entries,
                 WorklogCommit{std::move(selections), true, core::CommitMode::Continue, finish},
                 [self, closeAfter] {
                     if (closeAfter && self && self->m_onClose) self->m_onClose();
                 });
}

}  // namespace stintbar::views
