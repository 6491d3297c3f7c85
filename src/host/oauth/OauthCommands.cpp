// The four sign-in commands: registry updates inside the call, blocking waits on the worker pool.
#include "host/oauth/OauthCommands.h"

#include <exception>
#include <memory>
#include <variant>

#include "host/oauth/LoopbackReceiver.h"
#include "wire/WireNames.h"

namespace stintbar::host::oauth {

namespace {
// Answers a redirect whose port has no listener waiting, for instance because an earlier redirect
// already took it.
constexpr const char* kNoListener = "no pending oauth listener";
constexpr const char* kNoFlag = "no pending oauth flag";
// Each waiting receiver holds one thread until its visit, cancel or deadline; further waits queue
// in the pool until a thread is free.
constexpr int kMaxWorkers = 32;
}  // namespace

OauthHost::OauthHost(OauthLimits limits, QObject* parent)
    : QObject(parent), m_limits(limits), m_tokens(limits) {
    m_workers.setMaxThreadCount(kMaxWorkers);
}

OauthHost::~OauthHost() {
    // Flags go up before the wait: receivers check theirs once per pass, so they end within about
    // one poll interval instead of holding waitForDone() until their deadlines.
    m_state.raiseAllFlags();
    m_workers.waitForDone();
}

void OauthHost::registerCommands(HostCommands& commands) {
    commands.add(wire::command::kOauthListen, {},
                 [this](const CommandArgs&, Reply reply) { listen(reply); });
    commands.add(
        wire::command::kOauthRedirect, {{"port", ArgType::Port}},
        [this](const CommandArgs& args, Reply reply) { redirect(args.port("port"), reply); });
    commands.add(
        wire::command::kOauthCancel, {{"port", ArgType::Port}},
        [this](const CommandArgs& args, Reply reply) { cancel(args.port("port"), reply); });
    commands.add(wire::command::kOauthTokenRequest,
                 {{"tokenUrl", ArgType::Text}, {"form", ArgType::TextRecord}},
                 [this](const CommandArgs& args, Reply reply) {
                     const auto record = args.record("form");
                     tokenRequest(args.text("tokenUrl"), FormFields(record.begin(), record.end()),
                                  reply);
                 });
}

void OauthHost::listen(const Reply& reply) {
    auto opened = LoopbackSocket::listenOnLoopback();
    if (auto* error = std::get_if<std::string>(&opened)) {
        reply(CommandAnswer::failure(*error));
        return;
    }
    LoopbackSocket socket = std::move(std::get<LoopbackSocket>(opened));
    const auto port = socket.localPort();
    // On this return nothing is registered yet, and the socket closes with its scope.
    if (auto* error = std::get_if<std::string>(&port)) {
        reply(CommandAnswer::failure(*error));
        return;
    }
    const std::uint16_t p = std::get<std::uint16_t>(port);
    m_state.putListener(p, std::move(socket));
    m_state.putFlag(p);
    // Replaces a page left under a reused port; a worker still holding the earlier page keeps it
    // alive through its own pointer.
    m_pages[p] = std::make_shared<ConsentPage>();
    reply(CommandAnswer::success(p));
}

// Takes the listener out of the registry, so one listener serves one redirect. The reply comes
// only when the wait on the worker ends.
void OauthHost::redirect(std::uint16_t port, const Reply& reply) {
    std::optional<LoopbackSocket> socket = m_state.takeListener(port);
    if (!socket) {
        reply(CommandAnswer::failure(kNoListener));
        return;
    }
    CancelFlag flag = m_state.flag(port);
    if (!flag) {
        reply(CommandAnswer::failure(kNoFlag));  // the socket closes as it goes out of scope
        return;
    }
    // The pool's task must be copyable and LoopbackSocket is move-only, hence the shared pointer.
    auto listener = std::make_shared<LoopbackSocket>(std::move(*socket));
    const OauthLimits limits = m_limits;
    std::shared_ptr<ConsentPage> page = consentPage(port);
    m_workers.start([this, port, listener, flag, page, limits, reply] {
        ReceiverOutcome outcome;
        // An exception leaving a pool thread would end the process, and the caller would get no
        // reply.
        try {
            outcome = runReceiver(std::move(*listener), *flag, limits, page.get());
        } catch (const std::exception& e) {
            outcome = {false, e.what()};
        } catch (...) {
            outcome = {false, "sign-in receiver failed"};
        }
        // The answer leaves from the thread that serves command calls.
        QMetaObject::invokeMethod(
            this,
            [this, port, flag, page, reply, outcome = std::move(outcome)] {
                // Runs on this object's thread, which keeps the unlocked m_pages away from the
                // workers. Cleanup comes before the reply.
                m_state.removeFlag(port, flag);
                dropPage(port, page);
                reply(outcome.ok ? CommandAnswer::success(outcome.text)
                                 : CommandAnswer::failure(outcome.text));
            },
            Qt::QueuedConnection);
    });
}

// Covers both stages: before redirect the listener is still in the registry to be closed;
// afterwards the worker owns it and only the flag ends the wait. Answers success whether or not
// anything was pending.
void OauthHost::cancel(std::uint16_t port, const Reply& reply) {
    m_state.raiseFlag(port);
    m_state.closeListener(port);
    dropPage(port, consentPage(port));
    reply(CommandAnswer::success());
}

// Null when the port has no page; the receiver then answers the start path with 404 too.
std::shared_ptr<ConsentPage> OauthHost::consentPage(std::uint16_t port) const {
    const auto it = m_pages.find(port);
    return it == m_pages.end() ? nullptr : it->second;
}

void OauthHost::dropPage(std::uint16_t port, const std::shared_ptr<ConsentPage>& owned) {
    // A later listener that got the same port keeps its own page.
    const auto it = m_pages.find(port);
    // Compares pointers, not ports: if port 50000 is cancelled and handed out again before the old
    // wait's cleanup runs, that cleanup finds another page and leaves it.
    if (it != m_pages.end() && it->second == owned) m_pages.erase(it);
}

void OauthHost::tokenRequest(const std::string& tokenUrl, const FormFields& form,
                             const Reply& reply) {
    // The reply is captured by value, as the reference may be gone when the answer arrives.
    m_tokens.post(tokenUrl, form, [reply](TokenAnswer answer) {
        reply(answer.ok ? CommandAnswer::success(std::move(answer.text))
                        : CommandAnswer::failure(std::move(answer.text)));
    });
}

// The registered handlers keep a bare pointer to the host, so it must live as long as they can be
// called; a non-null parent deletes it.
OauthHost* registerOauthCommands(HostCommands& commands, QObject* parent, OauthLimits limits) {
    auto* host = new OauthHost(limits, parent);
    host->registerCommands(commands);
    return host;
}

}  // namespace stintbar::host::oauth
