// The add dialog's body while nobody is known to be signed in: the check in progress, or the
// offer to sign in through Google with its progress and error.
#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

namespace stintbar::views {

class SignInStatus;
class Theme;
class WarningBanner;

class AddSignInPage : public QWidget {
public:
    enum class Kind { Checking, SignedOut };

    // `login` is what the offer's button does.
    AddSignInPage(Kind kind, const SignInStatus& signIn, std::function<void()> login,
                  const Theme& theme, QWidget* parent);

    // The offer follows the sign-in's progress and error; the check shows nothing of them.
    void showSignIn(const SignInStatus& signIn);

private:
    QPointer<WarningBanner> m_banner;
};

}  // namespace stintbar::views
