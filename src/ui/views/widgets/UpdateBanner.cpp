// The update banner over a view's update offer.
#include "ui/views/widgets/UpdateBanner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {
// Shows the update offer held by an UpdateOfferModel as a framed banner with two buttons and an
// error line. Clicks call the model's apply() and dismiss(); its changed signal leads back to
// render(), which reads the offer, the busy flag and the error afresh. The banner therefore keeps
// no copy of that state. It holds the model by reference and the theme by pointer, so both must
// stay alive while it uses them.
constexpr double kApplyBusyOpacity = 0.6;
constexpr double kLaterBusyOpacity = 0.5;
}  // namespace

UpdateBanner::UpdateBanner(UpdateOfferModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), m_model(model), m_theme(&theme) {
    setObjectName(QStringLiteral("updateBanner"));
    // 14 px below the banner belong to it; the row has 10 by 13 px of padding inside.
    auto* grid = new QGridLayout(this);
    // The 14 extra pixels at the bottom match those that paintEvent() leaves outside the frame;
    // change both together.
    grid->setContentsMargins(13, 10, 13, 10 + 14);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("updateText"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setFont(bodyFont(12, QFont::DemiBold));
    m_text->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("updateApply"));
    m_later = new QPushButton(QStringLiteral("Později"), this);
    m_later->setObjectName(QStringLiteral("updateLater"));
    for (QPushButton* b : {m_apply, m_later}) {
        b->setFont(bodyFont(11, QFont::DemiBold));
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and runs on
    // without its handle.
    connect(m_apply, &QPushButton::clicked, this, [this] { m_model.apply(); });
    connect(m_later, &QPushButton::clicked, this, [this] { m_model.dismiss(); });

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("updateError"));
    // The message comes from the updater: never markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(monoFont(11));

    grid->addWidget(m_text, 0, 0);
    grid->addLayout(buttons, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    // The error spans both columns, below the text and the buttons.
    grid->addWidget(m_error, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    connect(&m_model, &UpdateOfferModel::changed, this, &UpdateBanner::render);
    // Comes last because it styles the buttons and the error label, which must exist by then.
    // Through render() it also shows an offer that the model already holds, for which no signal
    // would come.
    setTheme(theme);
}

void UpdateBanner::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_apply->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; color: %2;"
                                          " padding: 6px 12px; border-radius: %3px; }")
                               .arg(css(theme.accent), css(theme.accentFg))
                               .arg(theme.radiusSm));
    m_later->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: transparent; color: %2;"
                       " padding: 6px 12px; border-radius: %3px; }")
            .arg(css(theme.border2), css(theme.text2))
            .arg(theme.radiusSm));
    setTextColor(m_error, theme.danger);
    // The message carries its colours inside its rich text, not in a style sheet, so a new theme
    // needs the text built again.
    render();
}

void UpdateBanner::render() {
    const auto& offer = m_model.update();
    setVisible(offer.has_value());
    if (!offer) return;
    const Theme& t = *m_theme;
    // Escaped because the label reads rich text: a "<" in the version would otherwise start a tag.
    const QString version = QString::fromStdString(offer->version).toHtmlEscaped();
    const QFont mono = monoFont(12, QFont::DemiBold);
    // The package manager installs it: the banner says so and offers nothing to press for it.
    const bool packaged = offer->systemPackage.has_value();
    // One arg() call fills all the places together, so a "%5" inside an inserted value is not
    // taken for a placeholder.
    m_text->setText(
        QStringLiteral("<span style=\"color:%1\">Nová verze <span style=\"color:%2;"
                       " font-family:'%3'\">v%4</span> je k dispozici%5</span>")
            .arg(t.text.name(), t.accentInk.name(), mono.family(), version,
                 packaged ? QStringLiteral(" – nainstaluj ji správcem balíčků") : QString()));
    m_apply->setVisible(!packaged);
    m_later->setText(packaged ? QStringLiteral("Skrýt") : QStringLiteral("Později"));
    // Both buttons are locked while the model installs. Each value is set in both directions, so
    // that a failed install gives back the labels, the clicks and the full opacity.
    const bool busy = m_model.busy();
    m_apply->setText(busy ? QStringLiteral("Aktualizuji…")
                          : QStringLiteral("Aktualizovat a restartovat"));
    m_apply->setEnabled(!busy);
    m_later->setEnabled(!busy);
    setOpacity(m_apply, busy ? kApplyBusyOpacity : 1.0);
    setOpacity(m_later, busy ? kLaterBusyOpacity : 1.0);
    const auto error = m_model.error();
    // Visibility follows whether an error is set, not its text: an empty message still shows the
    // prefix.
    m_error->setVisible(error.has_value());
    m_error->setText(error ? QStringLiteral("Aktualizace selhala: ") + *error : QString());
}

void UpdateBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_theme->accent, 1));
    p.setBrush(m_theme->accentDim);
    // A 1 px pen is centred on its path, so the half-pixel inset lets each straight edge fill one
    // whole row or column. At a height of 60 the lower edge runs at 45.5 and covers 45 to 46,
    // which leaves 14 px below.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -14.5);
    p.drawRoundedRect(box, m_theme->radiusSm, m_theme->radiusSm);
}

}  // namespace stintbar::views
