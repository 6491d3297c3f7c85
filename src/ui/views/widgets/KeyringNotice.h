// The notice that the sign-in will not be remembered because the system's secret store keeps
// nothing, with the reason (no keyring, a locked one); shown once, while that lasts.
#pragma once

#include <QWidget>

#include "ui/server/AuthService.h"
#include "ui/views/Themed.h"

namespace stintbar::views {

class WarningBanner;

class KeyringNotice : public QWidget, public Themed {
    Q_OBJECT
public:
    // `auth` may be null (nothing to sign in to: never shown). `dismissable` offers "Rozumím",
    // after which the notice stays away for the rest of the run. `spacing` px above the banner.
    KeyringNotice(server::AuthService* auth, bool dismissable, int spacing, const Theme& theme,
                  QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

signals:
    // The notice appeared or went.
    void shownChanged();

private:
    void render();

    server::AuthService* m_auth;
    WarningBanner* m_banner;
    bool m_dismissed = false;
};

}  // namespace stintbar::views
