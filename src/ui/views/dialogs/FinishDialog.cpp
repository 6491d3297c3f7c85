// The finish dialog's lines, its live amount and its two ways of sending.
#include "ui/views/dialogs/FinishDialog.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/core/Shares.h"
#include "ui/core/Worklog.h"
#include "ui/store/Store.h"
#include "ui/views/dialogs/DialogParts.h"
#include "ui/views/dialogs/NoteField.h"
#include "ui/views/dialogs/SubmissionNotice.h"
#include "ui/views/dialogs/PendingReviewNotice.h"
#include "ui/views/dialogs/WorklogSender.h"
#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"
#include "ui/views/widgets/TimeSlider.h"

namespace stintbar::views {

namespace {

// Lets the user choose how much of a request's held time to send, then sends it and either
// continues or archives the request. The slider, the reset button, store broadcasts and sender
// changes all end in render(), which derives the live values from the current request and from the
// pair m_touched and m_amount. Both send methods take the amount from amountInUse(), build worklog
// entries and hand them to the sender with a commit, and the completion callback closes the
// dialog. The constructor creates every widget before it connects and subscribes, and its last
// call, setTheme(), does the first render.
QString clock(double seconds) {
    return QString::fromStdString(core::formatClock(seconds));
}

QString dayChipText(std::size_t days) {
    return QString::fromStdString(core::dayCount(static_cast<long long>(days)));
}

}  // namespace

// `sender` must not be null, and the dialog becomes its parent. The base class gets a copy of
// onClose, and only then is the original moved into m_onClose; bases are initialised before
// members, so the copy is still full.
FinishDialog::FinishDialog(std::string id, Mode mode, std::function<void()> onClose,
                           std::function<void(const std::string&)> onOpenCalendar,
                           store::Store& store, WorklogSender* sender, const Theme& theme,
                           QWidget* parent)
    : DialogFrame(mode, kWidth, onClose, theme, parent),
      m_id(std::move(id)),
      m_store(store),
      m_sender(*sender),
      m_onClose(std::move(onClose)),
      m_theme(&theme) {
    setObjectName(QStringLiteral("finishDialog"));
    sender->setParent(this);
    // The header keeps the names the request had when the dialog opened.
    const core::TrackedRequest* request = live();
    // Decided once. A request missing at this point leaves the dialog empty for good, while one
    // that disappears later keeps the content on screen with zero amounts.
    m_exists = request != nullptr;

    m_content = new QWidget(box());
    m_content->setObjectName(QStringLiteral("finishContent"));
    content()->addWidget(m_content);
    auto* header =
        new DialogHeader(QStringLiteral("Odeslat čas a uzavřít"), m_onClose, theme, m_content);
    auto* body = new QWidget(m_content);

    m_project = new ElidedLabel(body);
    m_project->setObjectName(QStringLiteral("finishProject"));
    m_project->setFont(bodyFont(13, QFont::DemiBold));
    m_desc = new ElidedLabel(body);
    m_desc->setObjectName(QStringLiteral("finishDesc"));
    m_desc->setFont(bodyFont(11));
    if (request) {
        m_project->setFullText(QString::fromStdString(request->project));
        m_desc->setFullText(QString::fromStdString(request->desc));
    }
    m_days = new DialogButton(ButtonStyle::DayChip, QString(), theme, body);
    m_days->setObjectName(QStringLiteral("finishDays"));
    m_days->setToolTip(QStringLiteral("Rozložení do dní"));
    // Idle and away time of this request's days that still waits for the review.
    auto* pendingReview = new PendingReviewNotice(
        store, [this] { return core::daysOfRequests(m_store.currentState(), {m_id}); }, theme,
        body);

    m_caption = plainLabel(QStringLiteral("finishCaption"), QStringLiteral("Odeslat na požadavek"),
                           captionFont(10, QFont::DemiBold, 0.06), body);
    m_share = plainLabel(QStringLiteral("finishShare"), QString(), bodyFont(11), body);
    m_amountLabel = plainLabel(QStringLiteral("finishAmount"), QString(), body);
    QFont big = monoFont(30, QFont::DemiBold);
    // Tightens the digits by 0.6 px each. The metrics below are taken after this, so the fixed
    // width matches the text as drawn, with room for three digits of hours.
    big.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * 30);
    m_amountLabel->setFont(big);
    // Texts that change every second in boxes of fixed size: a new text repaints the label
    // without laying out the dialog again.
    m_amountLabel->setFixedSize(QFontMetrics(big).horizontalAdvance(QStringLiteral("000:00:00")),
                                QFontMetrics(big).height());
    m_amountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_slider = new TimeSlider(body);
    m_slider->setObjectName(QStringLiteral("finishSlider"));
    m_slider->setAccessibleName(QStringLiteral("Odeslat na požadavek"));
    m_slider->setFixedHeight(kSliderHandlePx);

