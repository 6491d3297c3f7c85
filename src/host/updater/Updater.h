// The host's updater: the update endpoint, the release record, download, signature check,
// install and restart.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include "BuildConfig.h"
#include "host/updater/Installation.h"
#include "host/updater/PackageInstaller.h"
#include "host/updater/ReleaseRecord.h"

namespace stintbar::host::updater {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The platform as the update endpoint and the release record name it.
#if defined(Q_OS_MACOS)
inline constexpr const char* kTarget = "darwin";
#else
inline constexpr const char* kTarget = "linux";
#endif
#if defined(__aarch64__)
inline constexpr const char* kArch = "aarch64";
#else
inline constexpr const char* kArch = "x86_64";
#endif

inline constexpr const char* kEndpointPath =
    "/api/stintbar/update/{{target}}/{{arch}}/{{current_version}}";

struct UpdaterConfig {
    std::string endpoint;        // with the {{target}}, {{arch}}, {{current_version}} placeholders
    std::string publicKey;       // base64 of the minisign public-key file
    std::string currentVersion;  // the running program's
    std::string target = kTarget;
    std::string arch = kArch;
    InstalledTree tree;
    // A program of the system's package manager is offered updates but never downloads them.
    Installation installation;
    // The largest package downloaded; a server that announces a larger one is not listened to.
    qint64 maxPackageBytes = build::kUpdateMaxBytes;
    // The TLS settings of every request (tests add their own authority); the system's otherwise.
    std::optional<QSslConfiguration> tls;
    // Starts the executable at the given path and ends this program in order.
    std::function<void(const QString& executable)> restart;
};

// An update found by a check, with the headers and time-out of that check for its download.
struct Update {
    ReleaseRecord release;
    std::string currentVersion;
    Headers headers;
    std::chrono::milliseconds timeout{0};
    // The package that the system's package manager updates; the updater installs nothing then.
    std::optional<std::string> systemPackage;
};

class Updater : public QObject {
    Q_OBJECT
public:
    explicit Updater(UpdaterConfig config, QObject* parent = nullptr);

    // The endpoint with its placeholders filled in (their URL-encoded forms too).
    QUrl endpointUrl() const;

    // Asks the endpoint; the update when the server offers a newer version, nothing on 204 or
    // an older one. The whole check takes at most `timeout`. Throws UpdateError on any failure.
    QCoro::Task<std::optional<Update>> check(Headers headers, std::chrono::milliseconds timeout);

    // Downloads the package with the check's headers (`timeout` bounds each silence of the
    // transfer), verifies its signature and only then installs it. Throws UpdateError; for a
    // program of the system's package manager before any download.
    QCoro::Task<> downloadAndInstall(Update update);

    // Starts the installed program anew and ends this one in order. Throws UpdateError when
    // there is no executable program to start.
    void restart();

private:
    QNetworkRequest request(const QUrl& url, const Headers& headers) const;

    UpdaterConfig m_config;
    QNetworkAccessManager m_network;
};

}  // namespace stintbar::host::updater
