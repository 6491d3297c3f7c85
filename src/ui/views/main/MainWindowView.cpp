// The main window's view.
#include "ui/views/main/MainWindowView.h"

#include <QBoxLayout>
#include <QPropertyAnimation>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTimer>

#include "BuildConfig.h"
#include "ui/bridge/Messages.h"
#include "ui/core/Selectors.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/Themed.h"
#include "ui/views/dialogs/DayCalendar.h"
#include "ui/views/dialogs/FinishDialog.h"
#include "ui/views/dialogs/SendDialog.h"
#include "ui/views/dialogs/SplitBar.h"
#include "ui/views/dialogs/WorklogSender.h"
#include "ui/views/main/HistoryList.h"
#include "ui/views/main/MainHeader.h"
#include "ui/views/main/MainIcons.h"
#include "ui/views/main/MainMenuActions.h"
#include "ui/views/main/MainParts.h"
#include "ui/views/main/PauseBanner.h"
#include "ui/views/main/RemoveMenu.h"
#include "ui/views/main/RequestRow.h"
#include "ui/views/main/RequestSections.h"
#include "ui/views/main/SummaryRow.h"
#include "ui/views/review/AwayBanner.h"
#include "ui/views/review/DayAmountsEditor.h"
#include "ui/views/review/IdleBanner.h"
#include "ui/views/widgets/SaveTroubleBanner.h"
#include "ui/views/widgets/SectionHead.h"
#include "ui/views/widgets/TrackingControls.h"
#include "ui/views/widgets/TrackingStatus.h"
#include "ui/views/widgets/UpdateBanner.h"
#include "ui/views/widgets/FixedTextLabel.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

namespace {

// QColor takes alpha as a whole number up to 255, so an opacity of 16 % becomes 41 (0.16 * 255 =
// 40.8, rounded).
const QColor kPausedChip(255, 93, 93, qRound(0.16 * 255));

// A part of the body with its own space below it, shown and hidden together with that space.
QWidget* spaced(QWidget* parent, int below, QBoxLayout** inner = nullptr) {
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    // The gap is a margin inside the block, so hiding the block removes both. Spacing added to the
    // column itself would stay behind as an empty strip.
    layout->setContentsMargins(0, 0, 0, below);
    layout->setSpacing(0);
    if (inner) *inner = layout;
    return block;
}

}  // namespace

// The order matters. The looks exist before the first child is made, and the header before the
// toast and the menu, which hang from its right group. The first applyTheme() also renders, so the
// toast, the scroll area, the request sections and the archive must all be there by then.
MainWindowView::MainWindowView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("mainView"));
    m_looks = new MainLooks(this, *m_theme);
    // An empty version leaves m_version unset rather than set to an empty text, so windowTitle()
    // adds no trailing space for it.
    if (const QString version = QString::fromLatin1(build::kVersion); !version.isEmpty())
        m_version = version;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_header = new HeaderBar(*m_theme, this);
    m_header->setVersion(m_version);
    // ownWindow() can be null, and then dragging or double-clicking the header does nothing.
    m_header->onDrag = [this] {
        if (bridge::WindowHandle* w = m_context.host.ownWindow()) w->startDragging();
    };
    m_header->onDoubleClick = [this] {
        if (bridge::WindowHandle* w = m_context.host.ownWindow()) w->toggleMaximize();
    };
    connect(m_header->menuButton(), &QPushButton::clicked, this, [this] { setMenuOpen(!m_menu); });
    connect(m_header->hideButton(), &QPushButton::clicked, this, [this] {
        // Only hidden: the program, and this view, keep running.
        if (bridge::WindowHandle* w = m_context.host.ownWindow())
            w->hide();
        else
            window()->hide();
    });
    root->addWidget(m_header);
    buildBody();
    root->addWidget(m_scroll, 1);

    m_toast = new Toast(m_header->rightGroup(), *m_theme, this);
    // The last callback can run while no menu is open, so it checks m_menu first. A menu opened
    // later reads schemeNeeded() itself in setMenuOpen().
    m_menuActions = std::make_unique<MainMenuActions>(
        m_context, m_toast, [this] { refreshNames(); },
        [this] {
            if (m_menu) m_menu->setSchemeItem(m_menuActions->schemeNeeded());
        });
    m_menuActions->checkScheme();

    // The grip belongs to no layout. resizeEvent() finds it by this object name and keeps it in
    // the bottom right corner.
    auto* grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("sizeGrip"));
    grip->resize(14, 14);

    // This is also the first render. The build stage is still BeforeShow, so the row budget is 0:
    // the counts, the total and the chip are filled in, and a catch-up is posted for the rows.
    applyTheme(context.settings.appliedTheme());

    // The subscriptions start only after the first render, when the parts that render() and
    // applyTheme() touch exist. The vector is declared after m_requests and m_menuActions, so it
    // is destroyed before them.
    m_subscriptions.push_back(
        context.store.subscribeState([this](const core::TrackerState&) { render(); }));
    m_subscriptions.push_back(
        context.settings.subscribeSettings([this](const settings::AppSettings&) { render(); }));
    m_subscriptions.push_back(
        context.settings.subscribeTheme([this](const std::string& name) { applyTheme(name); }));

    bridge::HostBridge& host = context.host;
    if (host.insideHost()) {
        // The stored geometry is put back before tracking begins, so tracking starts from the
        // restored place.
        placement::restoreMainGeometry(host);
        m_subscriptions.push_back(placement::trackMainGeometry(host));
        m_subscriptions.push_back(bridge::events::onResetPositions(
            host, [&host](const Payload&) { placement::resetMainWindow(host); }));
    }
    // Sets the title without a name at once; startSignIn() sets it again when the sign-in has
    // ended.
    updateTitle();
    startSignIn();
}

