// The settings card: its header, the sections in one scrolled column, closing by hiding, and
// its size and place.
#include "ui/views/settings/SettingsView.h"

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/Themed.h"
#include "ui/views/settings/BehaviourSection.h"
#include "ui/views/settings/DisplaySection.h"
#include "ui/views/settings/FieldsSection.h"
#include "ui/views/settings/LookSection.h"
#include "ui/views/settings/SettingRows.h"
#include "ui/views/settings/SettingsHeader.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/KeyringNotice.h"

#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace stintbar::views {

// Builds the settings card once, keeps it while hidden and redraws it from the current settings.
// Changes of settings, theme, displays, idle report and tray all end in render(), which passes the
// settings to every section and then calls place(). place() measures the body, fixes the heights
// and has the window placed again only when the size changed. The order of construction matters:
// the rows helper must exist before the sections that use it, and every section before the first
// restyle(), which renders them all.
SettingsView::SettingsView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("settingsView"));
    applyBaseStyle(this, *m_theme);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new DialogFrame(
        DialogFrame::Mode::Window, kCardWidth, [this] { close(); }, *m_theme, this);
    outer->addWidget(m_frame, 0, Qt::AlignHCenter | Qt::AlignTop);

    m_header = new SettingsHeader(
        context.host, [this] { close(); }, *m_theme, m_frame->box());
    m_frame->content()->addWidget(m_header);

    m_scroll = new QScrollArea(m_frame->box());
    followFocus(m_scroll);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The body takes the viewport's width, so wrapped explanations break to fit instead of running
    // out of sight where no horizontal bar is shown.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("settingsBody"));
    m_body->setAutoFillBackground(false);
    m_rows = std::make_unique<SettingRows>(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(20);
    // Whether the sign-in is remembered depends on the system's secret store: asked once here.
    column->addWidget(new KeyringNotice(context.auth, false, 0, *m_theme, m_body));
    if (context.auth && context.host.insideHost()) context.auth->probeSecretStore();
    m_display = new DisplaySection(
        context, *m_rows, *m_theme,
        [this] {
            // Rows made after the rest join the keyboard's walk in their place.
            if (!m_fields.empty()) orderTabs();
            render();
        },
        [this] {
            render();
            m_context.settings.requestOverlayReapply();
        },
        m_body);
    column->addWidget(m_display);
    m_behaviour = new BehaviourSection(
        context, *m_rows, *m_theme, [this] { render(); }, m_body);
    column->addWidget(m_behaviour);
    m_look = new LookSection(context, *m_rows, *m_theme, m_body);
    column->addWidget(m_look);
    // These sections are made after the others, so the display section's callback can take a
    // non-empty m_fields as the sign that orderTabs() has the sections it walks.
    for (const settings::Setting* setting : settings::settingsIn(settings::Section::Fields)) {
        m_fields.push_back(new FieldsSection(*setting, context, *m_rows, *m_theme, m_body));
        column->addWidget(m_fields.back());
    }
    // The body had no parent until now: the scroll area takes it over, and its layout has to be
    // set before this call.
    m_scroll->setWidget(m_body);
    m_frame->content()->addWidget(m_scroll);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    if (bridge::WindowHandle* window =
            context.host.insideHost() ? context.host.ownWindow() : nullptr) {
        // The system's close request is refused and becomes hiding: the window lives on.
        m_subscriptions.push_back(window->onCloseRequested([this] {
            close();
            return false;
        }));
    }

    m_subscriptions.push_back(
        context.settings.subscribeSettings([this](const settings::AppSettings&) { render(); }));
    // m_theme changes first, because restyle() and place() read it, the latter for the border's
    // width.
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        retheme(this, *m_theme);
        restyle();
    }));
    for (auto* listen : {&bridge::events::onOverlayReapply, &bridge::events::onDisplaysChanged}) {
        m_subscriptions.push_back(listen(context.host, [this](const Payload&) {
            m_display->loadDisplays();
            render();
        }));
    }

    if (bridge::IdleReportFacility* idleReport =
            context.host.insideHost() ? context.host.idleReport() : nullptr)
        m_subscriptions.push_back(idleReport->onChange([this] { render(); }));
    if (bridge::TrayFacility* tray = context.host.insideHost() ? context.host.tray() : nullptr)
        m_subscriptions.push_back(tray->onChange([this] { render(); }));

    // Content that changes size later places the window again.
    m_body->installEventFilter(this);
    // Displays are loaded before orderTabs() so that the display rows made by then are in the
    // chain.
    m_display->loadDisplays();
    m_behaviour->readAutostart();
    restyle();
    orderTabs();
}

