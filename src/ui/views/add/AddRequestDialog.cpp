// The add dialog's pages, its lists, the search and the add by number.
#include "ui/views/add/AddRequestDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/core/DateKeys.h"
#include "ui/core/Text.h"
#include "ui/links/DeepLink.h"
#include "ui/server/ApiError.h"
#include "ui/server/AuthError.h"
#include "ui/views/Themed.h"
#include "ui/views/add/AddDialogParts.h"
#include "ui/views/add/AddSignInPage.h"
#include "ui/views/add/AddToolbar.h"
#include "ui/views/add/AssignableRow.h"
#include "ui/views/add/AssignedLists.h"
#include "ui/views/widgets/AccessibleRole.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/DialogFrame.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"
#include "ui/views/widgets/SectionHead.h"
#include "ui/views/widgets/WarningBanner.h"

namespace stintbar::views {

namespace {

// Runs the add dialog as one of three pages (checking, signed out, signed in), rebuilt whenever
// the sign-in status moves to another page. The fetched lists, the typed number and the search
// text live in the dialog itself, so they outlast the widgets of a page. Fetch results, tracker
// state and search edits all go through renderLists, which filters the lists and rebuilds the
// columns that changed. Adding by number and signing in are coroutines that check after each wait
// that the dialog still exists before they touch it.
constexpr const char* kLoadFailed = "Požadavek se nepodařilo načíst.";

using add::spaced;

// The search's case folding: Qt's full Unicode lower-casing.
std::string lowerCased(const std::string& text) {
    // Goes through QString because the text is UTF-8: folding it byte by byte would leave letters
    // such as Č unchanged, and a search in lower case would miss them.
    return QString::fromStdString(text).toLower().toStdString();
}

// Empties a layout for a rebuild. takeAt hands the item to the caller, hence the delete. The
// widgets are hidden at once so that they don't show beside their successors, but deleted later,
// as one of them may still be handling the event that led here. Only widgets placed directly in
// the layout are removed, not those of a nested layout.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace

AddRequestDialog::AddRequestDialog(ViewContext context, bool windowMode,
                                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_windowMode(windowMode),
      m_onClose(std::move(onClose)),
      m_theme(&Theme::named(context.settings.appliedTheme())),
      m_signIn(context.host, context.auth),
      m_fetch(context.backend,
              [this](server::AssignableList lists) { listsFetched(std::move(lists)); }) {
    setObjectName(QStringLiteral("addRequestDialog"));
    if (windowMode) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    } else if (parent) {
        // As an overlay the dialog covers its parent and has no layout of its own; the filter on
        // the parent lets eventFilter keep the two the same size.
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    applyBaseStyle(this, *m_theme);

    // Connected before recheck() below, so that a change reported during that call is not missed.
    connect(&m_signIn, &SignInStatus::changed, this, &AddRequestDialog::onSignInChanged);
    m_subscriptions.push_back(context.store.subscribeState([this](const core::TrackerState&) {
        if (m_page == Page::SignedIn) renderLists(false);
    }));
    // m_theme has to point to the new theme before restyle(), which takes its colours from there.
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        restyle();
    }));
    buildPage(Page::Checking);
    m_signIn.recheck();
    // Starts without waiting for the sign-in check. Lists that arrive while another page is up are
    // kept in m_lists and drawn once the signed-in page is built.
    m_fetch.fetch();
}

AddRequestDialog::~AddRequestDialog() = default;

// Watches the parent and the page's header. It acts on the side and passes the event on to the
// base class, so both still handle their own events.
bool AddRequestDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // In the add window the header is where the window is dragged.
    if (m_windowMode && event->type() == QEvent::MouseButtonPress &&
        watched->objectName() == QStringLiteral("dialogHeader") &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (bridge::WindowHandle* window = m_context.host.ownWindow()) window->startDragging();
    }
    return QWidget::eventFilter(watched, event);
}

