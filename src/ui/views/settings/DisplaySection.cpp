// The display section's rows, built from what the host reports.
#include "ui/views/settings/DisplaySection.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/settings/SettingsTable.h"
#include "ui/views/Theme.h"
#include "ui/views/Themed.h"
#include "ui/views/settings/DisplayOption.h"
#include "ui/views/settings/DisplayRow.h"
#include "ui/views/settings/SegmentedChoice.h"
#include "ui/views/settings/SettingRows.h"

namespace stintbar::views {

namespace {

// Keeps a list of display rows in step with the host and writes the user's choice to the settings.
// loadDisplays() fetches the displays and rebuildRows() replaces the rows if anything shown has
// changed; the automatic row is made once and outlives every rebuild. A click or an arrow key ends
// in choose(), which only updates the settings. The marks, edges and Tab stop are set by render()
// from the settings it is given, so it has to run after a choice and after a rebuild.
constexpr double kUnavailableOpacity = 0.5;

}  // namespace

// Only the theme's address is kept, and rebuildRows() reads it later, so the theme must live until
// setTheme() replaces it or the section goes.
DisplaySection::DisplaySection(ViewContext context, SettingRows& rows, const Theme& theme,
                               std::function<void()> rowsRebuilt, std::function<void()> refreshed,
                               QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&theme), m_rowsRebuilt(std::move(rowsRebuilt)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(rows.sectionHead(QStringLiteral("Displej překryvu (strip / panel)"), this));
    column->addSpacing(9 - 6);
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("displayList"));
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    auto* autoOption = new DisplayOption(
        QStringLiteral("Hlavní displej (automaticky)"),
        QStringLiteral("Vždy na primárním — bezpečné při připojení z notebooku či přes RDP."), 10.5,
        [this] { choose(std::nullopt); }, [this](int step) { arrow(0, step); }, m_list);
    autoOption->setObjectName(QStringLiteral("displayAuto"));
    m_group = new QButtonGroup(this);
    // Each option ends up inside its own DisplayRow, and Qt's automatic exclusivity covers only
    // buttons with the same parent. The group is what ties them together across rows.
    m_group->setExclusive(true);
    m_group->addButton(autoOption);
    m_autoRow = new DisplayRow(autoOption, nullptr, std::nullopt, m_list);
    list->addWidget(m_autoRow);
    column->addWidget(m_list);

    m_refresh = new QPushButton(QStringLiteral("Obnovit seznam displejů a opravit pozici"), this);
    m_refresh->setObjectName(QStringLiteral("displayRefresh"));
    m_refresh->setFont(bodyFont(11, QFont::DemiBold));
    m_refresh->setCursor(Qt::PointingHandCursor);
    // The callback runs even when the displays could not be read, so whatever the owner does on a
    // refresh does not depend on the list.
    connect(m_refresh, &QPushButton::clicked, this, [this, refreshed = std::move(refreshed)] {
        loadDisplays();
        if (refreshed) refreshed();
    });
    column->addSpacing(8 - 6);
    column->addWidget(m_refresh, 0, Qt::AlignLeft);
}

// A throw from either host call skips rebuildRows(), leaving the present rows in place.
void DisplaySection::loadDisplays() {
    if (!m_context.host.insideHost()) return;
    try {
        m_displays = m_context.host.availableDisplays();
        const auto primary = m_context.host.primaryDisplay();
        m_primaryName = primary ? primary->name : std::nullopt;
    } catch (const std::exception&) {
        // The list keeps what it showed; the automatic choice works without it.
        return;
    }
    rebuildRows();
}