// Defined here and not in the header because the unique_ptr members need the full types of
// MainMenuActions and RequestSections, which the header only declares.
MainWindowView::~MainWindowView() = default;

QString MainWindowView::userName(const std::optional<server::SessionUser>& user) {
    if (!user) return {};
    // A missing part counts as empty, and trimming removes the space left over: a first name alone
    // gives "Ann " and then "Ann". With both missing, only the space remains, which trims to
    // nothing, and the next choice is tried.
    const QString full = (QString::fromStdString(user->firstName.value_or("")) + QLatin1Char(' ') +
                          QString::fromStdString(user->lastName.value_or("")))
                             .trimmed();
    if (!full.isEmpty()) return full;
    if (user->shortName && !user->shortName->empty())
        return QString::fromStdString(*user->shortName);
    // The result is empty when the e-mail is missing too; windowTitle() then leaves out the dash.
    return QString::fromStdString(user->email.value_or(""));
}

QString MainWindowView::windowTitle(const std::optional<QString>& version, const QString& user) {
    QString title = QStringLiteral("Stintbar");
    if (version) title += QLatin1Char(' ') + *version;
    if (!user.isEmpty()) title += QStringLiteral(" — ") + user;
    return title;
}

// Builds the scrolled column from top to bottom. Request rows are not made here: the sections get
// empty layouts, and render() has them filled as far as the row budget allows.
void MainWindowView::buildBody() {
    m_scroll = new QScrollArea(this);
    followFocus(m_scroll);
    m_scroll->setObjectName(QStringLiteral("mainBody"));
    // The body follows the viewport's width and grows in height as needed. With the horizontal bar
    // switched off, content wider than the viewport could not be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the body fills its background, so the rounded surface drawn by
    // paintEvent() shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("mainBodyContent"));
    m_body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 16, 16, 16);
    // The column adds no space of its own. Each part brings the gap below it, so a hidden part
    // does not leave a double gap.
    column->setSpacing(0);
    Theme const& theme = *m_theme;
    store::Store& store = m_context.store;

    // Tracked time that cannot be saved comes first, above everything else.
    auto* saveTrouble = new SaveTroubleBanner(store, theme, 0, 14, m_body);
    column->addWidget(saveTrouble);

    // 1. The update banner joins here once the first check has run.
    m_updateSlot = new QVBoxLayout;
    m_updateSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_updateSlot);

    // 2. Summary.
    auto* left = new QWidget(m_body);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(3);
    auto* label = new QLabel(QStringLiteral("Nezalogovaný čas"), left);
    label->setObjectName(QStringLiteral("summaryLabel"));
    styleSectionLabel(label, theme);
    leftColumn->addWidget(label);
    auto* totalLine = new QHBoxLayout;
    totalLine->setSpacing(12);
    QFont totalFont = monoFont(42, QFont::DemiBold);
    // Absolute spacing is in pixels: -0.03 * 42 draws the digits 1.26 px closer together. A change
    // of the font size needs the same change here.
    totalFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.03 * 42);
    // A new second repaints the total; only a new digit lays the line out again.
    m_total = new FixedTextLabel(QStringLiteral("unloggedTotal"), totalFont, left,
                                 FixedTextLabel::Fit::SizeHint);
    m_chip = makeLabel(QStringLiteral("statusChip"), {}, bodyFont(11, QFont::DemiBold), left);
    totalLine->addWidget(m_total, 0, Qt::AlignBaseline);
    totalLine->addWidget(m_chip, 0, Qt::AlignVCenter);
    totalLine->addStretch(1);
    leftColumn->addLayout(totalLine);

    auto* right = new QWidget(m_body);
    auto* buttons = new QHBoxLayout(right);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(7);
    auto* add = makeButton(QStringLiteral("addButton"), QStringLiteral("+ Přidat požadavek"),
                           bodyFont(12, QFont::DemiBold), {}, right);
    add->setAccessibleName(QStringLiteral("Přidat požadavek"));
    connect(add, &QPushButton::clicked, this, [this] { bridge::events::openAdd(m_context.host); });
    auto* pause = new PauseButton(store, theme, right);
    auto* send = makeButton(QStringLiteral("sendButton"), QStringLiteral("Odeslat čas"),
                            bodyFont(12, QFont::DemiBold), {}, right);
    connect(send, &QPushButton::clicked, this, [this] { openSend(); });
    buttons->addWidget(add);
    buttons->addWidget(pause);
    buttons->addWidget(send);
    QBoxLayout* summaryInner = nullptr;
    QWidget* summaryBlock = spaced(m_body, 16, &summaryInner);
    summaryInner->addWidget(new SummaryRow(left, right, summaryBlock));
    column->addWidget(summaryBlock);

    // 3. Pause banner.
    QBoxLayout* pauseInner = nullptr;
    m_pauseSection = spaced(m_body, 14, &pauseInner);
    m_pauseBanner = new PauseBanner(store, m_context.host.clock(), theme, m_pauseSection);
    pauseInner->addWidget(m_pauseBanner);
    column->addWidget(m_pauseSection);

    // 4. and 5. The idle and away banners and the split bar take their places here.
    m_presenceSlot = new QVBoxLayout;
    m_presenceSlot->setContentsMargins(0, 0, 0, 0);
    m_presenceSlot->setSpacing(0);
    // Each shows itself while its total is above 0, idle first; their day editors cover the
    // window above every other overlay.
    m_presenceSlot->addWidget(new IdleBanner(m_context, theme, m_body));
    m_presenceSlot->addWidget(new AwayBanner(m_context, theme, m_body));
    column->addLayout(m_presenceSlot);
    m_splitBarSlot = new QVBoxLayout;
    m_splitBarSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_splitBarSlot);
    auto* splitBar = new SplitBar(theme, m_body);
    splitBar->setObjectName(QStringLiteral("splitBar"));
    splitBar->bindToStore(store);
    m_splitBarSlot->addWidget(splitBar);

    // 6. and 7. Active requests.
    auto* activeHead = new SectionHead(QStringLiteral("Aktivní · sbírá čas"), theme, m_body);
    activeHead->setObjectName(QStringLiteral("activeHead"));
    // Made without an icon. applyTheme() looks the button up by this object name and draws the
    // icon in the theme's text colour, so the two names must stay equal.
    auto* refresh = makeButton(QStringLiteral("refreshButton"), {}, bodyFont(12),
                               kRefreshNamesTooltip, activeHead);
    refresh->setFixedSize(24, 24);
    refresh->setIconSize(QSize(13, 13));
    refresh->setAccessibleName(QStringLiteral("Aktualizovat názvy z Kartexu"));
    connect(refresh, &QPushButton::clicked, this, [this] { refreshNames(); });
    activeHead->addTrailing(refresh);
    column->addWidget(activeHead);
    column->addSpacing(9);
    RequestSections::Parts parts;
    parts.body = m_body;
    parts.active = new QVBoxLayout;
    parts.active->setContentsMargins(0, 0, 0, 0);
    parts.active->setSpacing(5);
    column->addLayout(parts.active);
    parts.noActive = makeLabel(QStringLiteral("noActive"),
                               QStringLiteral("Žádné aktivní požadavky."), bodyFont(11), m_body);
    column->addWidget(parts.noActive);
    column->addSpacing(18);

    // 8. Paused requests.
    QBoxLayout* pausedInner = nullptr;
    parts.pausedHead = spaced(m_body, 9, &pausedInner);
    auto* pausedTitle = new SectionHead(
        QStringLiteral("Pozastavené · čas se neloguje, lze odeslat"), theme, parts.pausedHead);
    pausedTitle->setObjectName(QStringLiteral("pausedHead"));
    pausedInner->addWidget(pausedTitle);
    column->addWidget(parts.pausedHead);
    parts.paused = new QVBoxLayout;
    parts.paused->setContentsMargins(0, 0, 0, 0);
    parts.paused->setSpacing(5);
    column->addLayout(parts.paused);
    // A widget instead of column spacing, because a widget can be hidden together with the paused
    // section.
    parts.pausedGap = new QWidget(m_body);
    parts.pausedGap->setFixedHeight(18);
    column->addWidget(parts.pausedGap);
    m_requests = std::make_unique<RequestSections>(
        parts,
        [this](const core::RequestRow& row) {
            // The handlers go back through the view, so that one place decides which editor,
            // dialog or menu is open. The remove handler passes a tno and a point in screen
            // coordinates, the others a request id.
            RequestRow::Handlers handlers;
            handlers.toggleEditor = [this](const std::string& id) { toggleEditor(id); };
            handlers.openCalendar = [this](const std::string& id) { openCalendar(id); };
            handlers.openFinish = [this](const std::string& id) { openFinish(id); };
            handlers.openRemove = [this](const std::string& tno, QPoint at) {
                openRemoveMenu(tno, RemoveMenu::Target::Request, at);
            };
            // Reads m_theme when the row is made, not the theme the body was built with, so rows
            // created after a theme change start in the current one.
            return new RequestRow(m_context.host, m_context.store, row, std::move(handlers),
                                  *m_theme, m_body);
        },
        [this](const std::string& id) {
            // Without this, the next toggleEditor() for the same id would take its editor for open
            // and close it instead of opening it.
            if (m_editing == id) m_editing.reset();
        });

    // 9. Archive.
    auto* archiveHead = new SectionHead(QStringLiteral("Archiv požadavků"), theme, m_body);
    archiveHead->setObjectName(QStringLiteral("archiveHead"));
    column->addWidget(archiveHead);
    column->addSpacing(11);
    m_history = new HistoryList(
        m_context.host, store,
        [this](const std::string& tno, QPoint at) {
            openRemoveMenu(tno, RemoveMenu::Target::ArchiveEntry, at);
        },
        theme, m_body);
    column->addWidget(m_history);
    // Takes the height left over when the content is shorter than the viewport, so the sections
    // stay together at the top.
    column->addStretch(1);
    // Set last, when the body has its layout. From here on the scroll area owns the body, which
    // was created without a parent.
    m_scroll->setWidget(m_body);
}

