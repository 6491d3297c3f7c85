// The banner that offers a decision on idle or away time: the total, a share slider with the
// amount it offers, the per-day editor behind a calendar button, and the two decisions. It
// follows the window's store by itself and shows only while its total is above 0.
#pragma once

#include <memory>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/core/TrackerState.h"
#include "ui/views/Themed.h"
#include "ui/views/ViewContext.h"
#include "ui/views/widgets/OpacityLoop.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace stintbar::views {

class DayAmountsEditor;
class Dot;
class LineIconButton;

class PresenceBanner : public QWidget, public Themed {
    Q_OBJECT
public:
    enum class Kind { Idle, Away };

    static constexpr int kPulseMs = 1400;
    static constexpr int kMiddleMinWidth = 180;

    ~PresenceBanner() override;

    Kind kind() const { return m_kind; }
    // The offered amount: the total × share ÷ 100, in whole seconds.
    double offered() const;
    int share() const;
    // The days the editor starts from, and how many of them hold time.
    core::DayMap editableDays() const;
    // Opens the per-day editor over the banner's window (as the calendar button does).
    DayAmountsEditor* openEditor();
    DayAmountsEditor* editor() const { return m_editor; }
    const OpacityLoop* pulse() const { return m_pulse.get(); }

    void setTheme(const Theme& theme) override;
    QSize minimumSizeHint() const override;

protected:
    PresenceBanner(Kind kind, ViewContext context, const Theme& theme, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void placeBadge();
    void wrap();
    void apply();
    void dismiss();
    void confirmDays(const core::DayMap& days);
    QColor color() const;

    Kind m_kind;
    ViewContext m_context;
    const Theme* m_theme;
    double m_total = 0;
    QWidget* m_left = nullptr;
    QWidget* m_middle = nullptr;
    QWidget* m_buttons = nullptr;
    QGridLayout* m_grid = nullptr;
    Dot* m_dot = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_sliderLabel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_amount = nullptr;
    LineIconButton* m_daysButton = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_dismiss = nullptr;
    // The idle dot pulses; the away dot stands still.
    std::unique_ptr<OpacityLoop> m_pulse;
    QPointer<DayAmountsEditor> m_editor;
    bool m_wrapped = false;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
