// Follows up to ten redirects by hand so that every hop is recorded.
#include "fakes/FakeBrowser.h"

#include <QNetworkProxy>
#include <QNetworkReply>

namespace stintbar::fakes {

// Requests go straight to their address whatever proxy the machine has configured, so the hops to
// servers on the local machine don't depend on its settings.
FakeBrowser::FakeBrowser(QObject* parent) : QObject(parent) {
    m_network.setProxy(QNetworkProxy::NoProxy);
}

bool FakeBrowser::idle() const {
    for (const auto& v : m_visits) {
        if (!v.finished) return false;
    }
    return true;
}

void FakeBrowser::open(const QUrl& url) {
    // The visit is appended first so that go() can find it by index. An index stays valid when
    // another open() grows the list, while a reference held across the wait might not.
    m_visits.push_back({});
    go(static_cast<int>(m_visits.size()) - 1, url);
}

void FakeBrowser::go(int visit, const QUrl& url) {
    m_visits[visit].hops.push_back(url);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, visit, url] {
        reply->deleteLater();
        BrowserVisit& v = m_visits[visit];
        v.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        // hops already counts the first address, so a visit follows at most nine redirects; a
        // tenth address that redirects again is recorded as the final answer with its 3xx status.
        if (v.status >= 300 && v.status < 400 && !location.isEmpty() && v.hops.size() < 10) {
            // Location may be relative, so it is resolved against the address that sent it.
            go(visit, url.resolved(QUrl::fromEncoded(location)));
            return;
        }
        v.contentType = reply->rawHeader("Content-Type");
        v.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                              ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                              : -1;
        v.body = reply->readAll();
        v.finished = true;
        emit visitFinished();
    });
}

}  // namespace stintbar::fakes
