// The add dialog: the requests assigned to the user in two columns (the plan by day, the
// helpdesk by priority), a search over both, and adding any request by its number.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include "ui/bridge/Lifetime.h"
#include "ui/server/Backend.h"
#include "ui/views/Theme.h"
#include "ui/views/ViewContext.h"
#include "ui/views/add/AssignedFetch.h"
#include "ui/views/add/AssignedLists.h"
#include "ui/views/widgets/SignInStatus.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace stintbar::views {

class AddSignInPage;
class AddToolbar;
class AssignableRow;
class DialogFrame;

class AddRequestDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 860;
    static constexpr int kSignedOutWidth = 460;
    static constexpr int kOverlayColumnsHeight = 440;

    // `windowMode`: the dialog fills its window (the add window); otherwise it is an overlay over
    // its parent (the preview). `onClose` is called by the close button.
    AddRequestDialog(ViewContext context, bool windowMode, std::function<void()> onClose,
                     QWidget* parent = nullptr);
    ~AddRequestDialog() override;

private:
    enum class Page { None, Checking, SignedOut, SignedIn };

    void listsFetched(server::AssignableList lists);
    QCoro::Task<> login();
    QCoro::Task<> addByNumber();
    void onSignInChanged();
    void buildPage(Page page);
    QWidget* buildColumn(bool plan);
    void renderToolbar();
    void renderLists(bool listsChanged);
    void rebuildPlan();
    void rebuildHelpdesk();
    void updateTracked();
    void scrollPlanToNearestDay();
    void restyle();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ViewContext m_context;
    bool m_windowMode;
    std::function<void()> m_onClose;
    const Theme* m_theme;
    SignInStatus m_signIn;
    server::AssignableList m_lists;
    AssignedFetch m_fetch;
    bool m_adding = false;
    std::optional<QString> m_addError;
    QString m_numberText;
    QString m_searchText;
    ShownAssigned m_shown;
    bool m_shownBuilt = false;

    Page m_page = Page::None;
    QPointer<DialogFrame> m_frame;
    QPointer<AddSignInPage> m_signInPage;
    QPointer<AddToolbar> m_toolbar;
    std::vector<QPointer<QWidget>> m_columns;
    QPointer<QLabel> m_planCount;
    QPointer<QLabel> m_helpdeskCount;
    QPointer<QScrollArea> m_planScroll;
    QPointer<QScrollArea> m_helpdeskScroll;
    QPointer<QWidget> m_planList;
    QPointer<QWidget> m_helpdeskList;
    std::vector<QPointer<AssignableRow>> m_rows;
    std::vector<bridge::Subscription> m_subscriptions;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
