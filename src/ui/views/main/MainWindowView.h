// The main window: header with its menu and toast, the unlogged total and the controls, the
// pause, idle and away banners, the split bar, the active and paused requests, the archive, and
// the dialogs that open inside it as overlays.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "ui/bridge/Lifetime.h"
#include "ui/core/RequestRows.h"
#include "ui/server/SessionUser.h"
#include "ui/views/Theme.h"
#include "ui/views/ViewContext.h"
#include "ui/views/dialogs/WorklogSender.h"
#include "ui/views/main/MainHeader.h"
#include "ui/views/main/OverlayStack.h"
#include "ui/views/main/RemoveMenu.h"
#include "ui/views/main/Toast.h"
#include "ui/views/widgets/UpdateOfferModel.h"

class QScrollArea;
class QVBoxLayout;

namespace stintbar::views {

class FixedTextLabel;
class HistoryList;
class MainLooks;
class MainMenuActions;
class PauseBanner;
class RequestRow;
class RequestSections;
class SectionHead;

class MainWindowView : public QWidget {
    Q_OBJECT
public:
    using Layer = OverlayStack::Layer;
    static constexpr std::size_t kLayers = OverlayStack::kLayers;
    static constexpr int kToastMs = Toast::kShownMs;

    explicit MainWindowView(ViewContext context, QWidget* parent = nullptr);
    ~MainWindowView() override;

    // The name shown for a user: first and last name, else the short name, else the e-mail.
    static QString userName(const std::optional<server::SessionUser>& user);
    // "Stintbar", the version when known, and " — " with the user name when there is one.
    static QString windowTitle(const std::optional<QString>& version, const QString& user);

    // Puts `overlay` on its layer (replacing what was there) over the whole window, above the
    // lower layers and below the higher ones. The view takes it.
    void showOverlay(Layer layer, QWidget* overlay);
    void closeOverlay(Layer layer);
    QWidget* overlay(Layer layer) const;

    // The dialogs that open inside the window. The finish dialog of the request already shown
    // keeps its choices; the send dialog starts fresh each time. A finish for a request that
    // does not exist shows nothing.
    void openSend();
    void openFinish(const std::string& id);
    const std::optional<std::string>& finishTarget() const { return m_finishTarget; }
    void openCalendar(const std::string& id);
    void openRemoveMenu(const std::string& tno, RemoveMenu::Target target, QPoint globalPos);

    void showToast(const QString& text);
    std::optional<QString> toast() const { return m_toast->text(); }
    // The row whose total-time editor is open; at most one.
    const std::optional<std::string>& editing() const { return m_editing; }
    void toggleEditor(const std::string& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // How far the rows and the archive are built. The window's first paint waits only for what
    // it shows: the rows that fit on the screen, and the archive when they leave room for it.
    // The rest follows on the next turns of the event loop, a few rows a turn, in the order they
    // show (so that Tab meets them in that order too); from then on every render builds all.
    enum class Build {
        BeforeShow,  // the window's size is not known yet: nothing is built
        FirstPaint,  // the render before the first paint: what is seen
        Batches,     // after it: kRowsPerTurn more rows a turn, then the archive
        Done,
    };
    static constexpr std::size_t kRowsPerTurn = 6;
    // How many rows the render may make now; none: all of them.
    std::optional<std::size_t> rowBudget(const core::RequestRows& rows);
    void postCatchUp();

    // Whether the desktop shows the tray icon; true outside the host.
    bool trayShown() const;
    // A fresh sender for a dialog about to open; the dialog takes it over.
    WorklogSender* newSender();
    void buildBody();
    void render();
    void applyTheme(const std::string& name);
    void setMenuOpen(bool open);
    void updateTitle();
    void raiseOverlays();
    QCoro::Task<> startSignIn();
    void refreshNames();

    ViewContext m_context;
    const Theme* m_theme;
    std::optional<QString> m_version;
    QString m_user;
    std::optional<std::string> m_editing;
    std::optional<std::string> m_finishTarget;
    std::optional<std::string> m_calendarTarget;

    HeaderBar* m_header = nullptr;
    QPointer<HeaderMenu> m_menu;
    FocusReturn m_menuOpener;
    Toast* m_toast = nullptr;
    std::unique_ptr<MainMenuActions> m_menuActions;
    MainLooks* m_looks = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    FixedTextLabel* m_total = nullptr;
    QLabel* m_chip = nullptr;
    QWidget* m_pauseSection = nullptr;
    PauseBanner* m_pauseBanner = nullptr;
    QVBoxLayout* m_updateSlot = nullptr;
    QVBoxLayout* m_presenceSlot = nullptr;
    QVBoxLayout* m_splitBarSlot = nullptr;
    HistoryList* m_history = nullptr;
    std::unique_ptr<RequestSections> m_requests;
    QString m_chipLook;
    Build m_build = Build::BeforeShow;
    bool m_rowsFillScreen = false;  // the rows of the first paint reach past the window's bottom
    bool m_catchUpPosted = false;
    bool m_painted = false;

    // Submissions outlive the dialog that started them: a closed dialog's accepted worklogs are
    // still committed.
    std::unique_ptr<UpdateOfferModel> m_ownUpdates;
    OverlayStack m_overlays{this};
    std::vector<bridge::Subscription> m_subscriptions;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