    m_held = plainLabel(QStringLiteral("finishHeld"), QString(), body);
    m_discard = plainLabel(QStringLiteral("finishDiscard"), QString(), body);
    for (QLabel* l : {m_held, m_discard}) l->setFont(bodyFont(10.5));
    m_reset = new DialogButton(ButtonStyle::Secondary, QStringLiteral("Vynulovat"), theme, body);
    m_reset->setObjectName(QStringLiteral("finishReset"));
    m_reset->setSize({5, 10}, bodyFont(10.5, QFont::DemiBold));

    m_note = new NoteField(theme, body);
    m_notice = new SubmissionNotice(
        m_store, m_sender, m_id,
        [this] {
            if (m_onClose) m_onClose();
        },
        theme, body);
    m_error = plainLabel(QStringLiteral("finishError"), QString(), bodyFont(11), body);
    m_error->setWordWrap(true);

    m_cancel = new DialogButton(ButtonStyle::Secondary, QStringLiteral("Zrušit"), theme, body);
    m_cancel->setObjectName(QStringLiteral("finishCancel"));
    m_continue = new DialogButton(ButtonStyle::AccentOutline, QString(), theme, body);
    m_continue->setObjectName(QStringLiteral("finishContinue"));
    m_finish = new DialogButton(ButtonStyle::AccentFilled, QString(), theme, body);
    m_finish->setObjectName(QStringLiteral("finishArchive"));
    m_cancel->setSize({9, 14}, buttonFont(ButtonStyle::Secondary));
    m_continue->setSize({9, 14}, buttonFont(ButtonStyle::AccentOutline));
    m_finish->setSize({9, 9}, buttonFont(ButtonStyle::AccentFilled));

    using namespace layout;
    const auto baseline = Qt::AlignBaseline;
    Column{header, body}.margins(0).spacing(0).on(m_content);
    Column{
        // The request, and its days.
        Row{Column{m_project, m_desc}.spacing(1).stretch(1), aligned(m_days, Qt::AlignVCenter)}
            .spacing(9),
        gap(14),
        pendingReview,
        // The amount.
        Row{aligned(m_caption, baseline), stretch(), aligned(m_share, baseline),
            aligned(m_amountLabel, baseline)}
            .spacing(8),
        gap(9),
        m_slider,
        gap(15),
        // What stays held and what goes.
        Row{m_held, stretch(), m_discard, m_reset}.spacing(10),
        gap(14),
        m_note,
        gap(10),
        m_notice,
        gap(10),
        m_error,
        gap(10),
        Row{m_cancel, m_continue, cell(m_finish, 1)}.spacing(8),
    }
        .margins(15)
        .spacing(0)
        .on(body);

