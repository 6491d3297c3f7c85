// The archive of finished requests, grouped by the day they were finished, newest first: seven
// days at first and fourteen more per press of "Zobrazit více".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/bridge/HostBridge.h"
#include "ui/core/TrackerState.h"
#include "ui/settings/AppSettings.h"
#include "ui/store/Store.h"
#include "ui/views/Themed.h"

class QVBoxLayout;

namespace stintbar::views {

class HistoryGroup;

class HistoryList : public QWidget, public Themed {
public:
    static constexpr int kFirstGroups = 7;
    static constexpr int kMoreGroups = 14;

    // A right click on an entry: its number and where the pointer is.
    using OpenRemove = std::function<void(const std::string& tno, QPoint globalPos)>;

    HistoryList(bridge::HostBridge& host, store::Store& store, OpenRemove openRemove,
                const Theme& theme, QWidget* parent = nullptr);
    ~HistoryList() override;

    // Brings the list up to date. Groups and entries are kept and updated in place; an unchanged
    // archive (the same list as last time) costs nothing.
    void render(const core::SharedList<core::HistoryEntry>& history,
                const std::vector<settings::FieldChoice>& fields, const core::DateKey& today);
    void setTheme(const Theme& theme) override;
    int shownGroups() const { return m_limit; }

private:
    void showMore();
    void rebuild();
    void rebuildGroups();
    // After a rebuild, when the entry at `goneAt` (its top, in this list) held focus and went.
    void handFocusOn(const QString& focusedPart, int goneAt);

    bridge::HostBridge& m_host;
    store::Store& m_store;
    OpenRemove m_openRemove;
    const Theme* m_theme;
    QVBoxLayout* m_groupsLayout;
    QLabel* m_empty;
    QPushButton* m_more;
    std::map<core::DateKey, HistoryGroup*> m_groups;
    core::SharedList<core::HistoryEntry> m_history;
    std::vector<settings::FieldChoice> m_fields;
    core::DateKey m_today;
    int m_limit = kFirstGroups;
    bool m_rendered = false;
};

}  // namespace stintbar::views
