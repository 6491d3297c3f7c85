// What the main window's header menu does: the name refresh, the settings, registering the link
// scheme, the log, signing out and quitting. A host command that fails shows a fixed text as the
// toast; the scheme's registration shows its answer.
#pragma once

#include <functional>
#include <string>

#include <QPointer>
#include <QString>

#include "ui/views/ViewContext.h"
#include "ui/views/main/MainHeader.h"

namespace stintbar::views {

class Toast;

class MainMenuActions {
public:
    MainMenuActions(ViewContext context, Toast* toast, std::function<void()> refreshNames);

    void choose(HeaderMenu::Item item);

private:
    // Runs a host command; a failure shows `fallback` as the toast, and with `answerToToast` a
    // text answer becomes the toast.
    void invokeForToast(const std::string& command, const QString& fallback, bool answerToToast);

    ViewContext m_context;
    QPointer<Toast> m_toast;
    std::function<void()> m_refreshNames;
};

}  // namespace stintbar::views
