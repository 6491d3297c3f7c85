// The consent page handed to the browser through a private file, so that its address (which
// carries the sign-in's state, its challenge and the receiver's port) never appears in the command
// line of the opener or the browser, where every local user could read it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <QPointer>
#include <QString>

#include "host/SystemOpener.h"

namespace stintbar::host::oauth {

class OauthHost;

// The port of the loopback receiver named by the `redirect_uri` of an http or https address
// ("http://127.0.0.1:<port>/callback"), or nothing: the address is no consent page of ours.
std::optional<std::uint16_t> loopbackRedirectPort(const std::string& url);

// A small HTML page that sends the browser on to `url` at once.
std::string redirectPage(const std::string& url);

// The pages of the sign-ins in progress, one per receiver's port, each readable by the user alone
// (0600) in a folder only the user may enter: $XDG_RUNTIME_DIR when it is such a folder, else the
// data folder. A page goes when its sign-in ends, and all of them with this object.
class SignInPages {
public:
    explicit SignInPages(QString folder = {});
    ~SignInPages();
    SignInPages(const SignInPages&) = delete;
    SignInPages& operator=(const SignInPages&) = delete;

    // Writes the page for `url`, replacing an older one of the port; its path, or the error text.
    std::variant<QString, std::string> write(std::uint16_t port, const std::string& url);
    void remove(std::uint16_t port);

    // The folder used when none is given.
    static QString privateFolder();

private:
    QString m_folder;
    std::map<std::uint16_t, QString> m_pages;
};

// The system opener of open_external: the consent page of a sign-in that waits goes to the
// browser as a private page file; everything else goes to `inner` unchanged.
class SignInPageOpener final : public SystemOpener {
public:
    SignInPageOpener(SystemOpener& inner, OauthHost* oauth);
    std::optional<std::string> open(const QString& target) override;

private:
    SystemOpener& m_inner;
    QPointer<OauthHost> m_oauth;
};

}  // namespace stintbar::host::oauth
