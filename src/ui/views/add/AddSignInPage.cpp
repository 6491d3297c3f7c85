// The add dialog's sign-in body.
#include "ui/views/add/AddSignInPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/widgets/SignInStatus.h"
#include "ui/views/Theme.h"
#include "ui/views/widgets/WarningBanner.h"
#include "ui/views/add/AddDialogParts.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {

// Builds the page body for a user who is not known to be signed in: one centred line while the
// sign-in is checked, or a warning banner with a sign-in button and a hint. The kind is fixed at
// construction, so a change of kind needs a new page. Later changes of the busy state and the
// error reach the banner through showSignIn. The button text comes from this one helper both at
// first and on each update.
QString actionLabel(bool busy) {
    return busy ? QStringLiteral("Přihlašuji…") : QStringLiteral("Přihlásit se");
}

}  // namespace

AddSignInPage::AddSignInPage(Kind kind, const SignInStatus& signIn, std::function<void()> login,
                             const Theme& theme, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("addSignInBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    if (kind == Kind::Checking) {
        auto* checking = plainLabel(QStringLiteral("addChecking"),
                                    QStringLiteral("Ověřuji přihlášení…"), bodyFont(12), this);
        checking->setAlignment(Qt::AlignCenter);
        checking->setContentsMargins(4, 14, 4, 14);
        setTextColor(checking, theme.text3);
        column->addWidget(checking);
    } else {
        WarningBanner::Options o;
        o.title = QStringLiteral("Nejsi přihlášen(a)");
        o.text = QStringLiteral("Požadavky lze přidávat až po přihlášení přes Google.");
        // The current error and busy state go in at once, so a page built in the middle of a
        // sign-in starts out right.
        o.error = signIn.error();
        o.actionLabel = actionLabel(signIn.busy());
        o.actionTooltip = QStringLiteral("Otevře přihlášení přes Google v prohlížeči");
        o.action = std::move(login);
        o.busy = signIn.busy();
        // Created in this branch alone: for Checking the pointer stays null, and showSignIn relies
        // on that.
        m_banner = new WarningBanner(o, theme, this);
        m_banner->setObjectName(QStringLiteral("addSignInBanner"));
        column->addWidget(m_banner);
        auto* hint = plainLabel(
            QStringLiteral("addSignInHint"),
            QStringLiteral("Po přihlášení se tu objeví požadavky přiřazené na tebe (z plánu a "
                           "helpdesku) a půjde je aktivovat."),
            bodyFont(11), this);
        hint->setWordWrap(true);
        setTextColor(hint, theme.text3);
        column->addWidget(hint);
    }
    // Takes up the spare height, which keeps the content at the top.
    column->addStretch(1);
}

void AddSignInPage::showSignIn(const SignInStatus& signIn) {
    if (!m_banner) return;
    m_banner->setError(signIn.error());
    m_banner->setBusy(signIn.busy());
    m_banner->setActionLabel(actionLabel(signIn.busy()));
}

}  // namespace stintbar::views
