// The view of each window, chosen by its label.
#include "ui/views/ViewRouter.h"

#include "ui/views/Theme.h"
#include "ui/views/add/AddWindowView.h"
#include "ui/views/alert/AlertView.h"
#include "ui/views/alert/UpdateView.h"
#include "ui/views/dialogs/DialogWindowView.h"
#include "ui/views/main/MainStandIn.h"
#include "ui/views/main/MainWindowView.h"
#include "ui/views/panel/PanelStandIn.h"
#include "ui/views/panel/PanelView.h"
#include "ui/views/panel/PreviewView.h"
#include "ui/views/settings/SettingsView.h"
#include "ui/views/strip/HotspotView.h"
#include "ui/views/strip/StripView.h"
#include "wire/WireNames.h"

namespace stintbar::views {

namespace {
// Turns a window's label into what the program needs to know about that window: when its view is
// built, whether it looks for updates hourly, what stands in before the view exists, and which
// widget is created. The public functions first pass the label through windowOf, so a missing
// label and an unknown one both end as an empty optional and take the same path. Nothing is
// remembered between calls.
std::optional<wire::Window> windowOf(const std::optional<std::string>& label) {
    return label ? wire::windowOfLabel(*label) : std::nullopt;
}
}  // namespace

ViewRouter::BuildTime ViewRouter::buildTime(const std::optional<std::string>& label) {
    const auto window = windowOf(label);
    if (!window) return BuildTime::AtStart;
    switch (*window) {
        case wire::Window::Main:
        case wire::Window::Settings:
        // The panel is the heaviest of the overlays and many a day never opens it; the first
        // rest on the hotspot builds it, in place before its first paint.
        case wire::Window::Panel:
            return BuildTime::WhenShown;
        case wire::Window::Alert:
        case wire::Window::Update:
        case wire::Window::Add:
        case wire::Window::Finish:
        case wire::Window::Send:
            return BuildTime::AfterFirstPaint;
        case wire::Window::Strip:
        case wire::Window::Hotspot:
            // These two share the AtStart below with unknown labels. They are listed instead of
            // left to a default so that a compiler can warn when a new window has no case here.
            break;
    }
    return BuildTime::AtStart;
}

bool ViewRouter::checksForUpdatesHourly(const std::optional<std::string>& label) {
    const auto window = windowOf(label);
    // An empty optional equals no window, so a missing or unknown label gives false without a
    // check of its own.
    return window == wire::Window::Panel || window == wire::Window::Main;
}

std::unique_ptr<QObject> ViewRouter::standIn(const std::optional<std::string>& label,
                                             ViewContext context) {
    if (windowOf(label) == wire::Window::Main) return std::make_unique<MainStandIn>(context);
    if (windowOf(label) == wire::Window::Panel) return std::make_unique<PanelStandIn>(context);
    return nullptr;
}

QWidget* ViewRouter::createView(const std::optional<std::string>& label, ViewContext context,
                                QWidget* parent) {
    // Comes before any view is constructed, so that the bundled families are registered when a
    // view asks for its fonts. Later calls cost little, as the faces are registered once per
    // process.
    loadBundledFonts();
    // A window without a label, or with one the program does not have, shows the preview.
    const auto window = windowOf(label);
    if (!window) return new PreviewView(context, parent);
    switch (*window) {
        case wire::Window::Strip:
            return new StripView(context, parent);
        case wire::Window::Hotspot:
            return new HotspotView(context, parent);
        case wire::Window::Panel:
            return new PanelView(context, parent);
        case wire::Window::Main:
            return new MainWindowView(context, parent);
        case wire::Window::Add:
            return new AddWindowView(context, parent);
        case wire::Window::Finish:
            return new FinishWindowView(context, parent);
        case wire::Window::Send:
            return new SendWindowView(context, parent);
        case wire::Window::Alert:
            return new AlertView(context, parent);
        case wire::Window::Update:
            return new UpdateView(context, parent);
        case wire::Window::Settings:
            return new SettingsView(context, parent);
    }
    // Each window named in the switch has returned by now; this gives the function a result for a
    // value outside those cases.
    return new PreviewView(context, parent);
}

}  // namespace stintbar::views