// Defined here, where SettingRows is a complete type, as the unique_ptr to it needs.
SettingsView::~SettingsView() = default;

void SettingsView::orderTabs() {
    // The keyboard walks the card from top to bottom, also through display rows that were made
    // after the rest.
    std::vector<QWidget*> chain = {m_header->closeButton()};
    m_display->appendTabOrder(chain);
    m_behaviour->appendTabOrder(chain);
    m_look->appendTabOrder(chain);
    for (FieldsSection* fields : m_fields) fields->appendTabOrder(chain);
    // Each step links two neighbours: a chain of a, b, c gives a to b, then b to c. A chain of one
    // sets nothing.
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

QSize SettingsView::sizeHint() const {
    return {kCardWidth, m_frame->sizeHint().height()};
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What may have changed while the window was hidden: displays and the autostart entry.
    m_display->loadDisplays();
    m_behaviour->readAutostart();
    render();
}

void SettingsView::restyle() {
    const Theme& t = *m_theme;
    m_rows->setTheme(t);
    m_behaviour->setTheme(t);
    m_display->setTheme(t);
    m_look->setTheme(t);
    styleScrollBars(m_scroll, t);
    // Rendering follows because a theme can change the heights of the header and the body, which
    // place() has to measure.
    render();
}

void SettingsView::render() {
    const auto& s = m_context.settings.currentSettings();
    m_display->render(s);
    m_behaviour->render(s);
    m_look->render(s);
    for (FieldsSection* fields : m_fields) fields->render(s);
    // Comes last, as the sections may have grown or shrunk.
    place();
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    // Placing waits for the next turn of the event loop, when the layout has settled; with this as
    // its context, the call is dropped if the view is gone by then.
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this] { place(); });
    return QWidget::eventFilter(watched, event);
}

// Asks the host to hide the window, so the view keeps its state and showEvent has to refresh it.
// It shadows QWidget::close(), which is not virtual: only calls made through SettingsView land
// here.
void SettingsView::close() {
    bridge::commands::hideSettings(m_context.host);
}

void SettingsView::place() {
    // Measured with the style sheets applied: an unpolished button is smaller than it shows.
    ensurePolished();
    // The body scrolls beyond 600 px; the card is as tall as its header and body.
    QLayout* column = m_body->layout();
    // Wrapped text makes the height depend on the width, so it is asked for at the width inside
    // the borders: 460 less two borders, which is 458 when they are 1 px.
    const int bodyWidth = kCardWidth - 2 * m_theme->bw;
    const int natural = column->hasHeightForWidth() ? column->totalHeightForWidth(bodyWidth)
                                                    : column->totalSizeHint().height();
    const int bodyHeight = std::min(kBodyMaxHeight, natural);
    m_scroll->setFixedHeight(bodyHeight);
    // With a header of 40, a natural body height of 720 held to 600 and 1 px borders, the card is
    // 40 + 600 + 2 = 642 high.
    const QSize size(kCardWidth, m_header->height() + bodyHeight + 2 * m_theme->bw);
    m_frame->setFixedHeight(size.height());
    // Fixing the heights can bring another layout request and so another place(); an unchanged
    // size ends that round and leaves the window where it is.
    if (size == m_placedSize) return;
    m_placedSize = size;
    updateGeometry();
    placement::placeCentered(m_context.host, m_context.settings.currentSettings(), QSizeF(size));
}

}  // namespace stintbar::views
