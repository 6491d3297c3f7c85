// The preview's start: its own application object, its stand-in host and one user interface.
#include "app/Preview.h"

#include <cstdio>
#include <exception>
#include <string>

#include <QApplication>

#include "app/GraphicalSession.h"
#include "app/QuitOnSignals.h"
#include "ui/UiInstance.h"
#include "ui/views/panel/PreviewHost.h"

namespace stintbar::app {

bool wantsPreview(int argc, char* argv[]) {
    return argc > 1 && std::string(argv[1]) == "--preview";
}

int runPreview(int& argc, char* argv[]) {
    if (auto code = refuseWithoutDisplay(argc, argv)) return *code;
    QApplication app(argc, argv);
    // Ended by the session or from a terminal, the preview still removes its folder.
    quitOnTerminationSignals();
    try {
        views::PreviewHost preview;
        ui::UiInstance instance(preview);
        instance.start();
        preview.window().show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Stintbar: náhled nelze spustit: %s\n", e.what());
        return 1;
    }
}

}  // namespace stintbar::app
