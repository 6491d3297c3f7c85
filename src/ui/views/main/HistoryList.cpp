// The archive list, its day groups and their entries.
#include "ui/views/main/HistoryList.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/views/main/FieldLines.h"
#include "ui/views/main/MainParts.h"
#include "ui/views/widgets/RequestLinkButton.h"
#include "ui/views/widgets/SplitButton.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

namespace {
// Shows the archive as groups of days, each holding one row per finished entry. render stores its
// input and calls rebuild, which notes where the focus is, lets rebuildGroups match the widgets to
// the data and then lets handFocusOn repair the focus. Both levels work alike: widgets are looked
// up by day or by request number, reused where they match, moved only when out of place, and the
// unmatched ones are deleted. The rows change nothing themselves; their buttons call the store and
// a right click goes to the owner's callback.
const QString kLinkTooltip =
    QStringLiteral("Otevřít požadavek v Kartexu (prostřední tlačítko: zkopírovat odkaz)");
}  // namespace

// One finished request: its names, number and logged time, and the way back among the active.
class HistoryEntryRow : public QWidget, public Themed {
public:
    HistoryEntryRow(bridge::HostBridge& host, store::Store& store, const std::string& tno,
                    HistoryList::OpenRemove openRemove, const Theme& theme, QWidget* parent)
        : QWidget(parent), m_tno(tno), m_openRemove(std::move(openRemove)), m_theme(&theme) {
        setObjectName(QStringLiteral("historyEntry"));
        setProperty("tno", QString::fromStdString(tno));
        setAttribute(Qt::WA_StyledBackground);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(10, 6, 10, 6);
        line->setSpacing(11);
        m_texts = new FieldLines(QStringLiteral("entryField"), {12, 10.5, 9.5}, theme, this);
        line->addWidget(m_texts, 1, Qt::AlignVCenter);
        const QString number = QString::fromStdString(tno);
        line->addWidget(
            new RequestLinkButton(host, number, {22, 11, kLinkTooltip, false}, theme, this));
        line->addWidget(plainLabel(QStringLiteral("entryNumber"), number, monoFont(9.5), this), 0,
                        Qt::AlignVCenter);
        m_logged = plainLabel(QStringLiteral("entryLogged"), {}, monoFont(12), this);
        m_logged->setFixedWidth(60);
        m_logged->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(m_logged, 0, Qt::AlignVCenter);

        SplitButton::Options activate;
        activate.mainText = QStringLiteral("Aktivovat");
        activate.mainTooltip = QStringLiteral("Aktivovat — vrátit mezi aktivní");
        activate.soloTooltip =
            QStringLiteral("Aktivovat jen tento — pozastavit všechny ostatní aktivní");
        activate.tone = SplitButton::Tone::Muted;
        activate.height = 26;
        activate.mainPadding = 10;
        activate.soloWidth = 17;
        activate.fontPx = 10.5;
        // The callbacks hold their own copy of the number, because the parameter is only a
        // reference. The store is held by reference and must outlive the button.
        auto* button = new SplitButton(
            activate, [&store, tno] { store.activate(tno); },
            [&store, tno] { store.soloActivate(tno); }, theme, this);
        button->setObjectName(QStringLiteral("entryActivate"));
        // The button text is the same in every row, so the accessible name adds the request number
        // to tell the rows apart.
        button->mainButton()->setAccessibleName(activate.mainText + QLatin1Char(' ') + number);
        button->mainButton()->setAccessibleDescription(activate.mainTooltip);
        button->soloButton()->setAccessibleName(QStringLiteral("Aktivovat jen ") + number);
        button->soloButton()->setAccessibleDescription(activate.soloTooltip);
        line->addWidget(button, 0, Qt::AlignVCenter);
    }

