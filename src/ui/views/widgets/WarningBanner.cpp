// The warning banner and its triangle.
#include "ui/views/widgets/WarningBanner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/PaintedBox.h"
#include "ui/views/widgets/WarningMark.h"

namespace stintbar::views {

namespace {
// Builds the banner's whole widget tree in the constructor and afterwards only changes it through
// the setters. The constructor finishes by calling setError, setTheme and setBusy, so the first
// look and later changes take the same path. The button exists only for a banner built with a
// label and an action, and the methods that touch it check for null first.
const QColor kWarningBorder(255, 176, 32, qRound(0.5 * 255));
constexpr int kIconPx = 20;
constexpr double kBusyOpacity = 0.6;

QLabel* wrappingLabel(const QString& name, const QString& text, QFont font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Error messages come from the server and the sign-in: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}
}  // namespace

WarningBanner::WarningBanner(Options options, const Theme& theme, QWidget* parent)
    : QWidget(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("warningBanner"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, options.extraSpacing, 0, 0);
    m_box = new PaintedBox(warningFill(), kWarningBorder, this);
    outer->addWidget(m_box);

    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_icon = new WarningMark(kIconPx, m_box);
    m_icon->setObjectName(QStringLiteral("warningIcon"));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    m_title = wrappingLabel(QStringLiteral("warningTitle"), options.title,
                            bodyFont(11.5, QFont::Bold), m_box);
    m_text = wrappingLabel(QStringLiteral("warningText"), options.text, bodyFont(10), m_box);
    m_error = wrappingLabel(QStringLiteral("warningError"), QString(), bodyFont(10), m_box);
    // The gap above the error is part of the label, as the column's own spacing is 0: when the
    // label hides, the gap goes with it.
    m_error->setContentsMargins(0, 3, 0, 0);
    middle->addWidget(m_title);
    middle->addWidget(m_text);
    middle->addWidget(m_error);
    // Stretch 1 gives the spare width to the texts; the mark and the button keep their own size.
    row->addLayout(middle, 1);

    if (!options.actionLabel.isEmpty() && options.action) {
        m_button = new QPushButton(options.actionLabel, m_box);
        m_button->setObjectName(QStringLiteral("warningAction"));
        m_button->setToolTip(options.actionTooltip);
        m_button->setFont(bodyFont(11, QFont::Bold));
        m_button->setCursor(Qt::PointingHandCursor);
        // The action moves out of the constructor's own copy of the options, so this comes after
        // the test above that it is set.
        connect(m_button, &QPushButton::clicked, this,
                [action = std::move(options.action)] { action(); });
        row->addWidget(m_button, 0, Qt::AlignVCenter);
    }
    // Comes after the widgets are made: setTheme uses the box, the mark and the three labels
    // without a null check.
    setError(options.error);
    setTheme(theme);
    setBusy(options.busy);
}

void WarningBanner::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_box->setRadius(theme.radiusSm);
    m_icon->setColor(theme.accentInk);
    setTextColor(m_title, theme.text);
    setTextColor(m_text, theme.text2);
    setTextColor(m_error, theme.danger);
    if (m_button) {
        // The colours are written into the style sheet as text, so a new theme needs a new sheet.
        m_button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: %1; color: %2;"
                           " padding: 8px 13px; border-radius: %3px; }")
                .arg(css(theme.accent), css(theme.accentFg))
                .arg(theme.radiusSm));
    }
    m_box->update();
}

// No value and an empty string both hide the label.
void WarningBanner::setError(const std::optional<QString>& error) {
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value() && !error->isEmpty());
}

void WarningBanner::setText(const QString& text) {
    m_text->setText(text);
}

// A disabled button sends no clicks, so the action cannot be started again from here while busy.
void WarningBanner::setBusy(bool busy) {
    if (!m_button) return;
    m_button->setEnabled(!busy);
    setOpacity(m_button, busy ? kBusyOpacity : 1.0);
}

void WarningBanner::setActionLabel(const QString& label) {
    if (m_button) m_button->setText(label);
}

}  // namespace stintbar::views
