// The update dialog: shown centred once the check at start finds a newer version.
#include "ui/views/alert/UpdateView.h"

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/Themed.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"
#include "ui/views/widgets/SquareHeader.h"

#include <QRegularExpression>
#include <QUrl>
#include <QPainter>
#include <QShortcut>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace stintbar::views {

namespace {

// Presents an offered update and keeps the window as tall as its content. The model runs the check
// and signals changes; render() then refills the texts, visibility and busy state from it, and
// place() measures and centres the window. An offer from a system package shows a command to copy,
// other offers a button that applies the update. The host is asked to show the window once, at the
// first render with an offer. Later changes of height come in through the event filter, which
// leads back to place().
constexpr double kLaterBusyOpacity = 0.5;
constexpr double kApplyBusyOpacity = 0.7;

}  // namespace

// Builds the HTML piece by piece: the text between addresses is escaped and each address becomes a
// link in the given colour. Markup inside the notes therefore appears as plain characters. Blank
// notes give an empty string, which render() uses to hide the label.
QString releaseNotesHtml(const std::string& notes, const QColor& link, int maxChars) {
    QString text = QString::fromStdString(notes).trimmed();
    // The limit counts characters before escaping, and the ellipsis comes on top: with a limit of
    // 100, the result holds up to 101.
    if (text.size() > maxChars) text = text.left(maxChars).trimmed() + QStringLiteral("…");
    // Addresses stop at blanks and at the characters that close them in prose.
    static const QRegularExpression address(QStringLiteral(R"(https?://[^\s<>"')\]]+)"));
    QString html;
    qsizetype at = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The pattern also takes punctuation that ends a sentence, so the loop below cuts it off
        // again.
        QString url = m.captured();
        while (!url.isEmpty() && QStringLiteral(".,;:!?").contains(url.back())) url.chop(1);
        html += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        // All three values go in with one arg() call. With chained calls, a percent sequence
        // inside an address could be taken for a place marker and replaced.
        html += QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                    .arg(url.toHtmlEscaped(), link.name(), url.toHtmlEscaped());
        // Moves on by the shortened address, not by the match. If a match of 24 characters lost
        // its full stop, the next piece starts at character 23 of it, and the full stop stays in
        // the text.
        at = m.capturedStart() + url.size();
    }
    html += text.mid(at).toHtmlEscaped();
    // Comes last, because escaping after it would turn the line breaks into visible text.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// The name is not escaped, as the label showing the command takes plain text.
QString packageUpdateCommand(const std::string& package) {
    return QStringLiteral("sudo apt update && sudo apt install --only-upgrade ") +
           QString::fromStdString(package);
}

AnywhereWrapLabel::AnywhereWrapLabel(double lineHeight, QWidget* parent)
    : QLabel(parent), m_lineHeight(lineHeight) {
    setTextFormat(Qt::PlainText);
    // Word wrap makes QLabel tell layouts that its height depends on its width, so they ask
    // heightForWidth(). Where the lines break is decided in layoutText().
    setWordWrap(true);
}

// Measures and, given a painter, also draws. Both uses run the same line breaking, so the height
// reported to the layout fits what is painted at that width. Lines may break inside a word, so a
// long path without blanks still wraps.
int AnywhereWrapLabel::layoutText(int width, QPainter* painter) const {
    const QMargins m = contentsMargins();
    // A label narrower than its margins still gets a line width of 1, not zero or less.
    const int inner = std::max(1, width - m.left() - m.right());
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    // The factor scales the font's height: 14 px at 1.45 gives 20.3 px a line. Three lines make
    // 60.9 px, which is rounded up to 61 before the margins are added.
    const double lineHeight = QFontMetricsF(font()).height() * m_lineHeight;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(inner);
        // The extra leading is shared above and below the line, as line-height does.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout.endLayout();
    if (painter) {
        painter->setPen(palette().color(QPalette::WindowText));
        layout.draw(painter, QPointF(m.left(), m.top()));
    }
    return static_cast<int>(std::ceil(y)) + m.top() + m.bottom();
}

int AnywhereWrapLabel::heightForWidth(int width) const {
    return layoutText(width, nullptr);
}

// The height belongs to the width the label has now, so the hint changes once a layout has resized
// it.
QSize AnywhereWrapLabel::sizeHint() const {
    const int width = std::max(1, this->width());
    return {width, heightForWidth(width)};
}

// A minimum width of 1 keeps a long error from widening the dialog; it grows in height instead.
QSize AnywhereWrapLabel::minimumSizeHint() const {
    return {1, heightForWidth(std::max(1, width()))};
}

void AnywhereWrapLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    layoutText(width(), &p);
}

UpdateView::UpdateView(ViewContext context, QWidget* parent)
    : UpdateView(context, UpdateOfferModel::checkWith(context.host, context.auth), parent) {}

UpdateView::UpdateView(ViewContext context, UpdateOfferModel::Check check, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("updateView"));
    applyBaseStyle(this, *m_theme);
    m_frame = new DialogFrame(
        DialogFrame::Mode::Window, kWidth, [this] { postpone(); }, *m_theme, this);
    // The layout sets no size limits on this widget; the size comes from sizeHint() and place().
    layout::Column{layout::aligned(m_frame, Qt::AlignLeft | Qt::AlignTop)}
        .margins(0)
        .on(this)
        ->setSizeConstraint(QLayout::SetNoConstraint);

    m_header = new SquareHeader(QStringLiteral("updateHeader"), QStringLiteral("updateTitle"),
                                QStringLiteral("Nová verze k dispozici"), m_frame->box());
    // Outside the host, or without a window of its own, a press on the header does nothing.
    m_header->setOnPress([host = &context.host] {
        if (bridge::WindowHandle* window = host->insideHost() ? host->ownWindow() : nullptr)
            window->startDragging();
    });
    m_title = m_header->title();

    auto* body = new QWidget(m_frame->box());
    m_text = new QLabel(body);
    m_text->setObjectName(QStringLiteral("updateText"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setFont(bodyFont(12.5));
    // The package manager's command, to be copied into a terminal.
    m_command = new QLabel(body);
    m_command->setObjectName(QStringLiteral("updateCommand"));
    m_command->setTextFormat(Qt::PlainText);
    m_command->setWordWrap(true);
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_command->setFont(monoFont(11));
    m_command->hide();
    m_notes = new QLabel(body);
    m_notes->setObjectName(QStringLiteral("updateNotes"));
    m_notes->setTextFormat(Qt::RichText);
    m_notes->setWordWrap(true);
    m_notes->setFont(bodyFont(11.5));
    m_notes->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_notes->hide();
    // Only http and https addresses are links; they open in the system's browser.
    connect(m_notes, &QLabel::linkActivated, this, [this](const QString& url) {
        const QUrl target(url);
        if (target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http"))
            bridge::commands::openExternal(m_context.host, url.toStdString());
    });
    m_error = new AnywhereWrapLabel(1.45, body);
    m_error->setObjectName(QStringLiteral("updateError"));
    m_error->setFont(monoFont(11));
    m_error->hide();
    layout::Column{m_text, m_command, m_notes, m_error}.margins(16).spacing(10).on(body);

    auto* buttons = new QWidget(m_frame->box());
    m_later = new QPushButton(QStringLiteral("Odložit"), buttons);
    m_later->setObjectName(QStringLiteral("updateLater"));
    m_apply = new QPushButton(buttons);
    m_apply->setObjectName(QStringLiteral("updateApply"));
    for (QPushButton* b : {m_later, m_apply}) {
        b->setFont(bodyFont(12, QFont::DemiBold));
        b->setCursor(Qt::PointingHandCursor);
    }
    layout::Row{layout::stretch(), m_later, m_apply}.margins(16, 0, 16, 16).spacing(8).on(buttons);

    for (QWidget* part : {static_cast<QWidget*>(m_header), body, buttons})
        m_frame->content()->addWidget(part);

    connect(m_later, &QPushButton::clicked, this, [this] { postpone(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { m_model->apply(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!m_model->busy()) postpone();
    });

    // The pointer has to change first, since restyle() and the render() inside it read the colours
    // through it.
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        retheme(this, *m_theme);
        restyle();
    }));
    // There is no model yet, so the render() at the end of restyle() returns at once and only the
    // colours are set.
    restyle();

    // Content that changes size later (a wrapped line, the error) places the window again.
    m_frame->box()->installEventFilter(this);

    // One check when the view starts; this window never checks again until the next start.
    m_model = std::make_unique<UpdateOfferModel>(context.host, std::move(check), std::nullopt);
    // The direct render() after this covers whatever state the model already has, for which no
    // signal would arrive here.
    connect(m_model.get(), &UpdateOfferModel::changed, this, &UpdateView::render);
    render();
}

UpdateView::~UpdateView() = default;

bool UpdateView::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed before the model is made, hence the test for null. Without an offer
    // there is nothing to place.
    if (event->type() == QEvent::LayoutRequest && m_model && m_model->update()) {
        // The filter sees the request before the box has handled it, so measuring waits for the
        // next turn of the event loop. The offer is tested again because it may be gone by then,
        // and with `this` as context the call is dropped if the view is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (m_model->update()) place();
        });
    }
    return QWidget::eventFilter(watched, event);
}

