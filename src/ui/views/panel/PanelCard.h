// The panel card: the pin, the update, sign-in and link-scheme banners, the tracking status with
// the unlogged total, the share bar, one row per request, the snooze choices while tracking is
// halted, and the buttons that open the add dialog, the send dialog and the main window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/bridge/Lifetime.h"
#include "ui/core/RequestRows.h"
#include "ui/core/TrackerState.h"
#include "ui/views/Theme.h"
#include "ui/views/ViewContext.h"
#include "ui/views/panel/PanelParts.h"
#include "ui/views/widgets/KeyedRows.h"
#include "ui/views/widgets/SignInStatus.h"
#include "ui/views/widgets/UpdateOfferModel.h"

class QVBoxLayout;

namespace stintbar::views {

class StatusDot;
class WarningBanner;

namespace panel {
class PanelRow;
}

class PanelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kUpdateIntervalMs = 3600000;

    // What the card asks of the view that shows it.
    struct Inputs {
        std::function<void()> openMain;
        std::function<void()> openSend;
        std::function<void()> openAdd;
        std::function<void()> togglePin;
    };

    PanelCard(ViewContext context, Inputs inputs, QWidget* parent = nullptr);
    ~PanelCard() override;

    void setPinned(bool pinned);
    // The card's height at its fixed width, with its layout brought up to date now.
    int contentHeight();

    SignInStatus& signIn() { return *m_signIn; }
    UpdateOfferModel& updateOffer() { return *m_update; }
    // Whether the link scheme is registered: undecided until the first check answers.
    std::optional<bool> schemeRegistered() const { return m_registered; }

    // Checks whether the stintbar: link scheme is registered (a failed check counts as yes).
    void checkScheme();
    // Registers the scheme through the host; ignored while a registration runs.
    void registerScheme();

signals:
    void pointerEntered();
    void pointerLeft();
    // Something that may change the card's height was shown, hidden or rewritten.
    void contentChanged();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the card's height and layout follow from, as last rendered: the rows (whose figures
    // change every second without moving anything, see core::sameLayout), whether tracking is
    // halted and whether a snooze counts down.
    struct Shape {
        core::TrackerState state;  // what the rows were made from
        core::RequestRows rows;
        bool paused = false;
        bool countdown = false;
    };

    void stateChanged();
    core::RequestRows rowsOf(const core::TrackerState& state) const;
    bool sameShape(const core::TrackerState& state) const;
    // Rewrites the whole card from the current state and tells the view its content changed.
    void render();
    void renderNow();
    void renderNow(core::RequestRows rows);
    void renderRows(const core::RequestRows& rows);
    // The empty panel's hint, naming the edge the strip is at; whether its text changed.
    bool renderHint();
    void renderSignIn();
    void renderScheme();
    void restyle();
    void finishRequest(const std::string& id);

    ViewContext m_context;
    Inputs m_inputs;
    const Theme* m_theme;
    SignInStatus* m_signIn;
    UpdateOfferModel* m_update;

    panel::PinButton* m_pin;
    QWidget* m_signInBox;
    WarningBanner* m_signInBanner;
    QWidget* m_schemeBox;
    WarningBanner* m_schemeBanner;
    StatusDot* m_statusDot;
    QLabel* m_statusLabel;
    panel::FixedTextLabel* m_total;
    QLabel* m_unloggedNote;
    panel::ShareBar* m_shareBar;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    KeyedRows<panel::PanelRow> m_rows;
    QWidget* m_snooze;
    QLabel* m_snoozeTitle;
    QLabel* m_snoozeLeft;
    panel::FixedTextLabel* m_snoozeCountdown;
    std::vector<QPushButton*> m_snoozeButtons;
    QPushButton* m_add;
    QPushButton* m_send;
    QLabel* m_hint;  // what the empty panel says
    QBoxLayout* m_bottom = nullptr;
    bool m_empty = false;          // no request in the list
    bool m_nothingToSend = false;  // the unlogged total is 0
    QPushButton* m_expand;

    Shape m_shape;
    // A state was left unrendered while hidden; the card catches up before it is seen or measured.
    bool m_stale = false;

    std::optional<bool> m_registered;
    bool m_registering = false;
    std::optional<QString> m_registrationError;
    int m_schemeCheck = 0;  // the latest check; older answers are dropped

    std::vector<bridge::Subscription> m_subscriptions;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
