// State file, error notice and secret-store commands. The state file's and the notice's finish
// inside the call (on the caller's thread, whichever it is),
// the secret commands when the system's store has answered.
#include "host/FileCommands.h"

#include <QLoggingCategory>

#include "host/Folders.h"
#include "host/StateFile.h"
#include "host/log/Log.h"
#include "host/platform/CachedSecretStore.h"
#include "wire/WireNames.h"

#include <atomic>
#include <memory>
#include <utility>

namespace stintbar::host {

namespace {
Q_LOGGING_CATEGORY(lcAppLib, log::kAppTarget)
}  // namespace

namespace {

// One warning for an outage, not one per call: sign-in asks for the token in every window.
class SecretStoreWarning {
public:
    // The exchange sets the flag and returns its old value, so only the first failure since the
    // start or since the last worked() is logged. The log line also carries the detail, which the
    // command's answer leaves out.
    void failed(const platform::SecretStore::Result& r) {
        if (std::exchange(m_warned, true)) return;
        qCWarning(lcAppLib).noquote()
            << QString::fromStdString(r.error + " (" + r.detail + ")") +
                   QStringLiteral(
                       " Přihlášení se nezapamatuje: po každém spuštění bude třeba se "
                       "přihlásit v prohlížeči.");
    }
    // Re-arms the warning, so that a later outage is logged again.
    void worked() { m_warned = false; }

private:
    bool m_warned = false;
};

}  // namespace

void registerSecretCommands(HostCommands& commands, std::shared_ptr<platform::SecretStore> store) {
    using platform::SecretStore;
    auto warning = std::make_shared<SecretStoreWarning>();
    // Only the outcome goes further: the value never reaches the log or an error text.
    auto answer = [warning](Reply reply, SecretStore::Result r, bool withValue) {
        if (r.status == SecretStore::Status::Failed) {
            warning->failed(r);
            return reply(CommandAnswer::failure(r.error));
        }
        warning->worked();
        if (withValue && r.status == SecretStore::Status::Ok && r.value)
            return reply(CommandAnswer::success(std::move(*r.value)));
        reply(CommandAnswer::success());
    };

    commands.add(wire::command::kSecretSet, {{"key", ArgType::Text}, {"value", ArgType::Text}},
                 [store, answer](const CommandArgs& args, Reply reply) {
                     store->write(args.text("key"), args.text("value"),
                                  [answer, reply](SecretStore::Result r) {
                                      // A write that found nothing to replace still wrote.
                                      if (r.status == SecretStore::Status::NotFound)
                                          r.status = SecretStore::Status::Ok;
                                      answer(reply, std::move(r), false);
                                  });
                 });
    commands.add(wire::command::kSecretGet, {{"key", ArgType::Text}},
                 [store, answer](const CommandArgs& args, Reply reply) {
                     store->read(args.text("key"), [answer, reply](SecretStore::Result r) {
                         answer(reply, std::move(r), true);
                     });
                 });
    commands.add(wire::command::kSecretDelete, {{"key", ArgType::Text}},
                 [store, answer](const CommandArgs& args, Reply reply) {
                     store->remove(args.text("key"), [answer, reply](SecretStore::Result r) {
                         answer(reply, std::move(r), false);
                     });
                 });
}

void registerFileCommands(HostCommands& commands, NoticePresenter presentNotice) {
    commands.add(wire::command::kStateFileRead, {}, [](const CommandArgs&, Reply reply) {
        StateFileText read = readStateFile(appDataFolder());
        if (read.error) return reply(CommandAnswer::failure(*read.error));
        reply(read.text ? CommandAnswer::success(std::move(*read.text)) : CommandAnswer::success());
    });

    // The caller goes on without the answer, and this copy is the one that recovers a lost
    // storage: a failing write is logged, once for each run of failures (saves come every 10 s).
    auto writeFailing = std::make_shared<std::atomic<bool>>(false);
    commands.add(wire::command::kStateFileWrite, {{"json", ArgType::Text}},
                 [writeFailing](const CommandArgs& args, Reply reply) {
                     if (auto error = writeStateFile(appDataFolder(), args.text("json"))) {
                         if (!writeFailing->exchange(true))
                             qCWarning(lcAppLib).noquote()
                                 << QString::fromStdString("state file not written: " + *error);
                         return reply(CommandAnswer::failure(*error));
                     }
                     writeFailing->store(false);
                     reply(CommandAnswer::success());
                 });

    // The archive's two slots: the same reads and writes under fixed names, never a name from
    // the caller.
    auto archiveName = [](const CommandArgs& args) -> const char* {
        const std::int32_t slot = args.int32("slot");
        return slot >= 0 && slot < kArchiveSlots ? kArchiveFileNames[slot] : nullptr;
    };
    commands.add(wire::command::kStateArchiveRead, {{"slot", ArgType::Int32}},
                 [archiveName](const CommandArgs& args, Reply reply) {
                     const char* name = archiveName(args);
                     if (!name) return reply(CommandAnswer::failure("no such archive slot"));
                     StateFileText read = readDataFile(appDataFolder(), name);
                     if (read.error) return reply(CommandAnswer::failure(*read.error));
                     reply(read.text ? CommandAnswer::success(std::move(*read.text))
                                     : CommandAnswer::success());
                 });
    commands.add(wire::command::kStateArchiveWrite,
                 {{"slot", ArgType::Int32}, {"json", ArgType::Text}},
                 [archiveName, writeFailing](const CommandArgs& args, Reply reply) {
                     const char* name = archiveName(args);
                     if (!name) return reply(CommandAnswer::failure("no such archive slot"));
                     if (auto error = writeDataFile(appDataFolder(), name, args.text("json"))) {
                         if (!writeFailing->exchange(true))
                             qCWarning(lcAppLib).noquote()
                                 << QString::fromStdString("archive file not written: " + *error);
                         return reply(CommandAnswer::failure(*error));
                     }
                     reply(CommandAnswer::success());
                 });

    // The notice goes to the log (its line breaks escaped there, one record a line) and, where
    // the program has windows, on the screen with its paragraphs.
    commands.add(wire::command::kShowErrorDialog,
                 {{"title", ArgType::Text}, {"message", ArgType::Text}},
                 [presentNotice](const CommandArgs& args, Reply reply) {
                     const QString title = QString::fromStdString(args.text("title"));
                     const QString message = QString::fromStdString(args.text("message"));
                     qCWarning(lcAppLib).noquote() << title + QStringLiteral(": ") + message;
                     if (presentNotice) presentNotice(title, message);
                     reply(CommandAnswer::success());
                 });

    // Asked once per process, whichever window asks first.
    registerSecretCommands(
        commands, std::make_shared<platform::CachedSecretStore>(platform::systemSecretStore()));
}

}  // namespace stintbar::host