QSize UpdateView::sizeHint() const {
    // Without an offer the view asks for a single pixel, as an empty size would not count as
    // valid.
    if (!m_model || !m_model->update()) return {1, 1};
    QLayout* column = m_frame->layout();
    // The width is fixed and the labels wrap, so the height has to be asked for at exactly that
    // width.
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(kWidth)
                                                   : column->totalSizeHint().height();
    return {kWidth, height};
}

void UpdateView::restyle() {
    const Theme& t = *m_theme;
    m_header->setColors(t.border, t.accent);
    setTextColor(m_error, t.danger);
    setTextColor(m_notes, t.text2);
    setTextColor(m_command, t.text);
    m_later->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                       " padding: 8px 14px; border-radius: %4px; }")
            .arg(css(t.border2), css(t.surface2), css(t.text2))
            .arg(t.radiusSm));
    m_apply->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; color: %2;"
                                          " padding: 8px 16px; border-radius: %3px; }")
                               .arg(css(t.accent), css(t.accentFg))
                               .arg(t.radiusSm));
    // The version's and the links' colours are written into the HTML, so the texts have to be
    // built again after a theme change.
    render();
}

void UpdateView::render() {
    if (!m_model) return;
    const auto& offer = m_model->update();
    m_frame->setVisible(offer.has_value());
    if (!offer) {
        updateGeometry();
        return;
    }
    const Theme& t = *m_theme;
    // Escaped because it goes into rich text.
    const QString version = QString::fromStdString(offer->version).toHtmlEscaped();
    const QString versionHtml =
        QStringLiteral("<span style=\"font-family:'%1'; font-weight:700; color:%2\">v%3</span>")
            .arg(monoFont(12.5).family(), t.accentInk.name(), version);
    const bool packaged = offer->systemPackage.has_value();
    if (packaged) {
        m_text->setText(
            QStringLiteral("<p style=\"margin:0; line-height:155%\">Je dostupná verze %1. "
                           "Stintbar nainstaloval správce balíčků systému (balíček %2), a proto "
                           "se sám neaktualizuje. Novou verzi nainstaluj správcem balíčků, "
                           "například v aplikaci Software nebo příkazem:</p>")
                .arg(versionHtml, QString::fromStdString(*offer->systemPackage).toHtmlEscaped()));
        m_command->setText(packageUpdateCommand(*offer->systemPackage));
    } else {
        m_text->setText(QStringLiteral("<p style=\"margin:0; line-height:155%\">Je dostupná "
                                       "verze %1. Chceš ji nainstalovat a restartovat "
                                       "aplikaci?</p>")
                            .arg(versionHtml));
    }
    m_command->setVisible(packaged);
    const QString notes = releaseNotesHtml(offer->notes, t.accentInk);
    m_notes->setText(notes.isEmpty() ? QString()
                                     : QStringLiteral("<b>Co je nového:</b><br>") + notes);
    m_notes->setVisible(!notes.isEmpty());
    m_apply->setVisible(!packaged);
    m_later->setText(packaged ? QStringLiteral("Zavřít") : QStringLiteral("Odložit"));
    // While the update runs, both buttons are disabled and faded; postpone() refuses on its own as
    // well, for the other ways of closing.
    const bool busy = m_model->busy();
    m_apply->setText(busy ? QStringLiteral("Aktualizuji…") : QStringLiteral("Aktualizovat"));
    m_apply->setEnabled(!busy);
    m_later->setEnabled(!busy);
    setOpacity(m_apply, busy ? kApplyBusyOpacity : 1.0);
    setOpacity(m_later, busy ? kLaterBusyOpacity : 1.0);
    const auto error = m_model->error();
    m_error->setText(error ? QStringLiteral("Aktualizace selhala: ") + *error : QString());
    m_error->setVisible(error.has_value());
    updateGeometry();
    place();
    // Comes after place(), so that the size and position are requested before the window is shown.
    // The flag is set ahead of the call, and it is not reset: later renders only update the
    // content.
    if (!m_shown) {
        // Shown once, when the check at start found the update.
        m_shown = true;
        bridge::commands::showUpdate(m_context.host);
    }
}

void UpdateView::place() {
    // Measured with the style sheets applied: an unpolished button is smaller than it shows.
    ensurePolished();
    const QSize size = sizeHint();
    m_frame->setFixedHeight(size.height());
    // Stops the circle in which a new height causes a layout request, which leads back here
    // through the event filter. It also means that a window the user has dragged is centred again
    // only when its size changes.
    if (size == m_placedSize) return;
    m_placedSize = size;
    placement::placeCentered(m_context.host, m_context.settings.currentSettings(), QSizeF(size));
}

void UpdateView::postpone() {
    // The frame's callback, the later button and Escape all end here, so this test keeps the
    // dialog open while an update runs.
    if (m_model->busy()) return;
    bridge::commands::hideUpdate(m_context.host);
    m_model->dismiss();
}

}  // namespace stintbar::views