    // Runs for new and reused rows alike. Names and time may differ from the last call, but the
    // number is set only in the constructor, so a row may be reused only for an entry with the
    // same number.
    void render(const core::HistoryEntry& entry, const std::vector<settings::FieldChoice>& fields) {
        m_texts->setTexts(settings::displayFields(entry, fields));
        setTextIfChanged(m_logged, QString::fromStdString(core::formatClock(entry.logged)));
    }

    void setTheme(const Theme& theme) override {
        m_theme = &theme;
        m_texts->setTheme(theme);
    }

protected:
    // Accepting the event keeps it from travelling on to the parent widgets. The position is
    // global, so the receiver need not know this row's coordinates.
    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        if (m_openRemove) m_openRemove(m_tno, event->globalPos());
    }

private:
    std::string m_tno;
    HistoryList::OpenRemove m_openRemove;
    const Theme* m_theme;
    FieldLines* m_texts;
    QLabel* m_logged;
};

// The entries finished on one day under a head with the day and how long ago it was.
class HistoryGroup : public QWidget {
public:
    // Makes only the head, with empty labels; render fills in the texts and adds the rows. The day
    // is fixed for the group's life, which is why HistoryList keeps its groups by date.
    HistoryGroup(bridge::HostBridge& host, store::Store& store, const core::DateKey& date,
                 HistoryList::OpenRemove openRemove, const Theme& theme, QWidget* parent)
        : QWidget(parent),
          m_host(host),
          m_store(store),
          m_date(date),
          m_openRemove(std::move(openRemove)),
          m_theme(&theme) {
        setObjectName(QStringLiteral("historyGroup"));
        setProperty("date", QString::fromStdString(date));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->setContentsMargins(0, 0, 0, 2);  // with the column's 4 px, 6 px below the head
        m_day = plainLabel(QStringLiteral("groupDay"), {}, bodyFont(11.5, QFont::Bold), this);
        m_ago = plainLabel(QStringLiteral("groupAgo"), {}, bodyFont(10), this);
        auto* divider = new QWidget(this);
        divider->setObjectName(QStringLiteral("groupDivider"));
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setFixedHeight(1);
        head->addWidget(m_day, 0, Qt::AlignBaseline);
        head->addWidget(m_ago, 0, Qt::AlignBaseline);
        head->addWidget(divider, 1, Qt::AlignVCenter);
        column->addLayout(head);
    }

    // Brings the rows in line with the given entries in three steps: take or make a row for each
    // entry, delete the rows nobody took, then put the rest in order. The entry pointers are used
    // only during the call. Both labels depend on today, so they are refreshed even when the
    // entries are the same.
    void render(const std::vector<const core::HistoryEntry*>& entries,
                const std::vector<settings::FieldChoice>& fields, const core::DateKey& today) {
        setTextIfChanged(m_day, QString::fromStdString(core::dayLabel(m_date, today)));
        const QString ago = QString::fromStdString(core::daysAgoLabel(m_date, today));
        setTextIfChanged(m_ago, ago);
        m_ago->setVisible(!ago.isEmpty());

        auto* column = static_cast<QVBoxLayout*>(layout());
        // One row per entry, not per number: a stored archive may carry a number twice on one
        // day, and each entry's time must show. Rows of a number are reused in order.
        std::multimap<std::string, HistoryEntryRow*> spare = std::move(m_entries);
        // A moved-from map is valid but its content is unspecified, so it is emptied before the
        // rows are entered again.
        m_entries.clear();
        std::vector<HistoryEntryRow*> ordered;
        ordered.reserve(entries.size());
        for (const core::HistoryEntry* e : entries) {
            HistoryEntryRow* row = nullptr;
            if (auto it = spare.find(e->tno); it != spare.end()) {
                row = it->second;
                // A row taken here leaves the spare ones, so a second entry with the same number
                // gets another row instead of sharing this one.
                spare.erase(it);
            } else {
                row = new HistoryEntryRow(m_host, m_store, e->tno, m_openRemove, *m_theme, this);
            }
            row->render(*e, fields);
            m_entries.emplace(e->tno, row);
            ordered.push_back(row);
        }
        // Deleting a widget also takes it out of its layout. This has to come before the ordering
        // below, so that the positions compared there count only rows that stay.
        for (auto& [tno, row] : spare) delete row;
        // The head is the column's first item; the entries follow in archive order.
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            HistoryEntryRow* row = ordered[i];
            const int at = static_cast<int>(i) + 1;
            QLayoutItem* item = column->itemAt(at);
            // itemAt gives null past the end, which is the case for a new row. A row already in
            // its place is left alone, so an unchanged group causes no layout work.
            if (!item || item->widget() != row) {
                column->removeWidget(row);
                column->insertWidget(at, row);
                row->show();
            }
        }
    }