    // The callback is copied into the lambda because the parameter ends with the constructor; it
    // may be empty.
    connect(m_days, &QPushButton::clicked, this, [this, onOpenCalendar] {
        if (onOpenCalendar) onOpenCalendar(m_id);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // render() moves the slider too. If held time drops from 3600 to 1800, setRange pulls the
        // value down and emits this signal; without the check that would count as the user's
        // choice and set m_touched.
        if (m_rendering) return;
        m_touched = true;
        m_amount = value;
        render();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // Zero has to count as chosen, so that amountInUse() passes it on as the user's amount and
        // not as an untouched slider.
        m_touched = true;
        m_amount = 0;
        render();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });
    connect(m_continue, &QPushButton::clicked, this, [this] { sendContinue(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { sendFinish(); });
    connect(&m_sender, &WorklogSender::changed, this, [this] { render(); });
    // Any broadcast renders again, since held time, days and status can all change while the
    // dialog is open.
    m_subscription = m_store.subscribeState([this](const core::TrackerState&) { render(); });

    // Must stay last: it colours and fills the widgets made above, and most of them are used
    // without a null check.
    setTheme(theme);
}

// The sender is a child of the dialog, and the base destructor deletes children. It therefore has
// to be released here, with the dialog's own parent passed along, before that destructor runs.
FinishDialog::~FinishDialog() {
    // A submission still running commits (or logs its failure) after the dialog is gone.
    m_sender.release(parent());
}

// The pointer leads into the store's own state, so use it at once and look it up again after
// anything that may change the state. Null means that the request is gone.
const core::TrackedRequest* FinishDialog::live() const {
    for (const auto& r : m_store.currentState().requests)
        if (r.id == m_id) return &r;
    return nullptr;
}

// Both render() and the send methods ask here, so the amount sent follows the same rule as the
// amount shown. A request that is gone gives 0.
double FinishDialog::amountInUse() const {
    const core::TrackedRequest* r = live();
    return r ? core::amountInUse(r->held, m_touched, m_amount) : 0;
}

void FinishDialog::setTheme(const Theme& theme) {
    DialogFrame::setTheme(theme);
    m_theme = &theme;
    if (!m_content) return;
    retheme(m_content, theme);
    setTextColor(m_project, theme.text);
    setTextColor(m_desc, theme.text2);
    setTextColor(m_caption, theme.text3);
    setTextColor(m_share, theme.text3);
    setTextColor(m_amountLabel, theme.accentInk);
    setTextColor(m_held, theme.text3);
    setTextColor(m_discard, theme.text3);
    setTextColor(m_error, theme.danger);
    m_notice->setTheme(theme);
    // The glyph is a bitmap with its colour painted in, so a new theme needs a new icon.
    m_days->setIcon(calendarIcon(theme.text2));
    styleSlider(m_slider, theme);
    render();
}

void FinishDialog::render() {
    if (!m_content) return;
    // Opened for a request that did not exist: nothing to show.
    m_content->setVisible(m_exists);
    if (!m_exists) return;
    const core::TrackedRequest* r = live();
    // With the request gone, held and used time are both 0: the slider range collapses, the
    // continue button hides and the finish button offers archiving without time.
    const double held = r ? r->held : 0;
    const double inUse = amountInUse();
    const bool sending = m_sender.sending();

    m_rendering = true;
    m_days->setText(dayChipText(r ? r->days.size() : 0));
    // The visible text is only a count of days, so the spoken name says what the button opens.
    m_days->setAccessibleName(QStringLiteral("Rozložení do dní"));
    m_days->setEnabled(r != nullptr);
    m_share->setText(QString::number(core::wholeShare(inUse, held)) + QStringLiteral("%"));
    m_amountLabel->setText(clock(inUse));
    // The slider holds whole seconds. Held time of 90.4 gives the range 0 to 91, so its end covers
    // the last fraction, while an amount of 90.4 is shown at 90. The range comes before the value,
    // or an amount that has grown would stop at the old maximum.
    m_slider->setRange(0, static_cast<int>(std::ceil(held)));
    m_slider->showValue(static_cast<int>(std::lround(inUse)));
    m_held->setText(QStringLiteral("nezalog. ") + clock(held));
    // With 3600 seconds held and 2700 in use, this shows the remaining 900.
    m_discard->setText(QStringLiteral("zahodí se ") + clock(held - inUse));
    m_note->setEnabled(!sending);
    const auto& error = m_sender.error();
    m_error->setVisible(error.has_value());
    // Without an error the label is hidden and also emptied, so the text of an earlier failure
    // does not stay behind.
    m_error->setText(error.value_or(QString()));
    m_cancel->setEnabled(!sending);

    // Pausing changes only the wording of the button; sendContinue() commits in the same mode
    // either way.
    const bool paused = r && r->status == core::RequestStatus::Paused;
    // At zero there is nothing to send, which leaves archiving as the only action besides
    // cancelling.
    m_continue->setVisible(inUse > 0);
    setButtonText(m_continue, sending  ? QStringLiteral("Odesílám…")
                              : paused ? QStringLiteral("Odeslat")
                                       : QStringLiteral("Odeslat & Pokračovat"));
    m_continue->setEnabled(!sending);
    setButtonText(m_finish, sending     ? QStringLiteral("Odesílám…")
                            : inUse > 0 ? QStringLiteral("Odeslat & Archivovat")
                                        : QStringLiteral("Archivovat bez času"));
    // Stays enabled even when the request is gone, because sendFinish() then simply closes the
    // dialog.
    m_finish->setEnabled(!sending);
    m_rendering = false;
}

void FinishDialog::sendContinue() {
    const core::TrackedRequest* r = live();
    // The button state follows the last render, so both conditions are tested again at the moment
    // of sending.
    if (!r || m_sender.sending()) return;
    const double amount = amountInUse();
    const auto entries = core::worklogEntries(m_store.currentState(), {{m_id, amount}},
                                              m_note->text().toStdString());
    const std::string id = m_id;
    // The released sender can finish after the dialog is destroyed, so the callback holds a
    // guarded pointer and does nothing once that is null.
    QPointer<FinishDialog> self(this);
    // The entries and the commit carry the same amount, read once above; later ticks or slider
    // moves do not change what is being sent.
    m_sender.run(entries, WorklogCommit{{{id, amount}}, false, core::CommitMode::Continue, false},
                 [self] {
                     if (self && self->m_onClose) self->m_onClose();
                 });
}

void FinishDialog::sendFinish() {
    // Tested before the request is looked up, so a request that disappears during a submission
    // does not make this close the dialog.
    if (m_sender.sending()) return;
    const core::TrackedRequest* r = live();
    if (!r) {
        if (m_onClose) m_onClose();
        return;
    }
    const double amount = amountInUse();
    const std::string id = m_id;
    QPointer<FinishDialog> self(this);
    auto done = [self] {
        if (self && self->m_onClose) self->m_onClose();
    };
    // Archiving without time still goes through the sender, with no entries and a mode of its own.
    // The note is read only for entries, so here it is not used.
    if (amount <= 0) {
        m_sender.run({}, WorklogCommit{{{id, 0}}, false, core::CommitMode::FinishNoTime, false},
                     done);
        return;
    }
    const auto entries = core::worklogEntries(m_store.currentState(), {{m_id, amount}},
                                              m_note->text().toStdString());
    // Differs from sendContinue() in the commit mode alone, which archives the request instead of
    // keeping it.
    m_sender.run(entries, WorklogCommit{{{id, amount}}, false, core::CommitMode::Finish, false},
                 done);
}

}  // namespace stintbar::views
