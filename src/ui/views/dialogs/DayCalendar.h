// The day calendar of one request: a month of 42 days in which a click switches a day on or off,
// the wheel changes a day's weight, and each day shows the request's unlogged time that would
// fall on it. It shows the state it is given and reports the user's edits as signals; bindToStore
// wires both to a window's store.
#pragma once

#include <array>
#include <string>

#include <QAbstractButton>

#include "ui/bridge/Subscription.h"
#include "ui/core/Clock.h"
#include "ui/core/TrackerState.h"
#include "ui/views/widgets/DialogFrame.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class DialogButton;
class ElidedLabel;

// One day of the grid.
class DayCell : public QAbstractButton {
public:
    struct Look {
        core::DateKey date;
        int dayOfMonth = 1;
        bool inMonth = true;
        bool future = false;
        bool active = false;
        double amount = 0;
        double weight = 1;
        friend bool operator==(const Look&, const Look&) = default;
    };
    DayCell(const Theme& theme, QWidget* parent);
    void setLook(const Look& look);
    const Look& look() const { return m_look; }
    void setTheme(const Theme& theme);
    // The amount text in the cell's corner ("" when none is shown).
    QString amountText() const;
    // What a screen reader says after the date: the time on the day and its weight, or that a
    // future day cannot be chosen.
    static QString spokenState(const Look& look);
    // Its border colour as drawn, also the colour of the amount.
    QColor borderColor() const;
    // Its fill as drawn: a day over the cap is tinted in the danger colour, so the amount in that
    // colour stays readable on it.
    QColor fillColor() const;
    static QColor dangerTint(const Theme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}  // the state decides, not the click

private:
    const Theme* m_theme;
    Look m_look;
};

class DayCalendar : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 470;
    static constexpr int kCells = 42;
    static constexpr double kWeightStep = 0.25;
    // A day is drawn as over the cap above 8 hours and one second.
    static constexpr double kOverCapDraw = 28801;

    DayCalendar(std::string id, Mode mode, std::function<void()> onClose,
                const core::DateKey& today, const Theme& theme, QWidget* parent = nullptr);
    ~DayCalendar() override;

    const std::string& requestId() const { return m_id; }
    // Renders from the state; without the request the calendar shows nothing.
    void setState(const core::TrackerState& state, const core::DateKey& today);
    // Follows the store's broadcasts and sends the edits to it as actions.
    void bindToStore(store::Store& store, const core::Clock& clock);
    void showMonth(int year, int month);
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }  // 1–12
    // The day that the keyboard is on: the grid's one Tab stop, moved by the arrow keys.
    const core::DateKey& keyDay() const { return m_keyDay; }
    bool lastDayWarning() const { return m_lastDayWarning; }
    void setTheme(const Theme& theme) override;

    // "leden" … "prosinec".
    static QString monthName(int month);

signals:
    void toggleDayRequested(const QString& id, const QString& date);
    void adjustDayWeightRequested(const QString& id, const QString& date, double delta);
    void equalizeDaysRequested(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void clicked(int index);
    // Arrow keys, Page keys, Space and Enter, + and − on a day; true when the key was used.
    bool dayKey(DayCell* cell, const QKeyEvent* key);
    void moveKeyDay(int days);
    void shiftMonth(int months);

    std::string m_id;
    const Theme* m_theme;
    int m_year = 2026;
    int m_month = 1;
    bool m_lastDayWarning = false;
    core::DateKey m_today;
    core::DateKey m_keyDay;
    std::optional<core::TrackedRequest> m_request;

    QWidget* m_content = nullptr;
    ElidedLabel* m_project = nullptr;
    ElidedLabel* m_desc = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_held = nullptr;
    QLabel* m_dayCount = nullptr;
    QPushButton* m_equalize = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_monthLabel = nullptr;
    std::array<QLabel*, 7> m_weekdays{};
    std::array<DayCell*, kCells> m_cells{};
    QWidget* m_swatch = nullptr;
    QLabel* m_legend = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_done = nullptr;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
