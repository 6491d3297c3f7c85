// Checking, installing and dismissing the update offer of a view.
#include "ui/views/widgets/UpdateOfferModel.h"

#include "ui/bridge/LogForwarding.h"

namespace stintbar::views {

UpdateOfferModel::Check UpdateOfferModel::checkWith(bridge::HostBridge& host,
                                                    server::AuthService* auth) {
    update::TrySilent trySilent;
    if (auth) trySilent = [auth] { return auth->trySilent(); };
    return [&host, trySilent] { return update::checkForUpdate(host, trySilent); };
}

UpdateOfferModel::UpdateOfferModel(bridge::HostBridge& host, Check check,
                                   std::optional<std::chrono::milliseconds> interval,
                                   QObject* parent)
    : QObject(parent), m_host(host), m_check(std::move(check)), m_interval(interval) {
    if (interval) {
        m_timer.setInterval(*interval);
        connect(&m_timer, &QTimer::timeout, this, [this] { runCheck(); });
        m_timer.start();
    }
    runCheck();
}

UpdateOfferModel::~UpdateOfferModel() = default;

QCoro::Task<> UpdateOfferModel::runCheck() {
    if (!m_check) co_return;
    const auto alive = m_lifetime.watch();
    std::optional<update::UpdateOffer> found;
    try {
        found = co_await m_check();
    } catch (...) {
        // checkForUpdate logs its own failures; a check never disturbs the view.
    }
    if (!alive) co_return;
    // A check that finds nothing leaves a shown offer, and the offer being installed stays.
    if (!found || m_busy) co_return;
    // The user cannot act on it here: said once, it is not repeated every hour.
    if (found->systemPackage && found->version == m_dismissedPackageVersion) co_return;
    m_update = std::move(found);
    emit changed();
}

QCoro::Task<> UpdateOfferModel::apply() {
    if (!m_update || !m_update->apply || m_busy) co_return;
    const auto alive = m_lifetime.watch();
    bridge::HostBridge& host = m_host;
    m_error.reset();
    m_busy = true;
    emit changed();
    // The offer may be replaced or dismissed while it installs: the install runs on a copy.
    const std::function<QCoro::Task<>()> install = m_update->apply;
    QString message;
    try {
        co_await install();
        // A successful install restarts the program; the offer stays busy until then.
        co_return;
    } catch (const std::exception& e) {
        bridge::logError(host, "Aktualizace selhala:", e);
        message = QString::fromStdString(e.what());
    } catch (...) {
        bridge::logError(host, "Aktualizace selhala:", std::current_exception());
    }
    if (!alive) co_return;
    m_error = message;
    m_busy = false;
    emit changed();
}

void UpdateOfferModel::dismiss() {
    if (m_update && m_update->systemPackage) m_dismissedPackageVersion = m_update->version;
    m_update.reset();
    m_error.reset();
    emit changed();
}

}  // namespace stintbar::views
