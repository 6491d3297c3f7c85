// The view of each window, chosen by its label.
#include "ui/views/ViewRouter.h"

#include <set>

#include "ui/views/Theme.h"
#include "ui/views/add/AddWindowView.h"
#include "ui/views/alert/AlertView.h"
#include "ui/views/alert/UpdateView.h"
#include "ui/views/dialogs/DialogWindowView.h"
#include "ui/views/main/MainStandIn.h"
#include "ui/views/main/MainWindowView.h"
#include "ui/views/panel/PanelView.h"
#include "ui/views/panel/PreviewView.h"
#include "ui/views/settings/SettingsView.h"
#include "ui/views/strip/HotspotView.h"
#include "ui/views/strip/StripView.h"

namespace stintbar::views {

ViewRouter::BuildTime ViewRouter::buildTime(const std::optional<std::string>& label) {
    if (label == "main" || label == "settings") return BuildTime::WhenShown;
    if (label == "panel" || label == "alert" || label == "update" || label == "add" ||
        label == "finish" || label == "send")
        return BuildTime::AfterFirstPaint;
    return BuildTime::AtStart;
}

std::unique_ptr<QObject> ViewRouter::standIn(const std::optional<std::string>& label,
                                             ViewContext context) {
    if (label == "main") return std::make_unique<MainStandIn>(context);
    return nullptr;
}

QWidget* ViewRouter::createView(const std::optional<std::string>& label, ViewContext context,
                                QWidget* parent) {
    loadBundledFonts();
    if (label == "strip") return new StripView(context, parent);
    if (label == "hotspot") return new HotspotView(context, parent);
    if (label == "panel") return new PanelView(context, parent);
    if (label == "main") return new MainWindowView(context, parent);
    if (label == "add") return new AddWindowView(context, parent);
    if (label == "finish") return new FinishWindowView(context, parent);
    if (label == "send") return new SendWindowView(context, parent);
    // A window without a label, or with one the program does not have, shows the preview.
    static const std::set<std::string> kLabels = {"strip",    "hotspot", "panel", "finish", "send",
                                                  "settings", "update",  "add",   "alert",  "main"};
    if (!label || !kLabels.contains(*label)) return new PreviewView(context, parent);
    if (label == "alert") return new AlertView(context, parent);
    if (label == "update") return new UpdateView(context, parent);
    if (label == "settings") return new SettingsView(context, parent);
    auto* view = new QWidget(parent);
    view->setObjectName(QString::fromStdString(label.value_or("preview")) + "View");
    return view;
}

}  // namespace stintbar::views
