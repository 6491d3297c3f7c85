// Events, commands, windows and displays of the shell, as one window's user interface sees them.
#include "app/HostBridgeAdapter.h"

#include <cmath>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

namespace stintbar::app {

namespace {
Q_LOGGING_CATEGORY(lcWebview, "webview")
// Every event a window's user interface receives, with the milliseconds since start; off unless
// switched on with QT_LOGGING_RULES="stintbar.events.info=true" (for diagnosing window traffic).
Q_LOGGING_CATEGORY(lcEvents, "stintbar.events", QtWarningMsg)

qint64 msSinceStart() {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

bridge::DisplayInfo displayOf(const QScreen* screen) {
    const double s = screen->devicePixelRatio();
    const QRect g = screen->geometry();
    bridge::DisplayInfo d;
    if (!screen->name().isEmpty()) d.name = screen->name().toStdString();
    d.scaleFactor = s;
    // Qt keeps a display's corner in device pixels already; only its extent is scaled.
    d.x = g.x();
    d.y = g.y();
    d.width = static_cast<int>(std::lround(g.width() * s));
    d.height = static_cast<int>(std::lround(g.height() * s));
    return d;
}
}  // namespace

HostBridgeAdapter::HostBridgeAdapter(host::Shell& shell, std::optional<std::string> label,
                                     bridge::KeyValueStorage& storage, const core::Clock& clock)
    : m_shell(shell), m_label(std::move(label)), m_storage(storage), m_clock(clock) {}

void HostBridgeAdapter::emitEvent(const std::string& name, Payload payload) {
    m_shell.bus().emitEvent(name, std::move(payload));
}

bridge::Subscription HostBridgeAdapter::listen(const std::string& name,
                                               std::function<void(const Payload&)> handler) {
    if (lcEvents().isInfoEnabled()) {
        msSinceStart();
        handler = [label = m_label.value_or("-"), name,
                   inner = std::move(handler)](const Payload& p) {
            qCInfo(lcEvents, "%s received %s at %lld ms", label.c_str(), name.c_str(),
                   static_cast<long long>(msSinceStart()));
            inner(p);
        };
    }
    auto id = m_shell.bus().listen(name, std::move(handler));
    QPointer<host::EventBus> bus = &m_shell.bus();
    return bridge::Subscription([bus, id] {
        if (bus) bus->unlisten(id);
    });
}

void HostBridgeAdapter::invoke(const std::string& command, nlohmann::json args,
                               std::function<void(bridge::CommandResult)> done) {
    // The effect happens inside the call; the answer reaches the caller on a later turn of the
    // event loop, whichever thread produced it.
    // An answer that arrives after this window's user interface is gone is dropped: the waiting
    // caller belongs to that user interface and must not run on without it.
    m_shell.commands().invoke(
        command, args, [done = std::move(done), alive = m_lifetime.watch()](host::CommandAnswer a) {
            bridge::CommandResult r = a.ok ? bridge::CommandResult::success(std::move(a.value))
                                           : bridge::CommandResult::failure(std::move(a.error));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [done, alive, r = std::move(r)]() mutable {
                    if (alive) done(std::move(r));
                },
                Qt::QueuedConnection);
        });
}

std::optional<bridge::CommandResult> HostBridgeAdapter::invokeHere(const std::string& command,
                                                                   const nlohmann::json& args) {
    // The command table is complete before any window starts, so reading it from another thread
    // is safe; the commands run here answer inside the call.
    // A command that answers later finds the result still there, and nobody waiting for it.
    auto result = std::make_shared<std::optional<bridge::CommandResult>>();
    m_shell.commands().invoke(command, args, [result](host::CommandAnswer a) {
        *result = a.ok ? bridge::CommandResult::success(std::move(a.value))
                       : bridge::CommandResult::failure(std::move(a.error));
    });
    if (!*result)
        return bridge::CommandResult::failure(command + " did not answer inside the call");
    return std::move(*result);
}

bridge::WindowHandle* HostBridgeAdapter::findWindow(const std::string& label) {
    auto it = m_handles.find(label);
    if (it != m_handles.end()) return it->second.get();
    host::HostWindow* w = m_shell.window(label);
    if (!w) return nullptr;
    auto [pos, inserted] = m_handles.emplace(label, std::make_unique<WindowAdapter>(w));
    return pos->second.get();
}

bridge::WindowHandle* HostBridgeAdapter::ownWindow() {
    return m_label ? findWindow(*m_label) : nullptr;
}

QWidget* HostBridgeAdapter::surface() {
    return m_label ? m_shell.window(*m_label) : nullptr;
}

std::vector<bridge::DisplayInfo> HostBridgeAdapter::availableDisplays() {
    std::vector<bridge::DisplayInfo> out;
    for (const QScreen* s : QGuiApplication::screens()) out.push_back(displayOf(s));
    return out;
}

std::optional<bridge::DisplayInfo> HostBridgeAdapter::primaryDisplay() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) return displayOf(s);
    return std::nullopt;
}

std::optional<bridge::DisplayInfo> HostBridgeAdapter::currentDisplay() {
    if (m_label) {
        if (host::HostWindow* w = m_shell.window(*m_label); w && w->screen())
            return displayOf(w->screen());
    }
    return std::nullopt;
}

bridge::Subscription HostBridgeAdapter::onUnload(std::function<void()> handler) {
    int id = m_shell.onUnload(std::move(handler));
    QPointer<host::Shell> shell = &m_shell;
    return bridge::Subscription([shell, id] {
        if (shell) shell->removeUnload(id);
    });
}

void HostBridgeAdapter::log(bridge::LogLevel level, const std::string& message,
                            const std::optional<std::string>& location) {
    // One record under "webview", or "webview:<location>" when the caller gave its place.
    const QString text = QString::fromStdString(message);
    const QByteArray where = location ? QByteArray::fromStdString(*location) : QByteArray();
    QMessageLogger logger(where.isEmpty() ? nullptr : where.constData(), 0, nullptr, "webview");
    switch (level) {
        case bridge::LogLevel::Error:
            logger.critical(lcWebview).noquote() << text;
            break;
        case bridge::LogLevel::Warn:
            logger.warning(lcWebview).noquote() << text;
            break;
        case bridge::LogLevel::Info:
            logger.info(lcWebview).noquote() << text;
            break;
        default:
            logger.debug(lcWebview).noquote() << text;
            break;
    }
}

}  // namespace stintbar::app
