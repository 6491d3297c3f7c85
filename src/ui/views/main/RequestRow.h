// One active or paused request in the main window: its colour, names, number, share slider, time,
// day calendar, total-time editor, start or pause, and "Hotovo".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

class QHBoxLayout;

#include "ui/bridge/HostBridge.h"
#include "ui/core/RequestRows.h"
#include "ui/store/Store.h"
#include "ui/views/Themed.h"

namespace stintbar::views {

class Dot;
class FieldLines;
class SplitButton;

class RequestRow : public QWidget, public Themed {
public:
    // What the row asks of the window around it.
    struct Handlers {
        std::function<void(const std::string& id)> toggleEditor;
        std::function<void(const std::string& id)> openCalendar;
        std::function<void(const std::string& id)> openFinish;
        // A right click: the request's number, its held seconds and where the pointer is.
        std::function<void(const std::string& tno, QPoint globalPos)> openRemove;
    };

    // Seconds the total-time editor may add above the live held time (eight hours).
    static constexpr int kEditorHeadroom = 28800;

    RequestRow(bridge::HostBridge& host, store::Store& store, const core::RequestRow& row,
               Handlers handlers, const Theme& theme, QWidget* parent = nullptr);

    // The least height of a row that shows `texts` lines of names, before it is built: what
    // the window counts on to know how many rows its first paint can show.
    static int leastHeight(std::size_t texts);

    const std::string& id() const { return m_id; }
    // Brings the row up to date in place. Its running figures (time, share) sit in boxes of a
    // fixed size: a new second repaints them and lays nothing out again.
    void render(const core::RequestRow& row);
    // Opening starts the editor's value at the current held time.
    void setEditorOpen(bool open);
    bool editorOpen() const { return m_editorOpen; }
    void setTheme(const Theme& theme) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void orderTabs();
    void buildPause();
    void buildResume();
    void buildEditor();
    void placeBadge();
    void restyleEditing();

    store::Store& m_store;
    std::string m_id;
    std::string m_tno;
    Handlers m_handlers;
    const Theme* m_theme;
    double m_held = 0;
    bool m_paused = false;
    bool m_editorOpen = false;
    bool m_updating = false;

    Dot* m_dot;
    FieldLines* m_texts;
    QLabel* m_number;
    QLabel* m_mark;
    QSlider* m_share;
    QLabel* m_shareText;
    QLabel* m_heldText;
    QPushButton* m_calendar;
    QLabel* m_badge;
    QPushButton* m_edit;
    QHBoxLayout* m_controls;
    QPushButton* m_pause = nullptr;
    SplitButton* m_resume = nullptr;
    QPushButton* m_done;
    QWidget* m_editor = nullptr;
    QSlider* m_editorSlider = nullptr;
    QLabel* m_editorValue = nullptr;
};

}  // namespace stintbar::views