void DisplaySection::rebuildRows() {
    // The rows stand as long as the displays do; only a changed list rebuilds them.
    std::vector<std::pair<QString, std::optional<std::string>>> wanted;
    for (std::size_t i = 0; i < m_displays.size(); ++i) {
        const auto& d = m_displays[i];
        // Titles count from 1 while i counts from 0: the second display at 1920 by 1080 reads
        // "Displej 2 · 1920×1080".
        QString title = QStringLiteral("Displej %1 · %2×%3").arg(i + 1).arg(d.width).arg(d.height);
        // Both names must be present; otherwise two missing names would compare equal and mark an
        // unnamed display as the main one.
        if (d.name && m_primaryName && *d.name == *m_primaryName)
            title += QStringLiteral(" · hlavní");
        wanted.emplace_back(title, d.name);
    }
    // The title carries the position, the size and the main mark, so a change in any of them
    // forces a rebuild. Unequal counts end the comparison before m_rows is indexed.
    bool same = wanted.size() == m_rows.size();
    for (std::size_t i = 0; same && i < wanted.size(); ++i) {
        same = m_rows[i]->option()->title()->text() == wanted[i].first &&
               m_rows[i]->name() == wanted[i].second;
    }
    if (same) return;
    // Deleting a row also deletes its option and edge, which leave the layout and the button group
    // by themselves.
    for (DisplayRow* row : m_rows) delete row;
    m_rows.clear();
    auto* list = static_cast<QVBoxLayout*>(m_list->layout());
    const auto& s = m_context.settings.currentSettings();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto& [title, name] = wanted[i];
        const QString subtitle =
            name ? QString::fromStdString(*name) : QStringLiteral("neznámý název");
        // The option gets i + 1 for arrow(), because index 0 there is the automatic row.
        auto* option = new DisplayOption(
            title, subtitle, 10,
            [this, name = name] {
                // An empty name passed to choose() would mean the automatic choice, so it stops
                // here.
                if (name) choose(name);
            },
            [this, i](int step) { arrow(i + 1, step); }, m_list);
        option->setObjectName(QStringLiteral("displayOption"));
        // The subtitle is the display's own name as the system gives it (an English word such
        // as "screen" under some servers); read aloud it says what it is.
        option->setAccessibleDescription(
            name ? QStringLiteral("systémový název %1").arg(subtitle)
                 : QStringLiteral("systémový název neznámý, displej nelze zvolit"));
        m_group->addButton(option);
        SegmentedChoice* edge = nullptr;
        // The edge is stored under the display's name; without one there is no key to store it by.
        if (name) {
            edge = new SegmentedChoice(
                {{"top", QStringLiteral("Nahoře")}, {"bottom", QStringLiteral("Dole")}},
                settings::anchorForDisplay(s, name),
                [this, name = *name](const std::string& v) {
                    m_context.settings.updateSettings(settings::change(
                        &settings::AppSettings::anchorByDisplay, settings::Anchors{{name, v}}));
                },
                *m_theme);
            edge->setObjectName(QStringLiteral("displayEdge"));
        }
        auto* row = new DisplayRow(option, edge, name, m_list);
        row->setObjectName(QStringLiteral("displayRow"));
        if (!name) {
            // A display without a name cannot be chosen.
            option->setEnabled(false);
            option->setCursor(Qt::ForbiddenCursor);
            setOpacity(row, kUnavailableOpacity);
        }
        // setTheme() reached only the rows that existed at the time, so a new row takes its
        // colours here.
        row->setColors(*m_theme);
        list->addWidget(row);
        m_rows.push_back(row);
    }
    // Called only after a real rebuild. The new rows are unchecked until render() runs, and a tab
    // chain collected earlier still points at deleted widgets.
    if (m_rowsRebuilt) m_rowsRebuilt();
}

void DisplaySection::choose(const std::optional<std::string>& name) {
    m_context.settings.updateSettings(
        settings::change(&settings::AppSettings::preferredDisplay, name));
}

void DisplaySection::arrow(std::size_t from, int step) {
    // The options in list order: the automatic choice, then the displays; those that cannot be
    // chosen are passed over, and the walk goes round.
    std::vector<DisplayOption*> options = {m_autoRow->option()};
    for (DisplayRow* row : m_rows) options.push_back(row->option());
    const auto n = static_cast<std::ptrdiff_t>(options.size());
    // Stopping before n keeps the walk from returning to its start; with the automatic row alone,
    // n is 1 and nothing happens.
    for (std::ptrdiff_t k = 1; k < n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With n = 4, Up
        // from 0 gives ((0 - 1) % 4 + 4) % 4 = 3, and Down from 3 gives 0. The signed casts keep
        // the subtraction from wrapping.
        const std::ptrdiff_t i = ((static_cast<std::ptrdiff_t>(from) + step * k) % n + n) % n;
        if (!options[i]->isEnabled()) continue;
        options[i]->setFocus(Qt::OtherFocusReason);
        // A programmatic click takes the same path as the mouse, so the setting is written by
        // choose().
        options[i]->click();
        return;
    }
}

void DisplaySection::render(const settings::AppSettings& s) {
    // A preferred display that is not in the list leaves this null: no row is marked, and Tab
    // enters at the automatic option.
    DisplayRow* chosen = s.preferredDisplay ? nullptr : m_autoRow;
    for (DisplayRow* row : m_rows) {
        // The name is tested first because two empty optionals are equal; an unnamed row would
        // otherwise take the mark when the choice is automatic.
        if (row->name() && s.preferredDisplay == row->name()) chosen = row;
        if (row->edge()) row->edge()->setValue(settings::anchorForDisplay(s, row->name()));
    }
    // The others first: checking one of an exclusive group would uncheck them, and such an
    // uncheck would count as a user's.
    std::vector<DisplayRow*> all = {m_autoRow};
    all.insert(all.end(), m_rows.begin(), m_rows.end());
    for (DisplayRow* row : all) {
        if (row != chosen) row->setChosen(false);
    }
    if (chosen) chosen->setChosen(true);
    // Tab reaches the group at its chosen option (the automatic one when none is chosen); the
    // arrows move within it.
    DisplayRow* tabStop = chosen ? chosen : m_autoRow;
    for (DisplayRow* row : all)
        row->option()->setFocusPolicy(row == tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void DisplaySection::setTheme(const Theme& t) {
    m_theme = &t;
    m_autoRow->setColors(t);
    for (DisplayRow* row : m_rows) row->setColors(t);
    m_refresh->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                       " padding: 5px 11px; border-radius: %4px; }")
            .arg(css(t.border2), css(t.surface2), css(t.text2))
            .arg(t.radiusSm));
}

// Follows the rows from top to bottom, with a display's edge buttons right after its option. All
// options are listed, though render() lets Tab stop at just one of them.
void DisplaySection::appendTabOrder(std::vector<QWidget*>& chain) const {
    chain.push_back(m_autoRow->option());
    for (DisplayRow* row : m_rows) {
        chain.push_back(row->option());
        if (row->edge()) {
            for (QPushButton* b : row->edge()->findChildren<QPushButton*>()) chain.push_back(b);
        }
    }
    chain.push_back(m_refresh);
}

}  // namespace stintbar::views
