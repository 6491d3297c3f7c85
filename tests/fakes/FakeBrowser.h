// The "system browser" of the tests: opens an address and follows its redirects, as a user's
// browser does after the consent page.
#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace stintbar::fakes {

struct BrowserVisit {
    QList<QUrl> hops;  // every address the browser went to, in order
    int status = 0;    // of the last answer; 0 when the last address could not be reached
    QByteArray contentType;
    qint64 contentLength = -1;
    QByteArray body;
    bool finished = false;
};

class FakeBrowser : public QObject {
    Q_OBJECT
public:
    explicit FakeBrowser(QObject* parent = nullptr);

    void open(const QUrl& url);
    const QList<BrowserVisit>& visits() const { return m_visits; }
    bool idle() const;

signals:
    void visitFinished();

private:
    void go(int visit, const QUrl& url);

    QNetworkAccessManager m_network;
    QList<BrowserVisit> m_visits;
};

}  // namespace stintbar::fakes
