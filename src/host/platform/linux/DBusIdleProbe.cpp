// One blocking call a round, on the idle watch's thread; what counts as an answer and what as a
// broken service.
#include "host/platform/linux/DBusIdleProbe.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QVariant>

namespace stintbar::host {

DBusIdleService DBusIdleService::mutter() {
    return {QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")};
}

DBusIdleService DBusIdleService::muffin() {
    return {QStringLiteral("org.cinnamon.Muffin.IdleMonitor"),
            QStringLiteral("/org/cinnamon/Muffin/IdleMonitor/Core"),
            QStringLiteral("org.cinnamon.Muffin.IdleMonitor"), QStringLiteral("GetIdletime")};
}

DBusIdleService DBusIdleService::screenSaver() {
    return {QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime")};
}

DBusIdleProbe::DBusIdleProbe(DBusIdleService service, QDBusConnection bus)
    : m_service(std::move(service)), m_bus(std::move(bus)) {}

std::optional<std::uint64_t> DBusIdleProbe::idleSeconds() {
    if (!m_lostReason.empty()) return std::nullopt;
    if (!m_bus.isConnected()) {
        m_lostReason = "no session bus";
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service.service, m_service.path,
                                                       m_service.interface, m_service.method);
    call.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kAnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        if (error == QDBusError::NoReply || error == QDBusError::Timeout ||
            error == QDBusError::TimedOut) {
            if (++m_silentRounds >= kMaxSilentRounds)
                m_lostReason = "no answer in " + std::to_string(kMaxSilentRounds) + " rounds";
            return std::nullopt;
        }
        m_lostReason =
            (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
        return std::nullopt;
    }
    m_silentRounds = 0;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        m_lostReason = "an answer that is not one number";
        return std::nullopt;
    }
    // GetIdletime answers an unsigned 64-bit number, GetSessionIdleTime an unsigned 32-bit one;
    // other services have been seen to answer signed numbers.
    const QVariant value = reply.arguments().constFirst();
    std::uint64_t ms = 0;
    switch (value.metaType().id()) {
        case QMetaType::ULongLong:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            ms = value.toULongLong();
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Short: {
            const qlonglong signedMs = value.toLongLong();
            if (signedMs < 0) {
                m_lostReason = "a negative idle time (" + std::to_string(signedMs) + " ms)";
                return std::nullopt;
            }
            ms = static_cast<std::uint64_t>(signedMs);
            break;
        }
        default:
            m_lostReason = std::string("an answer of type ") + value.metaType().name();
            return std::nullopt;
    }
    if (ms > kMaxIdleMs) {
        m_lostReason = "an idle time of more than a year (" + std::to_string(ms) + " ms)";
        return std::nullopt;
    }
    return ms / 1000;
}

}  // namespace stintbar::host
