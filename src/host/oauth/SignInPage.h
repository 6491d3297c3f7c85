// The consent page reached through the sign-in receiver itself: the browser is handed only the
// receiver's start address, and the receiver, which serves the user's own programs alone, sends
// it on to the consent page. So the page's address (which carries the sign-in's state, its
// challenge and the receiver's port) never appears on a command line, where every local user can
// read it, nor in a file another program of the user would have to be allowed to read.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QPointer>
#include <QString>

#include "host/SystemOpener.h"

namespace stintbar::host::oauth {

class OauthHost;

// The port of the loopback receiver named by the `redirect_uri` of an http or https address
// ("http://127.0.0.1:<port>/callback"), or nothing: the address is no consent page of ours.
std::optional<std::uint16_t> loopbackRedirectPort(const std::string& url);

// One receiver's start address and the consent page it leads to, shared between the command
// calls (which set the page) and the running receiver (which serves it).
class ConsentPage {
public:
    // A start path no other program can guess: "/start/" and 32 random hexadecimal digits.
    ConsentPage();
    const std::string& startPath() const { return m_startPath; }
    // Only an address of printable ASCII is kept: it goes into an answer's head as it stands.
    bool setAddress(const std::string& url);
    std::optional<std::string> address() const;

private:
    std::string m_startPath;
    mutable std::mutex m_lock;
    std::optional<std::string> m_address;
};

// The answer to a visit of the start address: 303 to the consent page, never cached.
std::string startAnswerBytes(const std::string& address);

// The system opener of open_external: the consent page of a sign-in whose receiver is open goes
// to the browser as the receiver's start address, one whose receiver is not open goes nowhere;
// everything else goes to `inner` unchanged.
class SignInPageOpener final : public SystemOpener {
public:
    SignInPageOpener(SystemOpener& inner, OauthHost* oauth);
    std::optional<std::string> open(const QString& target) override;

private:
    SystemOpener& m_inner;
    QPointer<OauthHost> m_oauth;
};

}  // namespace stintbar::host::oauth
