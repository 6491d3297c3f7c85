// What the main window's header menu does: the name refresh, the settings, registering the link
// scheme, the log, signing out and quitting. A host command that fails shows a fixed text as the
// toast; the scheme's registration shows its answer. Registering is offered only while the
// desktop does not already hand stintbar:// links to this program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QString>

#include "ui/bridge/Lifetime.h"
#include "ui/bridge/Messages.h"
#include "ui/views/ViewContext.h"
#include "ui/views/main/MainHeader.h"

namespace stintbar::views {

class Toast;

class MainMenuActions {
public:
    // `schemeChanged` runs when a check finds that registering became needed or no longer is.
    MainMenuActions(ViewContext context, Toast* toast, std::function<void()> refreshNames,
                    std::function<void()> schemeChanged = {});
    ~MainMenuActions();

    void choose(HeaderMenu::Item item);
    // Asks the host whether the scheme is registered for this program; until the first answer,
    // and when the check fails, it counts as registered (the item is not offered).
    void checkScheme();
    bool schemeNeeded() const { return m_schemeNeeded; }

private:
    // The answer of a host command: a failure shows `fallback` as the toast, and with
    // `answerToToast` a text answer becomes the toast.
    bridge::Answer toastAnswer(const QString& fallback, bool answerToToast);

    ViewContext m_context;
    QPointer<Toast> m_toast;
    std::function<void()> m_refreshNames;
    std::function<void()> m_schemeChanged;
    bool m_schemeNeeded = false;
    int m_schemeCheck = 0;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