// Runs on state, settings and theme changes, at the first show and on each catch-up turn. The
// header, total, chip and pause banner are refreshed each time, the rows within the budget, and
// the archive only once the build is Done.
void MainWindowView::render() {
    const core::TrackerState& state = m_context.store.currentState();
    const TrackingStatus status = trackingStatus(state, *m_theme);
    const auto& fields = m_context.settings.currentSettings().appFields;
    const core::RequestRows rows = core::requestRows(
        state,
        [&fields](const core::TrackedRequest& r) { return settings::displayFields(r, fields); });

    m_header->setCounts(rows.active, rows.paused);
    m_total->setFixedText(QString::fromStdString(rows.totalText));
    setTextIfChanged(m_chip, status.label);
    const QString look =
        QStringLiteral(
            "#statusChip { background: %1; color: %2; padding: 3px 9px;"
            " border-radius: %3px; }")
            .arg(css(status.paused ? kPausedChip : m_theme->accentDim), css(status.color))
            .arg(m_theme->radiusSm);
    // Setting a style sheet makes Qt work the label's style out again, so it happens only when the
    // text differs from the last one set, not on each new second of the total.
    if (look != m_chipLook) {
        m_chipLook = look;
        m_chip->setStyleSheet(look);
    }

    m_pauseSection->setVisible(status.paused);
    if (status.paused) m_pauseBanner->render(state);

    // The answer tells whether the rows are complete. With 10 rows left in Batches, one turn makes
    // 6 and the next the other 4; that second call then reaches Done and renders the archive at
    // once.
    const bool allRows = m_requests->render(rows, rowBudget(rows));
    if (m_build != Build::Done && allRows) {
        // The archive comes below the rows: after them, and at the first paint only when the
        // rows leave room for it on the screen.
        if (m_build == Build::Batches || (m_build == Build::FirstPaint && !m_rowsFillScreen))
            m_build = Build::Done;
    }
    // In FirstPaint nothing is posted here: showEvent() moves the stage on after its render, and
    // paintEvent() posts the catch-up once the window has been painted.
    if (m_build == Build::Done)
        m_history->render(state.history, fields, m_context.host.clock().today());
    else if (m_build != Build::FirstPaint)
        postCatchUp();
}

