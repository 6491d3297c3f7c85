// Stintbar: starts the host, the ten windows and the user interface in each of them.
#include "app/CommandLine.h"
#include "app/Preview.h"
#include "app/Startup.h"

int main(int argc, char* argv[]) {
    using namespace stintbar::app;
    if (auto code = answerInfoOptions(argc, argv)) return *code;
    if (wantsPreview(argc, argv)) return runPreview(argc, argv);

    // Each step that can end the start answers its exit code; the steps run in this order.
    Startup start(argc, argv);
    if (auto end = start.openDataFolder()) return *end;
    if (auto end = start.claimInstance()) return *end;
    if (auto end = start.requireDisplay()) return *end;
    if (auto end = start.openLog()) return *end;
    start.createApplication();
    if (auto end = start.openStorage()) return *end;
    start.createHost();
    start.listenForLaterStarts();
    start.prepareFacilities();
    if (auto end = start.startWindows()) return *end;
    return start.run();
}