void AddRequestDialog::listsFetched(server::AssignableList lists) {
    m_lists = std::move(lists);
    if (m_page == Page::SignedIn) renderLists(true);
    // A fetch that had to sign in leaves a known user behind.
    if (m_signIn.loggedIn() != std::optional<bool>(true)) m_signIn.recheck();
}

QCoro::Task<> AddRequestDialog::login() {
    // Taken before the wait, because the dialog can be closed while the sign-in runs. After
    // co_await no member may be touched until this has been checked.
    const auto alive = m_lifetime.watch();
    const bool signedIn = co_await m_signIn.login();
    if (!alive) co_return;
    // The fetch begun by the constructor may have filled the lists already; only when both are
    // empty is another one started.
    if (signedIn && m_lists.plan.empty() && m_lists.helpdesk.empty()) m_fetch.fetch();
}

// An unknown status shows Checking, true SignedIn and false SignedOut. The page is rebuilt only
// when it differs from the present one, so a repeated report of the same status keeps the focus
// and scroll position; the sign-in page then just refreshes its content.
void AddRequestDialog::onSignInChanged() {
    const auto loggedIn = m_signIn.loggedIn();
    const Page page = !loggedIn ? Page::Checking : *loggedIn ? Page::SignedIn : Page::SignedOut;
    if (page != m_page) {
        buildPage(page);
        return;
    }
    if (m_signInPage) m_signInPage->showSignIn(m_signIn);
}