// A budget of 0 makes no rows, while an empty optional lifts the limit. Only FirstPaint measures
// the window; the other stages have a fixed answer.
std::optional<std::size_t> MainWindowView::rowBudget(const core::RequestRows& model) {
    switch (m_build) {
        case Build::BeforeShow:
            return 0;
        case Build::Batches:
            return kRowsPerTurn;
        case Build::Done:
            return std::nullopt;
        case Build::FirstPaint:
            break;
    }
    // Where the rows begin with none of them built yet, and how many fit from there down to the
    // window's bottom, each at its least height (so that rather one too many is built than one
    // too few), the active ones first as they show. The window lays itself out first: a view
    // made while its window is being shown has no size of its own before that.
    if (QWidget* parent = parentWidget(); parent && parent->layout()) parent->layout()->activate();
    // The layouts are activated from the outside in, because the size each one gives is what the
    // next one divides.
    layout()->activate();
    m_body->layout()->activate();
    // Also sets m_rowsFillScreen, which render() reads right afterwards to decide whether the
    // archive joins the first paint.
    return m_requests->fitting(model, m_scroll->viewport()->height(), &m_rowsFillScreen);
}

// The flag merges requests: several renders within one turn lead to a single catch-up.
void MainWindowView::postCatchUp() {
    if (m_catchUpPosted) return;
    m_catchUpPosted = true;
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the render below, which must be able to post the next turn while rows are
        // still to be made.
        m_catchUpPosted = false;
        // Shown, the window's first paint comes first; it posts the catch-up again.
        if (m_build == Build::Done || (isVisible() && !m_painted)) return;
        // Also a window built but not shown yet catches up: a few rows a turn.
        m_build = Build::Batches;
        render();
    });
}

