// State file, error notice and secret-store commands; all of them finish inside the call.
#include "host/FileCommands.h"

#include <QLoggingCategory>

#include "host/Folders.h"
#include "host/StateFile.h"
#include "host/log/Log.h"

namespace stintbar::host {

namespace {
Q_LOGGING_CATEGORY(lcAppLib, log::kAppTarget)
}  // namespace

void registerFileCommands(HostCommands& commands) {
    commands.add("state_file_read", {}, [](const CommandArgs&, Reply reply) {
        StateFileText read = readStateFile(appDataFolder());
        if (read.error) return reply(CommandAnswer::failure(*read.error));
        reply(read.text ? CommandAnswer::success(std::move(*read.text)) : CommandAnswer::success());
    });

    commands.add("state_file_write", {{"json", ArgType::Text}},
                 [](const CommandArgs& args, Reply reply) {
                     if (auto error = writeStateFile(appDataFolder(), args.text("json")))
                         return reply(CommandAnswer::failure(*error));
                     reply(CommandAnswer::success());
                 });

    // The notice goes to the log instead of a window.
    commands.add("show_error_dialog", {{"title", ArgType::Text}, {"message", ArgType::Text}},
                 [](const CommandArgs& args, Reply reply) {
                     const std::string text = args.text("title") + ": " + args.text("message");
                     qCWarning(lcAppLib).noquote() << QString::fromStdString(text);
                     reply(CommandAnswer::success());
                 });

    // Nothing is ever kept: every session token comes from an interactive sign-in.
    commands.add(
        "secret_set", {{"key", ArgType::Text}, {"value", ArgType::Text}},
        [](const CommandArgs&, Reply reply) { reply(CommandAnswer::failure(kNoSecureStorage)); });
    commands.add("secret_get", {{"key", ArgType::Text}},
                 [](const CommandArgs&, Reply reply) { reply(CommandAnswer::success()); });
    commands.add("secret_delete", {{"key", ArgType::Text}},
                 [](const CommandArgs&, Reply reply) { reply(CommandAnswer::success()); });
}

}  // namespace stintbar::host
