// QtKeychain jobs behind the secret store: one job per call, a time limit, Czech errors.
#include "host/platform/KeychainSecretStore.h"

#include <atomic>

#include <QTimer>
#include <qt6keychain/keychain.h>

#include "wire/WireNames.h"

namespace stintbar::host::platform {

namespace {

constexpr const char* kUnavailable = wire::secret_error::kUnavailable;
constexpr const char* kDenied = wire::secret_error::kDenied;
constexpr const char* kNoAnswer = wire::secret_error::kNoAnswer;

// Whichever comes first, the job's end or the time limit, answers; the other is dropped.
struct Pending {
    explicit Pending(SecretStore::Done d) : done(std::move(d)) {}
    void answer(SecretStore::Result r) {
        if (answered.exchange(true)) return;
        done(std::move(r));
        done = nullptr;
    }
    SecretStore::Done done;
    std::atomic<bool> answered{false};
};

SecretStore::Result failure(const char* error, std::string detail) {
    SecretStore::Result r;
    r.status = SecretStore::Status::Failed;
    r.error = error;
    r.detail = std::move(detail);
    return r;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout) {}

void KeychainSecretStore::read(const std::string& key, Done done) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(QString::fromStdString(key));
    run(job, Kind::Read, std::move(done));
}

void KeychainSecretStore::write(const std::string& key, const std::string& value, Done done) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(QString::fromStdString(key));
    job->setTextData(QString::fromStdString(value));
    run(job, Kind::Write, std::move(done));
}

void KeychainSecretStore::remove(const std::string& key, Done done) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(QString::fromStdString(key));
    run(job, Kind::Remove, std::move(done));
}

void KeychainSecretStore::run(QKeychain::Job* job, Kind kind, Done done) {
    // Where no real store answers, the library could keep the value in a plain settings file
    // instead; the refresh token must never end up in a file of ours.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    auto pending = std::make_shared<Pending>(std::move(done));

    QObject::connect(job, &QKeychain::Job::finished, job, [pending, kind](QKeychain::Job* j) {
        Result r;
        switch (j->error()) {
            case QKeychain::NoError:
                if (kind == Kind::Read)
                    r.value = static_cast<QKeychain::ReadPasswordJob*>(j)->textData().toStdString();
                break;
            case QKeychain::EntryNotFound:
                r.status = Status::NotFound;
                break;
            case QKeychain::AccessDenied:
            case QKeychain::AccessDeniedByUser:
                r = failure(kDenied, j->errorString().toStdString());
                break;
            default:
                r = failure(kUnavailable, j->errorString().toStdString());
                break;
        }
        pending->answer(std::move(r));
    });
    // A locked keyring whose prompt nobody answers, or a service that hangs, must not hold the
    // sign-in for ever. The job itself cannot be stopped; it ends on its own time.
    QTimer::singleShot(m_timeout, job, [pending, ms = m_timeout.count()] {
        pending->answer(failure(kNoAnswer, "no answer within " + std::to_string(ms) + " ms"));
    });
    job->start();
}

}  // namespace stintbar::host::platform