// Only a view still in BeforeShow gets the measured first paint. One that caught up while hidden
// is already in Batches or Done and goes on from there.
void MainWindowView::showEvent(QShowEvent* event) {
    if (m_build == Build::BeforeShow) {
        // Shown for the first time, with its size: the first paint gets what it shows.
        m_build = Build::FirstPaint;
        render();
        // If that render has not reached Done, the rest goes on in batches. Left in FirstPaint,
        // later renders would measure the window again and post no further turn.
        if (m_build == Build::FirstPaint) m_build = Build::Batches;
    }
    QWidget::showEvent(event);
}

// A row that is gone or not built yet is not found; the call then changes nothing, and another
// open editor stays open.
void MainWindowView::toggleEditor(const std::string& id) {
    RequestRow* row = m_requests->find(id);
    if (!row) return;
    if (m_editing == id) {
        row->setEditorOpen(false);
        m_editing.reset();
        return;
    }
    // One editor at a time: opening this one closes the other.
    if (m_editing) {
        // The other row may have no widget any more, so it is looked up anew and not kept as a
        // pointer.
        if (RequestRow* open = m_requests->find(*m_editing)) open->setEditorOpen(false);
    }
    m_editing = id;
    row->setEditorOpen(true);
}

// m_theme changes first because render() and paintEvent() read their colours from it. The icon is
// made again since its colour is part of the picture, and update() repaints the window's own
// surface.
void MainWindowView::applyTheme(const std::string& name) {
    m_theme = &Theme::named(name);
    applyBaseStyle(this, *m_theme);
    m_looks->setTheme(*m_theme);
    m_toast->setTheme(*m_theme);
    styleScrollBars(m_scroll, *m_theme);
    retheme(this, *m_theme);
    for (auto* b : findChildren<QPushButton*>(QStringLiteral("refreshButton")))
        b->setIcon(mainIcon(MainIcon::Refresh, m_theme->text2, 13));
    // Emptied so that render() sets the chip's sheet again even if the new theme yields the same
    // text.
    m_chipLook.clear();
    render();
    update();
}

