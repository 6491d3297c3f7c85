// The update check, the download and the hand-over to the signature check and the installer.
#include "host/updater/Updater.h"

#include <algorithm>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <qcoro/qcoronetworkreply.h>

#include "common/BoundedJson.h"
#include "host/updater/Minisign.h"
#include "host/updater/UpdateError.h"

namespace stintbar::host::updater {

namespace {
// The largest answer of the update check that is read at all.
constexpr qsizetype kMaxRecordBytes = 16 * 1024 * 1024;

// The coroutine may be resumed from inside one of the reply's own signals, where deleting the
// object at once would pull it away from under the emitting code. Disconnecting also cuts off
// lambdas that refer to locals of the coroutine.
struct LaterDelete {
    // Its signals stop with the coroutine that owns it; the object goes on the next loop turn.
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, LaterDelete>;

void requireHttps(const QUrl& url, const char* what) {
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        throw UpdateError(std::string(what) + " musí začínat https://.");
}

// Zero means that no HTTP answer arrived. The callers let it pass their status check, so that the
// reply's network error is reported instead.
int httpStatus(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// The placeholder may stand with plain braces or percent-encoded ones; the second form ignores
// case, so "%7b%7barch%7d%7d" is filled in as well.
QString fill(QString text, const QString& name, const QString& value) {
    text.replace(QStringLiteral("{{") + name + QStringLiteral("}}"), value);
    text.replace(QStringLiteral("%7B%7B") + name + QStringLiteral("%7D%7D"), value,
                 Qt::CaseInsensitive);
    return text;
}
}  // namespace

Updater::Updater(UpdaterConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)) {
    // Never follow a redirect from https to http.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QUrl Updater::endpointUrl() const {
    QString text = QString::fromStdString(m_config.endpoint);
    text = fill(text, QStringLiteral("target"), QString::fromStdString(m_config.target));
    text = fill(text, QStringLiteral("arch"), QString::fromStdString(m_config.arch));
    text = fill(text, QStringLiteral("current_version"),
                QString::fromStdString(m_config.currentVersion));
    return QUrl(text, QUrl::StrictMode);
}

// Setting a raw header replaces an earlier value of the same name, so the "Accept" that callers
// set afterwards wins over one in `headers`.
QNetworkRequest Updater::request(const QUrl& url, const Headers& headers) const {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    if (m_config.tls) request.setSslConfiguration(*m_config.tls);
    return request;
}

QCoro::Task<std::optional<Update>> Updater::check(Headers headers,
                                                  std::chrono::milliseconds timeout) {
    if (m_config.endpoint.empty())
        throw UpdateError("Adresa pro kontrolu aktualizací není nastavena.");
    const QUrl url = endpointUrl();
    requireHttps(url, "Adresa pro kontrolu aktualizací");
    // An update that could never pass the signature check is not worth offering.
    MinisignKey::fromBase64File(m_config.publicKey);

    QNetworkRequest req = request(url, headers);
    // The headers carry the user's session token: a redirect to another origin is not followed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::SameOriginRedirectPolicy);
    req.setRawHeader("Accept", "application/json");
    ReplyPtr reply(m_network.get(req));
    // A release record is a few hundred bytes: an answer past the bound is cut off as it comes.
    bool tooLarge = false;
    QByteArray body;
    auto take = [&](const QByteArray& chunk) {
        if (tooLarge) return;
        if (body.size() + chunk.size() > kMaxRecordBytes) {
            tooLarge = true;
            body.clear();
            reply->abort();
            return;
        }
        body += chunk;
    };
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] { take(reply->readAll()); });
    if (!co_await qCoro(reply.get()).waitForFinished(timeout)) {
        reply->abort();
        throw UpdateError("Kontrola aktualizací překročila časový limit.");
    }
    if (tooLarge)
        throw UpdateError("Odpověď serveru aktualizací je příliš velká (víc než 16 MiB).");
    if (reply->isOpen()) take(reply->readAll());
    const int status = httpStatus(*reply);
    if (status == 204) co_return std::nullopt;
    if (status != 0 && (status < 200 || status > 299))
        throw UpdateError("Server aktualizací odpověděl stavem " + std::to_string(status) + ".");
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateError("Spojení se serverem aktualizací selhalo: " +
                          reply->errorString().toStdString());
    requireHttps(reply->url(), "Adresa pro kontrolu aktualizací");

