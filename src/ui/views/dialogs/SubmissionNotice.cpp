// The lines about time on its way in the finish and send dialogs.
#include "ui/views/dialogs/SubmissionNotice.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/core/Formats.h"
#include "ui/core/SubmissionActions.h"
#include "ui/store/Store.h"
#include "ui/views/dialogs/WorklogSender.h"
#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {

// "T1, T2 1:00:00 (14:05)": the numbers, the time and when it was first sent.
QString describe(const core::Submission& s) {
    // The total adds up all entries of the record, so a bulk send gets one time behind the list of
    // its numbers.
    QStringList numbers;
    double total = 0;
    for (const auto& e : s.entries) {
        numbers << QString::fromStdString(e.tno);
        total += e.total;
    }
    QString text = numbers.join(QStringLiteral(", ")) + QStringLiteral(" ") +
                   QString::fromStdString(core::formatClock(total));
    // A start of 0 means that no clock was at hand when the record was made; the brackets are then
    // left out.
    if (s.startedMs > 0)
        text += QStringLiteral(" (") +
                QDateTime::fromMSecsSinceEpoch(s.startedMs).toString(QStringLiteral("H:mm")) +
                QStringLiteral(")");
    return text;
}

}  // namespace

SubmissionNotice::SubmissionNotice(store::Store& store, WorklogSender& sender,
                                   std::optional<std::string> requestId,
                                   std::function<void()> afterSettled, const Theme& theme,
                                   QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_sender(sender),
      m_requestId(std::move(requestId)),
      m_afterSettled(std::move(afterSettled)),
      m_theme(&theme) {
    setObjectName(QStringLiteral("submissionNotice"));
    m_lines = new QVBoxLayout(this);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(6);
    // Two sources can change the lines: the sender (sign-in, sending) and the store (the records).
    // Both simply call render(), which returns early when nothing visible changed. The first call
    // always builds, because m_shown is still empty and a key never is.
    connect(&m_sender, &WorklogSender::changed, this, [this] { render(); });
    m_subscription = m_store.subscribeState([this](const core::TrackerState&) { render(); });
    render();
}

void SubmissionNotice::setTheme(const Theme& theme) {
    m_theme = &theme;
    // A real key starts with two digits, 0 or 1, so this value matches none and the next render()
    // cannot return early.
    m_shown = QStringLiteral("\x01");  // rebuilt in the new colours
    render();
}

// Returns the box so that the caller can put a row of buttons under the text. Its layout is always
// a QVBoxLayout, which the casts in render() depend on.
QWidget* SubmissionNotice::line(const QString& name, const QString& text, bool warning) {
    auto* box = new QWidget(this);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    QLabel* label = plainLabel(name + QStringLiteral("Text"), text, bodyFont(11), box);
    label->setWordWrap(true);
    setTextColor(label, warning ? m_theme->danger : m_theme->text2);
    column->addWidget(label);
    m_lines->addWidget(box);
    return box;
}

// Works in two passes: first it picks the records to show and sums them up in a key, then it
// rebuilds all lines if the key differs from the last one. Whatever a line, its buttons or the
// visibility depend on must be in the key, or a change of it would not show.
void SubmissionNotice::render() {
    const core::TrackerState& state = m_store.currentState();
    // What the lines would say; unchanged, nothing is rebuilt.
    QString key =
        QStringLiteral("%1%2|").arg(int(m_sender.signingIn())).arg(int(m_sender.sending()));
    std::vector<const core::Submission*> shown;
    for (const auto& s : state.outgoing) {
        bool relevant = !m_requestId;
        // Without a request id `relevant` is already true, so the empty optional is never read.
        for (const auto& sel : s.selections) relevant = relevant || sel.id == *m_requestId;
        // This dialog's own send says "Odesílám…" on its buttons already.
        if (!relevant || (!s.uncertain && m_sender.sending())) continue;
        // These pointers lead into the store's state and are good only during this call. The
        // button actions below therefore capture a copy of the id.
        shown.push_back(&s);
        // For example "00|a?!|": no sign-in, no send running, and record "a" is uncertain and
        // waiting for the user's confirmation.
        key += QString::fromStdString(s.id) + (s.uncertain ? QStringLiteral("?") : QString()) +
               (m_confirming == s.id ? QStringLiteral("!") : QString()) + QStringLiteral("|");
    }
    if (key == m_shown) return;
    m_shown = key;
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once but deleted later: render() may be running inside the click of a
            // button in this very box, and deleting it here would destroy the button during its
            // own signal.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const Theme& theme = *m_theme;
    auto button = [&](QWidget* box, QHBoxLayout* row, ButtonStyle style, const QString& text,
                      const QString& name, std::function<void()> action) {
        auto* b = new DialogButton(style, text, theme, box);
        b->setObjectName(name);
        b->setSize({5, 10}, bodyFont(10.5, QFont::DemiBold));
        // No second action can start during a send. The sending flag is part of the key, so the
        // buttons are rebuilt as enabled once the send ends.
        b->setEnabled(!m_sender.sending());
        connect(b, &QPushButton::clicked, this, std::move(action));
        row->addWidget(b);
    };

    if (m_sender.signingIn()) {
        QWidget* box = line(QStringLiteral("submissionSignIn"),
                            QString::fromUtf8(WorklogSender::kSignInNotice), false);
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        // Built by hand because the helper above would disable it: the sign-in runs while
        // sending() is true, and that is just when it must be clickable.
        auto* cancel = new DialogButton(ButtonStyle::Secondary, QStringLiteral("Zrušit přihlášení"),
                                        theme, box);
        cancel->setObjectName(QStringLiteral("submissionCancelSignIn"));
        cancel->setSize({5, 10}, bodyFont(10.5, QFont::DemiBold));
        connect(cancel, &QPushButton::clicked, this, [this] { m_sender.cancelSignIn(); });
        row->addWidget(cancel);
        static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    }

    for (const core::Submission* s : shown) {
        const std::string id = s->id;
        if (!s->uncertain) {
            // Has no buttons: the answer is still awaited, so there is nothing to decide yet.
            line(QStringLiteral("submissionOnItsWay"),
                 QStringLiteral("Odesílá se: ") + describe(*s) +
                     QStringLiteral(". Čeká se na odpověď serveru."),
                 false);
            continue;
        }
        // Second step after "Nedorazilo…": the explanation and three choices replace the line of
        // this one record; other records keep theirs.
        if (m_confirming == id) {
            QWidget* box = line(
                QStringLiteral("submissionConfirm"),
                QStringLiteral("Odeslat znovu jen tehdy, když server tento čas opravdu nemá "
                               "(podívej se do výkazu v Kartexu). Stejný záznam server, který ho "
                               "už má, podruhé nezapíše."),
                true);
            auto* row = new QHBoxLayout();
            row->setSpacing(8);
            row->addStretch(1);
            button(box, row, ButtonStyle::Secondary, QStringLiteral("Zpět"),
                   QStringLiteral("submissionBack"), [this] {
                       m_confirming.clear();
                       render();
                   });
            button(box, row, ButtonStyle::Secondary, QStringLiteral("Jen zrušit značku"),
                   QStringLiteral("submissionForget"), [this, id] {
                       // Drops the record without posting and without calling m_afterSettled,
                       // since no time was committed.
                       m_confirming.clear();
                       m_store.dropSubmission(id);
                   });
            // The resend finishes after the server's answer, when this notice may be gone. The
            // callback therefore goes through a guarded pointer instead of `this`.
            QPointer<SubmissionNotice> self(this);
            button(box, row, ButtonStyle::AccentFilled, QStringLiteral("Odeslat znovu"),
                   QStringLiteral("submissionResend"), [this, id, self] {
                       // Cleared before retry(), which emits changed() and so renders at once;
                       // otherwise the question would be built again.
                       m_confirming.clear();
                       m_sender.retry(id, [self] {
                           if (self && self->m_afterSettled) self->m_afterSettled();
                       });
                       // Covers a refused retry, which emits nothing: the line then returns to its
                       // first form.
                       render();
                   });
            static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
            continue;
        }
        QWidget* box = line(QStringLiteral("submissionUncertain"),
                            QStringLiteral("Možná už odesláno: ") + describe(*s) +
                                QStringLiteral(". Server nepotvrdil, že čas přijal."),
                            true);
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        row->addStretch(1);
        button(box, row, ButtonStyle::Secondary, QStringLiteral("Nedorazilo…"),
               QStringLiteral("submissionMissing"), [this, id] {
                   m_confirming = id;
                   render();
               });
        button(box, row, ButtonStyle::AccentOutline, QStringLiteral("Dorazilo"),
               QStringLiteral("submissionArrived"), [this, id] {
                   // The commit comes first, so m_afterSettled already runs against the settled
                   // record.
                   m_store.acceptSubmission(id);
                   if (m_afterSettled) m_afterSettled();
               });
        static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    }
    // The early return above may skip this, because both conditions are covered by the key.
    setVisible(!shown.empty() || m_sender.signingIn());
}

}  // namespace stintbar::views