bool MainWindowView::trayShown() const {
    bridge::TrayFacility* tray = m_context.host.insideHost() ? m_context.host.tray() : nullptr;
    // A host without a tray counts as shown, just like running outside the host.
    return !tray || tray->shown();
}

void MainWindowView::setMenuOpen(bool open) {
    // The header button and the menu's own close callback both end here, so a call for the state
    // already reached must do nothing.
    if (open == static_cast<bool>(m_menu)) return;
    if (open) {
        // Captured before the menu exists, while the focus is still where the user left it.
        m_menuOpener.capture(this);
        m_menu = new HeaderMenu(
            m_header->rightGroup(), [this](HeaderMenu::Item item) { m_menuActions->choose(item); },
            [this] { setMenuOpen(false); }, *m_theme, this, !trayShown());
        // Uses the answer known so far, so the menu opens without waiting; the check started next
        // reports through the callback given in the constructor.
        m_menu->setSchemeItem(m_menuActions->schemeNeeded());
        m_menuActions->checkScheme();
        m_menu->show();
        m_menu->raise();
    } else {
        // Asked before hiding, because hiding a widget takes the focus away from it. The result
        // decides how the focus is restored below.
        const bool heldFocus = m_menuOpener.heldFocus(m_menu);
        m_menu->hide();
        // Deleted later, as the call may come from the menu's own close callback, which is still
        // running.
        m_menu->deleteLater();
        // The object lives until the event loop deletes it, so the pointer is cleared by hand;
        // otherwise the menu would still count as open.
        m_menu = nullptr;
        m_menuOpener.restore(heldFocus);
    }
    m_header->setMenuOpen(open);
    m_toast->setCovered(open);
}

void MainWindowView::showToast(const QString& text) {
    m_toast->show(text);
}

// Inside the host the title goes to the native window. Elsewhere it is set only when the view is a
// window itself; embedded in another widget, it leaves the title alone.
void MainWindowView::updateTitle() {
    const QString title = windowTitle(m_version, m_user);
    if (bridge::WindowHandle* w = m_context.host.ownWindow())
        w->setTitle(title.toStdString());
    else if (isWindow())
        setWindowTitle(title);
}

QCoro::Task<> MainWindowView::startSignIn() {
    // Taken before the wait, since the view may be destroyed while the sign-in runs.
    const auto alive = m_lifetime.watch();
    if (server::AuthService* auth = m_context.auth) {
        try {
            co_await auth->trySilent();
        } catch (...) {
            // A failed silent sign-in leaves the window without a user name.
        }
        // Must come before the first use of a member after the wait: with the view gone, touching
        // m_user would access freed memory.
        if (!alive) co_return;
        // Read once: a later sign-in or sign-out shows when the window starts again.
        m_user = userName(auth->currentUser());
        m_header->setUser(m_user);
        updateTitle();
    }
    // The instance's offer, checking hourly since the program started; else one of its own.
    UpdateOfferModel* updates = m_context.updates;
    if (!updates) {
        m_ownUpdates = std::make_unique<UpdateOfferModel>(
            m_context.host, UpdateOfferModel::checkWith(m_context.host, m_context.auth),
            update::kUpdateCheckInterval);
        updates = m_ownUpdates.get();
    }
    // Without an auth service there is no wait, and this already runs within the constructor;
    // buildBody() must have made the slot and the body by then.
    auto* banner = new UpdateBanner(*updates, *m_theme, m_body);
    banner->setObjectName(QStringLiteral("updateBanner"));
    m_updateSlot->addWidget(banner);
}

void MainWindowView::refreshNames() {
    if (m_context.names) m_context.names->requestNameRefresh(server::NameRefresh::kManual);
}

