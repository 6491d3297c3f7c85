// Submitting worklogs before committing them.
#include "ui/views/dialogs/WorklogSender.h"

#include <exception>

#include "ui/bridge/LogForwarding.h"
#include "ui/server/AuthError.h"

namespace stintbar::views {

WorklogSender::WorklogSender(server::Backend* backend, bridge::HostBridge* host,
                             std::shared_ptr<TimeOnItsWay> onItsWay, QObject* parent)
    : QObject(parent),
      m_backend(backend),
      m_host(host),
      m_windowOnItsWay(onItsWay ? std::move(onItsWay) : std::make_shared<TimeOnItsWay>()) {}

WorklogSender::~WorklogSender() {
    *m_alive = false;
    settle();
}

void WorklogSender::settle() {
    for (const auto& tno : m_onTheirWay) m_windowOnItsWay->erase(m_windowOnItsWay->find(tno));
    m_onTheirWay.clear();
}

void WorklogSender::clearError() {
    if (!m_error) return;
    m_error.reset();
    emit changed();
}

void WorklogSender::release(QObject* keeper) {
    if (!m_sending) return;
    m_released = true;
    setParent(keeper);
}

bool WorklogSender::run(std::vector<server::WorklogEntry> entries, std::function<void()> apply,
                        std::function<void()> done) {
    if (m_sending) return false;
    for (const auto& entry : entries) {
        if (!m_windowOnItsWay->contains(entry.tno)) continue;
        m_error = QString::fromUtf8(kOnItsWayError).arg(QString::fromStdString(entry.tno));
        emit changed();
        return false;
    }
    for (const auto& entry : entries) {
        m_windowOnItsWay->insert(entry.tno);
        m_onTheirWay.push_back(entry.tno);
    }
    m_error.reset();
    m_sending = true;
    emit changed();
    submit(std::move(entries), std::move(apply), std::move(done));
    return true;
}

QCoro::Task<> WorklogSender::submit(std::vector<server::WorklogEntry> entries,
                                    std::function<void()> apply, std::function<void()> done) {
    auto alive = m_alive;
    std::optional<QString> failure;
    try {
        if (!entries.empty() && m_backend) co_await m_backend->submit(std::move(entries));
    } catch (const server::HostCommandError&) {
        // A host's bare error text is not written for the user.
        failure = QString::fromUtf8(kFallbackError);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what()).trimmed();
        failure = message.isEmpty() ? QString::fromUtf8(kFallbackError) : message;
    } catch (...) {
        failure = QString::fromUtf8(kFallbackError);
    }
    if (!*alive) co_return;
    settle();
    if (failure) {
        m_sending = false;
        if (m_released) {
            // No dialog is left to show it; the time stays held for the next try.
            if (m_host) bridge::logError(*m_host, "Odeslání selhalo:", *failure);
            deleteLater();
            co_return;
        }
        m_error = failure;
        emit changed();
        co_return;
    }
    // Accepted by the server: commit once, whatever happened to the dialog meanwhile.
    if (apply) apply();
    m_sending = false;
    emit changed();
    if (done) done();
    if (m_released) deleteLater();
}

}  // namespace stintbar::views