    const nlohmann::json record =
        parseBoundedJson(std::string_view(body.constData(), std::size_t(body.size())));
    if (record.is_discarded()) throw UpdateError("Odpověď serveru aktualizací není platný JSON.");
    auto release = newerRelease(ReleaseRecord::parse(record, m_config.target + "-" + m_config.arch),
                                m_config.currentVersion);
    if (!release) co_return std::nullopt;
    co_return Update{std::move(*release), m_config.currentVersion, std::move(headers), timeout,
                     m_config.installation.systemPackage};
}

QCoro::Task<> Updater::downloadAndInstall(Update update) {
    // Nothing is fetched that could not be installed.
    if (m_config.installation.systemPackage) throw UpdateError(kSystemPackageUpdate);
    const QUrl url(QString::fromStdString(update.release.url), QUrl::StrictMode);
    requireHttps(url, "Adresa balíčku aktualizace");
    const MinisignKey key = MinisignKey::fromBase64File(m_config.publicKey);

    // Downloaded outside the installation; only a verified package goes any further.
    QTemporaryDir download;
    if (!download.isValid()) throw UpdateError("Pro stažení aktualizace nelze vytvořit složku.");
    const QString packagePath = download.filePath(QStringLiteral("package.tar.gz"));
    QFile package(packagePath);
    if (!package.open(QIODevice::WriteOnly))
        throw UpdateError("Stažený balíček nelze uložit: " + package.errorString().toStdString());

    // The check's headers carry the user's session token: they go only to the update server's
    // own origin, and a redirect elsewhere is not followed with them.
    const QUrl endpoint = endpointUrl();
    const bool sameOrigin = url.scheme() == endpoint.scheme() && url.host() == endpoint.host() &&
                            url.port(443) == endpoint.port(443);
    QNetworkRequest req = request(url, sameOrigin ? update.headers : Headers{});
    if (sameOrigin)
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    req.setRawHeader("Accept", "application/octet-stream");
    if (update.timeout.count() > 0) req.setTransferTimeout(int(update.timeout.count()));
    ReplyPtr reply(m_network.get(req));
    bool written = true;
    bool tooLarge = false;
    qint64 received = 0;
    // The limit is the build's, or the length the server announced when that is smaller: a
    // server that sends more than it announced, or more than any update may have, is cut off.
    qint64 limit = m_config.maxPackageBytes;
    auto take = [&](const QByteArray& chunk) {
        if (tooLarge) return;
        received += chunk.size();
        if (received > limit) {
            tooLarge = true;
            reply->abort();
            return;
        }
        written = written && package.write(chunk) == chunk.size();
    };
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid() || httpStatus(*reply) < 200 || httpStatus(*reply) > 299) return;
        limit = std::min(limit, announced.toLongLong());
        if (announced.toLongLong() > m_config.maxPackageBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] { take(reply->readAll()); });
    co_await qCoro(reply.get()).waitForFinished();
    // An aborted reply is closed: there is nothing left to read.
    if (reply->isOpen()) take(reply->readAll());
    package.close();
    if (tooLarge) throw UpdateError("Balíček aktualizace je příliš velký.");

    const int status = httpStatus(*reply);
    if (status != 0 && (status < 200 || status > 299))
        throw UpdateError("Server odpověděl na stažení aktualizace stavem " +
                          std::to_string(status) + ".");
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateError("Stažení aktualizace selhalo: " + reply->errorString().toStdString());
    requireHttps(reply->url(), "Adresa balíčku aktualizace");
    if (!written) throw UpdateError("Stažený balíček nelze uložit.");

    verifyMinisign(packagePath, update.release.signature, key, m_config.maxPackageBytes);
    co_await installPackage(packagePath, m_config.tree, update.release.version);
}

// Both checks come before the restart function is called, so a failure throws while the program is
// still running. After an install the same path leads into the new tree, because the folders have
// changed places.
void Updater::restart() {
    const QString executable = m_config.tree.executablePath();
    if (!QFileInfo(executable).isExecutable())
        throw UpdateError("Nainstalovaný program nelze spustit.");
    if (!m_config.restart) throw UpdateError("Program nelze restartovat.");
    m_config.restart(executable);
}

}  // namespace stintbar::host::updater