private:
    bridge::HostBridge& m_host;
    store::Store& m_store;
    core::DateKey m_date;
    HistoryList::OpenRemove m_openRemove;
    const Theme* m_theme;
    QLabel* m_day;
    QLabel* m_ago;
    std::multimap<std::string, HistoryEntryRow*> m_entries;
};

HistoryList::HistoryList(bridge::HostBridge& host, store::Store& store, OpenRemove openRemove,
                         const Theme& theme, QWidget* parent)
    : QWidget(parent),
      m_host(host),
      m_store(store),
      m_openRemove(std::move(openRemove)),
      m_theme(&theme) {
    setObjectName(QStringLiteral("historyList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty = plainLabel(QStringLiteral("historyEmpty"), QStringLiteral("Zatím žádná historie."),
                         bodyFont(11), this);
    column->addWidget(m_empty);
    // The groups have a layout of their own, so a group's position in it equals its index among
    // the shown days. The empty note and the button stay outside that count.
    m_groupsLayout = new QVBoxLayout;
    m_groupsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupsLayout->setSpacing(13);
    column->addLayout(m_groupsLayout);
    column->addSpacing(12);
    m_more = makeButton(QStringLiteral("moreButton"), QStringLiteral("Zobrazit více · další měsíc"),
                        bodyFont(11.5, QFont::DemiBold), {}, this);
    connect(m_more, &QPushButton::clicked, this, [this] { showMore(); });
    column->addWidget(m_more);
}

HistoryList::~HistoryList() = default;

// The first call must always get through, since an empty archive could equal the initial members
// and the empty note would never be set. The day is compared too, because the labels counted from
// today change at midnight while the archive does not.
void HistoryList::render(const core::SharedList<core::HistoryEntry>& history,
                         const std::vector<settings::FieldChoice>& fields,
                         const core::DateKey& today) {
    // The tick changes only the requests; the archive list is then the very same one.
    if (m_rendered && history.sameAs(m_history) && fields == m_fields && today == m_today) return;
    m_rendered = true;
    m_history = history;
    m_fields = fields;
    m_today = today;
    rebuild();
}

// Only the pointer changes here; groups made later read it in rebuildGroups. The rows have a
// setTheme override of their own. The theme must outlive the list.
void HistoryList::setTheme(const Theme& theme) {
    m_theme = &theme;
}

void HistoryList::showMore() {
    // The limit counts days, not entries, and only grows here: 7, then 21, then 35.
    m_limit += kMoreGroups;
    rebuild();
}

void HistoryList::rebuild() {
    // An entry that goes (activated, removed) while it holds focus hands it to the entry that
    // takes its place on the screen, on the same control; with none left, to the window's first
    // control below its header.
    QString focusedPart;
    int goneAt = -1;
    // The place must be measured before the rebuild, while the focused row still exists. When the
    // focus is in the list but outside an entry, as on the button for more days, goneAt stays -1
    // and nothing is handed on.
    if (holdsFocus(this)) {
        QWidget* focus = QApplication::focusWidget();
        focusedPart = focus->objectName();
        for (QWidget* w = focus; w && w != this; w = w->parentWidget())
            if (w->objectName() == QLatin1String("historyEntry"))
                goneAt = w->mapTo(this, QPoint(0, 0)).y();
    }
    rebuildGroups();
    handFocusOn(focusedPart, goneAt);
}

void HistoryList::handFocusOn(const QString& focusedPart, int goneAt) {
    // Nothing to do if no entry had the focus, or if the focus is still inside the list because
    // its row was reused.
    if (goneAt < 0 || holdsFocus(this)) return;
    QWidget* successor = nullptr;
    int best = 0;
    for (QWidget* entry : findChildren<QWidget*>(QStringLiteral("historyEntry"))) {
        if (!entry->isVisible()) continue;
        const int y = entry->mapTo(this, QPoint(0, 0)).y();
        // The first entry at or below the one that went, else the last one above it.
        const int rank = y >= goneAt ? -y : y - (1 << 24);
        // The highest rank wins. With goneAt 100 and entries at 60, 110 and 150 the ranks are
        // -16777156, -110 and -150, so the entry at 110 is taken. The large offset puts every
        // entry above the gap behind all those below it, and among those above the lowest on the
        // screen wins.
        if (!successor || rank > best) {
            successor = entry;
            best = rank;
        }
    }
    QWidget* part = nullptr;
    if (successor) {
        // Looks for the control with the same object name as the one that had the focus. If the
        // successor has none that takes the Tab key, its first tab stop serves instead.
        for (QWidget* w : successor->findChildren<QWidget*>(focusedPart))
            if (isTabStop(w)) part = w;
        if (!part) part = firstTabStop(successor);
    } else {
        // Climbs to the content of the enclosing scroll area. The content's parent is the viewport
        // and the viewport's parent is the area, hence the two steps up. Without a scroll area the
        // climb ends at the topmost widget.
        QWidget* body = this;
        while (body->parentWidget() &&
               !qobject_cast<QScrollArea*>(body->parentWidget()->parentWidget()))
            body = body->parentWidget();
        part = firstTabStop(body);
    }
    if (part) part->setFocus(Qt::OtherFocusReason);
}

void HistoryList::rebuildGroups() {
    // Days newest first; within a day the archive's own order.
    std::map<core::DateKey, std::vector<const core::HistoryEntry*>, std::greater<>> byDay;
    // The map holds pointers into m_history, which must not change until the groups are rendered.
    // Newest first relies on date keys that sort in calendar order.
    for (const core::HistoryEntry& e : m_history) byDay[e.completedDate].push_back(&e);

    std::map<core::DateKey, HistoryGroup*> kept;
    int index = 0;
    for (const auto& [date, entries] : byDay) {
        if (index >= m_limit) break;
        HistoryGroup* group = nullptr;
        if (auto it = m_groups.find(date); it != m_groups.end()) {
            group = it->second;
            m_groups.erase(it);
        } else {
            group = new HistoryGroup(m_host, m_store, date, m_openRemove, *m_theme, this);
        }
        group->render(entries, m_fields, m_today);
        QLayoutItem* item = m_groupsLayout->itemAt(index);
        if (!item || item->widget() != group) {
            m_groupsLayout->removeWidget(group);
            m_groupsLayout->insertWidget(index, group);
            // A child added to a parent already on screen starts hidden. It is shown at once
            // because handFocusOn skips entries that are not visible.
            group->show();
        }
        kept.emplace(date, group);
        ++index;
    }
    // What is left in m_groups was not taken over: its day has no entries any more or fell past
    // the limit. With seven days shown, a first entry on a new day pushes the oldest group out
    // here.
    for (auto& [date, group] : m_groups) delete group;
    m_groups = std::move(kept);

    m_empty->setVisible(m_history.empty());
    // byDay counts all days, not just the shown ones: with 8 days and a limit of 7 the button
    // shows, and after one press the limit is 21 and it hides.
    m_more->setVisible(static_cast<int>(byDay.size()) > m_limit);
}

}  // namespace stintbar::views
