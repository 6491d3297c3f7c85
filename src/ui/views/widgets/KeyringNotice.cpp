// The keyring notice over a window's sign-in.
#include "ui/views/widgets/KeyringNotice.h"

#include <QVBoxLayout>

#include "ui/views/widgets/WarningBanner.h"

namespace stintbar::views {

// Shows a warning banner while the auth service reports a secret store problem and the user has
// not dismissed it. The service's signal and the banner's button both lead to render(), which
// works out the visibility afresh. Without a service the notice stays hidden.
KeyringNotice::KeyringNotice(server::AuthService* auth, bool dismissable, int spacing,
                             const Theme& theme, QWidget* parent)
    : QWidget(parent), m_auth(auth) {
    setObjectName(QStringLiteral("keyringNotice"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, spacing, 0, 0);
    WarningBanner::Options o;
    o.title = QStringLiteral("Přihlášení se nezapamatuje");
    o.text = QStringLiteral(
        "Po každém spuštění bude třeba se znovu přihlásit v prohlížeči, dokud úložiště hesel "
        "nebude fungovat.");
    if (dismissable) {
        o.actionLabel = QStringLiteral("Rozumím");
        o.actionTooltip = QStringLiteral("Skryje upozornění do příštího spuštění");
        o.action = [this] {
            m_dismissed = true;
            render();
        };
    }
    m_banner = new WarningBanner(std::move(o), theme, this);
    m_banner->setObjectName(QStringLiteral("keyringBanner"));
    column->addWidget(m_banner);
    // Hidden explicitly, so that showing the parent does not show it too: with no problem render()
    // returns before setVisible.
    setVisible(false);
    if (m_auth)
        connect(m_auth, &server::AuthService::secretStoreChanged, this, &KeyringNotice::render);
    render();
}

void KeyringNotice::setTheme(const Theme& theme) {
    m_banner->setTheme(theme);
}

void KeyringNotice::render() {
    const auto problem = m_auth ? m_auth->secretStoreProblem() : std::nullopt;
    if (problem)
        m_banner->setError(QString::fromStdString(server::secretStoreProblemText(*problem)));
    const bool shown = problem.has_value() && !m_dismissed;
    // isHidden() is the notice's own state; isVisible() is also false under a hidden parent, so
    // shownChanged would be emitted again without a change.
    if (shown == !isHidden()) return;
    setVisible(shown);
    emit shownChanged();
}

}  // namespace stintbar::views
