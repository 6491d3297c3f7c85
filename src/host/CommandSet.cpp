// The window, quit, fixed-answer and opening commands.
#include "host/CommandSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include "host/Folders.h"
#include "host/Shell.h"
#include "host/SystemOpener.h"
#include "host/WindowOps.h"
#include "host/WorkArea.h"
#include "wire/WireNames.h"
#ifdef Q_OS_LINUX
#include "host/platform/linux/SchemeRegistration.h"
#endif

namespace stintbar::host {

namespace {

using Op = WindowOp;

struct WindowCommand {
    const char* name;
    wire::Window window;
    std::vector<WindowOp> ops;
};

// The order of the operations is what makes the panel appear without taking the keyboard from
// the application in use, and the add dialog the only one left at the normal level.
const std::vector<WindowCommand>& windowCommands() {
    static const std::vector<WindowCommand> table = {
        {wire::command::kShowPanel, wire::Window::Panel, {Op::Show, Op::NotOnTop, Op::OnTop}},
        {wire::command::kHidePanel, wire::Window::Panel, {Op::Hide}},
        {wire::command::kFocusPanel, wire::Window::Panel, kPanelWithKeyboard},
        {wire::command::kShowMain, wire::Window::Main, {Op::Show, Op::Unminimize, Op::Focus}},
        {wire::command::kShowFinish, wire::Window::Finish, {Op::Show, Op::OnTop, Op::Focus}},
        {wire::command::kHideFinish, wire::Window::Finish, {Op::Hide}},
        {wire::command::kShowSend, wire::Window::Send, {Op::Show, Op::OnTop, Op::Focus}},
        {wire::command::kHideSend, wire::Window::Send, {Op::Hide}},
        {wire::command::kShowAdd, wire::Window::Add, {Op::NotOnTop, Op::Show, Op::Focus}},
        {wire::command::kHideAdd, wire::Window::Add, {Op::Hide}},
        {wire::command::kShowUpdate, wire::Window::Update, {Op::Show, Op::OnTop, Op::Focus}},
        {wire::command::kHideUpdate, wire::Window::Update, {Op::Hide}},
        {wire::command::kShowSettings,
         wire::Window::Settings,
         {Op::Show, Op::Unminimize, Op::Focus}},
        {wire::command::kHideSettings, wire::Window::Settings, {Op::Hide}},
    };
    return table;
}

nlohmann::json rectJson(const WorkAreaRect& r) {
    return nlohmann::json::array({r[0], r[1], r[2], r[3]});
}

}  // namespace

void registerHostCommands(Shell& shell, SystemOpener& opener, QString requestLinkPrefix) {
    HostCommands& commands = shell.commands();

    for (const WindowCommand& c : windowCommands()) {
        commands.add(c.name, {}, [&shell, c](const CommandArgs&, Reply reply) {
            applyWindowOps(shell, c.window, c.ops);
            reply(CommandAnswer::success());
        });
    }

    commands.add(wire::command::kQuitApp, {}, [&shell](const CommandArgs&, Reply reply) {
        shell.requestQuit();
        reply(CommandAnswer::success());
    });

    commands.add(
        wire::command::kMonitorWorkArea, {{"x", ArgType::Int32}, {"y", ArgType::Int32}},
        [](const CommandArgs& args, Reply reply) {
            reply(CommandAnswer::success(rectJson(workAreaAt(args.int32("x"), args.int32("y")))));
        });
    // No view asks for it; the answer stays the empty rectangle the views expect.
    commands.add(wire::command::kPrimaryWorkArea, {}, [](const CommandArgs&, Reply reply) {
        reply(CommandAnswer::success(rectJson({0, 0, 0, 0})));
    });
#ifdef Q_OS_LINUX
    // The desktop's handler of stintbar links: asked of and set through xdg-mime, which may take
    // a moment, so on a worker thread; the answer reaches the view when it is ready.
    commands.add(wire::command::kIsUrlSchemeRegistered, {}, [](const CommandArgs&, Reply reply) {
        const QString executable = QCoreApplication::applicationFilePath();
        (void)QtConcurrent::run([executable, reply = std::move(reply)] {
            reply(CommandAnswer::success(platform::isUrlSchemeRegistered(executable)));
        });
    });
    commands.add(wire::command::kRegisterUrlScheme, {}, [](const CommandArgs&, Reply reply) {
        const QString executable = QCoreApplication::applicationFilePath();
        (void)QtConcurrent::run([executable, reply = std::move(reply)] {
            const platform::SchemeAnswer answer = platform::registerUrlScheme(executable);
            reply(answer.ok ? CommandAnswer::success(answer.text)
                            : CommandAnswer::failure(answer.text));
        });
    });
#else
    // The link scheme is declared by the installed package, not by the running program.
    commands.add(wire::command::kIsUrlSchemeRegistered, {},
                 [](const CommandArgs&, Reply reply) { reply(CommandAnswer::success(true)); });
    commands.add(wire::command::kRegisterUrlScheme, {}, [](const CommandArgs&, Reply reply) {
        reply(CommandAnswer::success(kSchemeRegisteredByInstallation));
    });
#endif

    // A handler that cannot start is not the view's concern for links; only open_log reports it.
    commands.add(wire::command::kOpenExternal, {{"url", ArgType::Text}},
                 [&opener](const CommandArgs& args, Reply reply) {
                     opener.open(QString::fromStdString(args.text("url")));
                     reply(CommandAnswer::success());
                 });
    commands.add(wire::command::kOpenRequest, {{"tno", ArgType::Text}},
                 [&opener, requestLinkPrefix](const CommandArgs& args, Reply reply) {
                     opener.open(requestLinkPrefix + QString::fromStdString(args.text("tno")));
                     reply(CommandAnswer::success());
                 });
    commands.add(wire::command::kOpenLog, {}, [&opener](const CommandArgs&, Reply reply) {
        const QString folder = appLogFolder();
        QString target = QDir(folder).filePath(QStringLiteral("Stintbar.log"));
        if (!QFileInfo::exists(target)) {
            QDir().mkpath(folder);
            target = folder;
        }
        if (auto error = opener.open(target)) {
            reply(CommandAnswer::failure(*error));
            return;
        }
        reply(CommandAnswer::success());
    });
}

}  // namespace stintbar::host
