// Private page files that lead the browser to the consent page.
#include "host/oauth/SignInPage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include "BuildConfig.h"
#include "host/Folders.h"
#include "host/oauth/LoopbackReceiver.h"
#include "host/oauth/LoopbackSocket.h"
#include "host/oauth/OauthCommands.h"

namespace stintbar::host::oauth {

namespace {

bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::uint16_t> loopbackRedirectPort(const std::string& url) {
    const QUrl page(QString::fromStdString(url));
    if (!page.isValid() ||
        (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http")))
        return std::nullopt;
    const QString redirect =
        QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const QUrl back(redirect);
    if (!back.isValid() || back.scheme() != QLatin1String("http") ||
        back.host() != QLatin1String("127.0.0.1") || back.path() != QLatin1String(kCallbackPath))
        return std::nullopt;
    const int port = back.port();
    if (port <= 0 || port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::string redirectPage(const std::string& url) {
    const std::string href = htmlEscaped(url);
    return "<!doctype html><html><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"refresh\" content=\"0;url=" +
           href +
           "\"><title>Stintbar</title></head><body style=\"font-family:sans-serif;"
           "padding:2rem;text-align:center\"><p><a href=\"" +
           href + "\">Pokračovat k přihlášení Google</a></p></body></html>";
}

QString SignInPages::privateFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime)) return QFile::decodeName(runtime);
    const QString data = appDataFolder();
    if (ensurePrivateFolder(data)) return {};  // no folder to write into
    return data;
}

SignInPages::SignInPages(QString folder) : m_folder(std::move(folder)) {}

SignInPages::~SignInPages() {
    for (const auto& [port, path] : m_pages) QFile::remove(path);
}

std::variant<QString, std::string> SignInPages::write(std::uint16_t port, const std::string& url) {
    const QString folder = m_folder.isEmpty() ? privateFolder() : m_folder;
    if (folder.isEmpty()) return std::string("no private folder for the sign-in page");
    remove(port);
    const QString name = QString::fromUtf8(build::kAppIdentifier) + QStringLiteral("-signin-") +
                         QString::number(QRandomGenerator::system()->generate64(), 16) +
                         QStringLiteral(".html");
    const QString path = folder + QLatin1Char('/') + name;
    // A fresh file of the user's own: never one planted under the name, never a link's target.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return systemErrorText(errno);
    const std::string page = redirectPage(url);
    std::size_t written = 0;
    while (written < page.size()) {
        const ssize_t n = ::write(fd, page.data() + written, page.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            QFile::remove(path);
            return systemErrorText(n < 0 ? error : EIO);
        }
        written += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, 0600);  // whatever the file-creation mask allowed
    ::close(fd);
    m_pages[port] = path;
    return path;
}

void SignInPages::remove(std::uint16_t port) {
    const auto it = m_pages.find(port);
    if (it == m_pages.end()) return;
    QFile::remove(it->second);
    m_pages.erase(it);
}

SignInPageOpener::SignInPageOpener(SystemOpener& inner, OauthHost* oauth)
    : m_inner(inner), m_oauth(oauth) {}

std::optional<std::string> SignInPageOpener::open(const QString& target) {
    const auto port = loopbackRedirectPort(target.toStdString());
    if (!port || !m_oauth || !m_oauth->state().flag(*port)) return m_inner.open(target);
    auto written = m_oauth->pages().write(*port, target.toStdString());
    // Without its page the address stays here: on a command line every local user could read it.
    if (auto* error = std::get_if<std::string>(&written))
        return "sign-in page not written: " + *error;
    return m_inner.open(std::get<QString>(written));
}

}  // namespace stintbar::host::oauth