// Replaces the whole frame. The old one is deleted later because the call can come from a button
// inside it, and the pointers into it are cleared here so that nothing reaches the old widgets
// meanwhile. Those left null on the other pages are why renderToolbar and renderLists begin with a
// check.
void AddRequestDialog::buildPage(Page page) {
    m_page = page;
    if (m_frame) {
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_rows.clear();
    // The new columns are empty, so the previous filter result must not count as already drawn.
    m_shownBuilt = false;
    m_signInPage = nullptr;
    m_toolbar = nullptr;
    m_columns.clear();
    m_planCount = m_helpdeskCount = nullptr;
    m_planScroll = m_helpdeskScroll = nullptr;
    m_planList = m_helpdeskList = nullptr;
    const bool signedIn = page == Page::SignedIn;
    m_frame = new DialogFrame(m_windowMode ? DialogFrame::Mode::Fill : DialogFrame::Mode::Overlay,
                              signedIn ? kWidth : kSignedOutWidth, m_onClose, *m_theme, this);
    if (m_windowMode)
        layout()->addWidget(m_frame);
    else
        m_frame->setGeometry(rect());

    auto* header =
        new DialogHeader(QStringLiteral("Přidat požadavek"), m_onClose, *m_theme, m_frame);
    // Installed in both modes; eventFilter starts a drag only in window mode, and only for a
    // widget named dialogHeader.
    header->installEventFilter(this);
    header->closeButton()->setAccessibleName(QStringLiteral("Zavřít"));
    header->closeButton()->setToolTip(QStringLiteral("Zavřít"));
    m_frame->content()->addWidget(header);

    if (!signedIn) {
        m_signInPage = new AddSignInPage(
            page == Page::Checking ? AddSignInPage::Kind::Checking : AddSignInPage::Kind::SignedOut,
            m_signIn, [this] { login(); }, *m_theme, m_frame);
        m_frame->content()->addWidget(m_signInPage, m_windowMode ? 1 : 0);
        m_frame->show();
        return;
    }

    auto* subtitle =
        plainLabel(QStringLiteral("addSubtitle"),
                   QStringLiteral("přiřazené na tebe · z plánu a helpdesku"), bodyFont(11), header);
    setTextColor(subtitle, m_theme->text3);
    auto* row = static_cast<QHBoxLayout*>(header->layout());
    // Takes the stretch from the header's first item, so that the subtitle added next gets the
    // spare width.
    row->setStretch(0, 0);
    header->addWidget(subtitle, 1);

    AddToolbar::Handlers handlers;
    handlers.numberChanged = [this](const QString& text) {
        m_numberText = text;
        renderToolbar();
    };
    handlers.add = [this] { addByNumber(); };
    handlers.searchChanged = [this](const QString& text) {
        m_searchText = text;
        renderLists(false);
    };
    // Seeded with the kept texts, so a number or search typed before the page was rebuilt is still
    // there.
    m_toolbar = new AddToolbar(m_numberText, m_searchText, std::move(handlers), m_frame);
    restyle();
    m_frame->content()->addWidget(m_toolbar);
    auto* columns = new QWidget(m_frame);
    columns->setObjectName(QStringLiteral("addColumns"));
    // The plan first, then the helpdesk: their focus follows this order.
    layout::Row{layout::cell(buildColumn(true), 1), layout::cell(buildColumn(false), 1)}
        .margins(0)
        .spacing(0)
        .on(columns);
    // An overlay is sized by its content and needs a height for the lists to scroll in; in window
    // mode the stretch below fills the window.
    if (!m_windowMode) columns->setFixedHeight(kOverlayColumnsHeight);
    m_frame->content()->addWidget(columns, 1);
    renderToolbar();
    renderLists(true);
    m_frame->show();
    m_toolbar->focusNumber();
}

// Builds either column from the same parts: a head with title, count and remark over a scrolling
// list. The list starts empty and is filled by rebuildPlan or rebuildHelpdesk through the pointers
// stored at the end, so those must be set before renderLists runs.
QWidget* AddRequestDialog::buildColumn(bool plan) {
    auto* column = new add::Column(plan, m_frame);
    m_columns.emplace_back(column);
    column->setObjectName(plan ? QStringLiteral("addPlanColumn")
                               : QStringLiteral("addHelpdeskColumn"));
    auto* head = new QWidget(column);
    auto* title =
        plainLabel(plan ? QStringLiteral("addPlanTitle") : QStringLiteral("addHelpdeskTitle"),
                   plan ? QStringLiteral("Plán") : QStringLiteral("Helpdesk"),
                   spaced(bodyFont(11, QFont::Bold), 0.02), head);
    auto* count =
        plainLabel(plan ? QStringLiteral("addPlanCount") : QStringLiteral("addHelpdeskCount"),
                   QStringLiteral("0"), monoFont(9.5, QFont::Bold), head);
    count->setContentsMargins(6, 1, 6, 1);
    auto* remark = plainLabel(QStringLiteral("addColumnRemark"),
                              plan ? QStringLiteral("seskupeno dle dne")
                                   : QStringLiteral("na jedné hromadě · bez plánu na čas"),
                              bodyFont(10), head);
    layout::Row{title, count, layout::stretch(), remark}.margins(15, 12, 15, 8).spacing(8).on(head);

    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(plan ? QStringLiteral("addPlanScroll")
                               : QStringLiteral("addHelpdeskScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    styleScrollBars(scroll, *m_theme);
    followFocus(scroll);
    auto* list = new QWidget(scroll);
    list->setObjectName(plan ? QStringLiteral("addPlanList") : QStringLiteral("addHelpdeskList"));
    setAccessibleRole(list, QAccessible::List);
    list->setAccessibleName(plan ? QStringLiteral("Plán") : QStringLiteral("Helpdesk"));
    list->setAutoFillBackground(false);
    // The rebuild functions cast this layout to QVBoxLayout, so it has to stay a vertical one. The
    // top alignment keeps a few rows together at the top instead of spreading them over the
    // height.
    layout::Column{}
        .margins(15, 0, 15, 15)
        .spacing(plan ? 11 : 5)
        .on(list)
        ->setAlignment(Qt::AlignTop);
    scroll->setWidget(list);
    // The plan column keeps 1 px at its right for its border.
    layout::Column{head, layout::cell(scroll, 1)}
        .margins(0, 0, plan ? 1 : 0, 0)
        .spacing(0)
        .on(column);

    if (plan) {
        m_planCount = count;
        m_planScroll = scroll;
        m_planList = list;
    } else {
        m_helpdeskCount = count;
        m_helpdeskScroll = scroll;
        m_helpdeskList = list;
    }
    return column;
}

void AddRequestDialog::renderToolbar() {
    // A number of nothing but spaces counts as empty here, by the same test that makes addByNumber
    // refuse it.
    if (m_toolbar)
        m_toolbar->render(core::trimmed(m_numberText.toStdString()).empty(), m_adding, m_addError);
}

// Filters the lists and rebuilds only what changed, so a tracker update that moves nothing leaves
// the rows in place. The filter yields positions in m_lists, not requests: {0, 2} before and after
// a fetch can mean different ones. Callers must therefore pass true whenever the lists themselves
// were replaced.
void AddRequestDialog::renderLists(bool listsChanged) {
    if (!m_planList) return;
    ShownAssigned shown = filterAssigned(m_lists, m_searchText.toStdString(),
                                         m_context.store.currentState(), lowerCased);
    const bool planChanged = listsChanged || !m_shownBuilt || shown.plan != m_shown.plan;
    const bool helpdeskChanged =
        listsChanged || !m_shownBuilt || shown.helpdesk != m_shown.helpdesk;
    m_shown = std::move(shown);
    m_shownBuilt = true;
    if (planChanged) rebuildPlan();
    if (helpdeskChanged) rebuildHelpdesk();
    // Runs even when no column was rebuilt, because a request can be started or paused without any
    // row coming or going.
    updateTracked();
    if (listsChanged && !m_lists.plan.empty()) {
        QPointer<AddRequestDialog> self = this;
        // One turn later, when the groups have their places.
        QTimer::singleShot(0, this, [self] {
            if (self) self->scrollPlanToNearestDay();
        });
    }
}

void AddRequestDialog::rebuildPlan() {
    // Must come before clearLayout: the removed rows live on until the event loop deletes them, so
    // their pointers would still look valid and updateTracked would keep serving them. The
    // helpdesk rows stay.
    std::erase_if(m_rows, [this](const QPointer<AssignableRow>& row) {
        return !row || row->parentWidget() == nullptr || m_planList->isAncestorOf(row);
    });
    clearLayout(m_planList->layout());
    auto* layout = static_cast<QVBoxLayout*>(m_planList->layout());
    m_planCount->setText(QString::number(m_shown.plan.size()));
    if (m_shown.plan.empty()) {
        // Tells a search without a match from a plan with nothing in it.
        const bool query = !core::trimmed(m_searchText.toStdString()).empty();
        auto* empty = plainLabel(QStringLiteral("addPlanEmpty"),
                                 query ? QStringLiteral("Nic neodpovídá hledání")
                                       : QStringLiteral("Žádné naplánované úkoly"),
                                 bodyFont(11), m_planList);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(10, 22, 10, 22);
        setTextColor(empty, m_theme->text3);
        layout->addWidget(empty);
        return;
    }
    const core::DateKey today = m_context.host.clock().today();
    for (const PlanDay& day : planDays(m_lists.plan, m_shown.plan, today)) {
        const core::DateKey& date = day.date;
        const bool isToday = day.mark == DayMark::Today;
        const bool edge = day.mark == DayMark::Edge;
        auto* group = new QWidget(m_planList);
        group->setObjectName(QStringLiteral("addDayGroup"));
        // scrollPlanToNearestDay finds the group to show by this property.
        group->setProperty("date", QString::fromStdString(date));
        group->setProperty("mark", isToday ? QStringLiteral("today")
                                   : edge  ? QStringLiteral("edge")
                                           : QString());
        auto* groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(5);
        auto* head = new QWidget(group);
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(0, 0, 0, 1);
        headRow->setSpacing(8);
        if (isToday)
            headRow->addWidget(new add::AccentDot(m_theme->accent, head), 0, Qt::AlignVCenter);
        auto* dateLabel = plainLabel(QStringLiteral("addDayDate"),
                                     QString::fromStdString(core::weekdayDateLabel(date)),
                                     bodyFont(11.5, QFont::Bold), head);
        setTextColor(dateLabel, isToday || edge ? m_theme->accent : m_theme->text);
        headRow->addWidget(dateLabel);
        auto* relative = plainLabel(QStringLiteral("addDayRelative"),
                                    QString::fromStdString(core::relativeDayLabel(date, today)),
                                    bodyFont(10, isToday ? QFont::Bold : QFont::Normal), head);
        setTextColor(relative, isToday ? m_theme->accent : edge ? m_theme->text2 : m_theme->text3);
        headRow->addWidget(relative);
        auto* line = new add::Hairline(head);
        line->color = isToday || edge ? m_theme->accentDim : m_theme->border;
        headRow->addWidget(line, 1, Qt::AlignVCenter);
        groupColumn->addWidget(head);
        groupColumn->addSpacing(1);
        // The items are positions in the full m_lists.plan, not in the filtered list.
        for (std::size_t i : day.items) {
            auto* row = new AssignableRow(m_context, m_lists.plan[i], AssignableRow::Kind::Plan,
                                          *m_theme, group);
            groupColumn->addWidget(row);
            m_rows.emplace_back(row);
        }
        layout->addWidget(group);
    }
}

// Works like rebuildPlan but without day groups: the rows go straight into the list, in the order
// the filter gave.
void AddRequestDialog::rebuildHelpdesk() {
    std::erase_if(m_rows, [this](const QPointer<AssignableRow>& row) {
        return !row || m_helpdeskList->isAncestorOf(row);
    });
    clearLayout(m_helpdeskList->layout());
    auto* layout = static_cast<QVBoxLayout*>(m_helpdeskList->layout());
    m_helpdeskCount->setText(QString::number(m_shown.helpdesk.size()));
    if (m_shown.helpdesk.empty()) {
        const bool query = !core::trimmed(m_searchText.toStdString()).empty();
        auto* empty = plainLabel(
            QStringLiteral("addHelpdeskEmpty"),
            query ? QStringLiteral("Nic neodpovídá hledání") : QStringLiteral("Vše aktivováno"),
            bodyFont(11), m_helpdeskList);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(10, 22, 10, 22);
        setTextColor(empty, m_theme->text3);
        layout->addWidget(empty);
        return;
    }
    for (std::size_t i : m_shown.helpdesk) {
        auto* row = new AssignableRow(m_context, m_lists.helpdesk[i], AssignableRow::Kind::Helpdesk,
                                      *m_theme, m_helpdeskList);
        layout->addWidget(row);
        m_rows.emplace_back(row);
    }
}

// Tells each row whether its request is being tracked and, if so, whether it is running or paused.
// Numbers are compared in upper case, so "ab12" matches "AB12". Requests in another status are
// left out, which resets their rows to untracked. If two tracked requests share a number, emplace
// keeps the first.
void AddRequestDialog::updateTracked() {
    std::map<std::string, AssignableRow::Tracked> tracked;
    for (const auto& r : m_context.store.currentState().requests) {
        if (r.status == core::RequestStatus::Active || r.status == core::RequestStatus::Paused)
            tracked.emplace(core::upperCased(r.tno),
                            AssignableRow::Tracked{r.id, r.status == core::RequestStatus::Active});
    }
    for (const auto& row : m_rows) {
        if (!row) continue;
        auto it = tracked.find(core::upperCased(row->item().tno));
        row->setTracked(it == tracked.end() ? std::nullopt
                                            : std::optional<AssignableRow::Tracked>(it->second));
    }
}

// Brings the day group chosen by nearestPlanDay to the middle of the view. The day is picked from
// the whole plan, not the filtered one, so when a search hides that day no group matches and the
// scroll position stays.
void AddRequestDialog::scrollPlanToNearestDay() {
    if (!m_planList || !m_planScroll) return;
    const auto chosen = nearestPlanDay(m_lists.plan, m_context.host.clock().today());
    if (!chosen) return;
    for (QWidget* group : m_planList->findChildren<QWidget*>(QStringLiteral("addDayGroup"))) {
        if (group->property("date").toString().toStdString() != *chosen) continue;
        // Places the groups now, as geometry() below would otherwise be out of date after a
        // rebuild.
        m_planList->layout()->activate();
        const int centre = group->geometry().center().y();
        const int visible = m_planScroll->viewport()->height();
        // A group centred at 500 in a 300 px view gives 350. One centred at 100 gives -50, which
        // the scroll bar limits to its minimum.
        m_planScroll->verticalScrollBar()->setValue(centre - visible / 2);
        return;
    }
}

QCoro::Task<> AddRequestDialog::addByNumber() {
    // m_adding lets one request through at a time: a second press while the first still waits for
    // the server does nothing.
    if (m_adding || core::trimmed(m_numberText.toStdString()).empty()) co_return;
    if (!m_context.backend) co_return;
    const auto alive = m_lifetime.watch();
    m_addError.reset();
    m_adding = true;
    renderToolbar();
    // Three outcomes in one value: unset means the request was added, an empty string asks for the
    // fixed text, and anything else is the message to show.
    std::optional<QString> failure;
    try {
        co_await links::activateByNumber(m_numberText.toStdString(), m_context.auth,
                                         *m_context.backend, m_context.store);
    } catch (const server::AuthError& e) {
        failure = QString::fromStdString(e.message());
    } catch (const server::ApiError& e) {
        failure = QString::fromStdString(e.message());
    } catch (const links::RequestNumberError& e) {
        failure = QString::fromUtf8(e.what());
    } catch (const std::exception&) {
        // Not a message of ours (a network or host failure): the fixed text below.
        failure = QString();
    }
    // The dialog may have been closed during the request. Up to here only locals of the coroutine
    // were written, so leaving is possible without touching a member.
    if (!alive) co_return;
    if (!failure) {
        // Added: the dialog goes, and with it the flag.
        m_numberText.clear();
        if (m_toolbar) m_toolbar->clearNumber();
        // Closing can destroy the dialog, so nothing may use a member after this call.
        if (m_onClose) m_onClose();
        co_return;
    }
    m_addError = failure->isEmpty() ? QString::fromUtf8(kLoadFailed) : *failure;
    // Reset before renderToolbar, which hands the flag to the toolbar. The typed number is kept,
    // so the user can correct it and try again.
    m_adding = false;
    renderToolbar();
    if (m_toolbar) m_toolbar->focusNumber();
}

// Applies the current theme to the page that is up. Labels are looked up by object name, so these
// names must match the ones given where the labels are created; a renamed label would silently
// keep its old colour. Widgets that implement Themed are reached by retheme.
void AddRequestDialog::restyle() {
    const Theme& t = *m_theme;
    if (m_toolbar) m_toolbar->setTheme(t);
    if (m_frame) {
        for (auto* scroll : m_frame->findChildren<QScrollArea*>()) styleScrollBars(scroll, t);
        for (auto* label : m_frame->findChildren<QLabel*>(QStringLiteral("addKnowLabel")))
            setTextColor(label, t.text3);
        for (auto* label : m_frame->findChildren<QLabel*>(QStringLiteral("addColumnRemark")))
            setTextColor(label, t.text3);
        for (auto* label : m_frame->findChildren<QLabel*>(QStringLiteral("addSubtitle")))
            setTextColor(label, t.text3);
        for (const char* name : {"addPlanTitle", "addHelpdeskTitle"})
            for (auto* label : m_frame->findChildren<QLabel*>(QString::fromLatin1(name)))
                setTextColor(label, t.text);
        for (auto* count : {m_planCount.data(), m_helpdeskCount.data()}) {
            if (!count) continue;
            count->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 3px;"
                                                " color: %2; }")
                                     .arg(css(t.surface3), css(t.text3)));
        }
        for (const auto& column : m_columns) {
            if (column) static_cast<add::Column*>(column.data())->border = t.border;
        }
        retheme(m_frame, t);
    }
    // Day heads and empty texts take their colours when the lists are built again.
    if (m_page == Page::SignedIn && m_planList) renderLists(true);
}

}  // namespace stintbar::views