// Closing comes first and also clears the layer's target. A null overlay therefore just closes the
// layer.
void MainWindowView::showOverlay(Layer layer, QWidget* overlay) {
    closeOverlay(layer);
    if (!overlay) return;
    m_overlays.put(layer, overlay);
    raiseOverlays();
}

void MainWindowView::closeOverlay(Layer layer) {
    m_overlays.close(layer);
    if (layer == Layer::Finish) m_finishTarget.reset();
    if (layer == Layer::Calendar) m_calendarTarget.reset();
}

QWidget* MainWindowView::overlay(Layer layer) const {
    return m_overlays.at(layer);
}

void MainWindowView::raiseOverlays() {
    // Each raise goes above the earlier ones, so the order here is the stacking order: overlays,
    // then the header menu, then the toast on top.
    m_overlays.raise();
    if (m_menu) m_menu->raise();
    m_toast->raiseIfShown();
}

WorklogSender* MainWindowView::newSender() {
    return new WorklogSender(m_context.store, m_context.backend, m_context.auth, &m_context.host,
                             nullptr);
}

// The calendar opens on its own layer, so the send dialog stays in place beneath or above it and
// keeps its choices.
void MainWindowView::openSend() {
    showOverlay(Layer::Send, new SendDialog(
                                 DialogFrame::Mode::Overlay, [this] { closeOverlay(Layer::Send); },
                                 [this](const std::string& id) { openCalendar(id); },
                                 m_context.store, newSender(), *m_theme, this));
}

void MainWindowView::openFinish(const std::string& id) {
    // The target alone is not enough: an overlay must also be on the layer, or there would be no
    // dialog to keep.
    if (m_finishTarget == id && overlay(Layer::Finish)) return;
    // A request that is gone (removed or finished elsewhere meanwhile) has nothing to show.
    if (!core::findRequest(m_context.store.currentState(), id)) return;
    showOverlay(Layer::Finish,
                new FinishDialog(
                    id, DialogFrame::Mode::Overlay, [this] { closeOverlay(Layer::Finish); },
                    [this](const std::string& request) { openCalendar(request); }, m_context.store,
                    newSender(), *m_theme, this));
    // Set after showOverlay(), which closes the old dialog and clears the target with it. Set
    // earlier, the new id would be lost.
    m_finishTarget = id;
}

// Replaces an open calendar even for the same request, and takes today's date from the host's
// clock at that moment.
void MainWindowView::openCalendar(const std::string& id) {
    const core::Clock& clock = m_context.host.clock();
    auto* calendar = new DayCalendar(
        id, DialogFrame::Mode::Overlay, [this] { closeOverlay(Layer::Calendar); }, clock.today(),
        *m_theme, this);
    calendar->bindToStore(m_context.store, clock);
    showOverlay(Layer::Calendar, calendar);
    m_calendarTarget = id;
}

void MainWindowView::openRemoveMenu(const std::string& tno, RemoveMenu::Target target,
                                    QPoint globalPos) {
    // The menu lies inside the view and needs the view's coordinates. With the view's corner at
    // (200, 100) on the screen, a click at (520, 340) becomes (320, 240).
    const QPoint pointer = mapFromGlobal(globalPos);
    showOverlay(Layer::RemoveMenu,
                new RemoveMenu(
                    m_context.store, tno, target, pointer,
                    [this] { closeOverlay(Layer::RemoveMenu); }, *m_theme, this));
}

void MainWindowView::paintEvent(QPaintEvent*) {
    if (!m_painted) {
        m_painted = true;
        // What the first paint left out is built from the next turn on.
        if (m_build != Build::Done) postCatchUp();
    }
    // Only the rounded shape is filled; the corners outside it are left unpainted.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_theme->radius, m_theme->radius);
    p.fillPath(path, m_theme->surfaceSolid);
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Overlays, grip and toast are in no layout, so each has to be fitted or moved by hand here.
    m_overlays.fit();
    // Searches direct children only, so a grip deeper inside a dialog is not taken for this one.
    // In a view of 900 by 600 the 14-pixel grip moves to (886, 586).
    if (auto* grip = findChild<QSizeGrip*>(QStringLiteral("sizeGrip"), Qt::FindDirectChildrenOnly))
        grip->move(width() - grip->width(), height() - grip->height());
    m_toast->place();
}

}  // namespace stintbar::views
