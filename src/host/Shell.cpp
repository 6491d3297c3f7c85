// The shell: windows, events, commands and the orderly end of the program.
#include "host/Shell.h"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>

#include "host/Compositing.h"
#include "host/RoundedCorners.h"
#include "host/platform/DesktopWindow.h"

namespace stintbar::host {

namespace {
// Index 0 is the end the signal handler writes, index 1 the end the event loop reads. They are
// global because a signal handler is passed nothing but the signal's number.
int g_signalFds[2] = {-1, -1};

void onSignal(int) {
    char c = 1;
    // Only async-signal-safe work here; the event loop picks it up.
    [[maybe_unused]] auto n = ::write(g_signalFds[0], &c, 1);
}
}  // namespace

Shell::Shell(QObject* parent) : QObject(parent) {
    // Catches an end that did not come through requestQuit(). After requestQuit() the handlers
    // have already run, and m_unloaded turns this call into nothing.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Shell::runUnloadHandlers);
}

Shell::~Shell() = default;

void Shell::createWindows() {
    for (const WindowTraits& traits : kWindowSet) {
        auto w = std::make_unique<HostWindow>(traits);
        // The event filter must be in place before showWindow() below, since a window is first
        // shaped on its Show event.
        if (auto corners = cornersOf(traits.label))
            new RoundedCorners(w.get(), *corners, [this] { return desktopComposites(); });
        if (traits.visibleAtStart) w->showWindow();
        m_windows.push_back(std::move(w));
    }
}

HostWindow* Shell::window(const std::string& label) const {
    for (const auto& w : m_windows) {
        if (w->windowTraits().label == label) return w.get();
    }
    return nullptr;
}

HostWindow* Shell::window(wire::Window which) const {
    return window(std::string(wire::label(which)));
}

std::vector<HostWindow*> Shell::windows() const {
    std::vector<HostWindow*> out;
    for (const auto& w : m_windows) out.push_back(w.get());
    return out;
}

int Shell::onUnload(std::function<void()> handler) {
    // Ids count up and are not handed out again, so a stale id cannot remove a later handler. The
    // map is ordered by id, so handlers run in the order they were registered.
    int id = m_nextUnload++;
    m_unload.emplace(id, std::move(handler));
    return id;
}

void Shell::removeUnload(int id) {
    m_unload.erase(id);
}

void Shell::runUnloadHandlers() {
    if (m_unloaded) return;
    // Set before the handlers run, so one that ends up here again returns at once.
    m_unloaded = true;
    // Iterating over a copy lets a handler call onUnload() or removeUnload(); neither changes
    // which handlers run in this pass.
    auto handlers = m_unload;
    for (auto& [id, h] : handlers) h();
}

void Shell::requestQuit() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            runUnloadHandlers();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

bool Shell::desktopComposites() const {
    // Without `host::` the name would find this member and call itself without end.
    return m_compositingProbe ? m_compositingProbe() : host::desktopComposites();
}

bool Shell::keepsOverlaysOnTop() const {
    return m_onTopProbe ? m_onTopProbe() : desktop::managerKeepingNothingOnTop().empty();
}

void Shell::watchDisplays() {
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watchScreen(s);
        displaysChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &Shell::displaysChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &Shell::displaysChanged);
    // Displays already present send no screenAdded, so they are connected here.
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
}

void Shell::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &Shell::displaysChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &Shell::displaysChanged);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &Shell::displaysChanged);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &Shell::displaysChanged);
}

void Shell::displaysChanged() {
    // One change can raise several of the signals above, and so several events.
    m_bus.emitEvent(wire::event::kDisplaysChanged, nullptr);
}

void Shell::installSignalHandlers() {
    // On failure the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalFds[1], &c, 1);
        // One byte is enough to quit; bytes from further signals stay unread and must not activate
        // the notifier again.
        notifier->setEnabled(false);
        requestQuit();
    });
    // Installed last: by now the handler has a valid descriptor to write to.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace stintbar::host
