// The few command-line options the program answers without starting.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "BuildConfig.h"

namespace stintbar::app {

// Answers an information option before anything else of the program starts. The arguments are
// scanned from index 1, past the program name, and the first match prints its text and gives exit
// code 0, so "--preview --help" prints the help. Other arguments are skipped rather than rejected,
// which leaves links to the caller.
std::optional<int> answerInfoOptions(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", build::kProductName, build::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Použití: stintbar [ODKAZ...]\n"
                "Sleduje čas strávený na požadavcích Kartexu a odesílá ho jako worklogy.\n"
                "\n"
                "  ODKAZ       odkaz stintbar://T123456, který přidá požadavek; běží-li už\n"
                "              Stintbar, dostane odkaz on\n"
                "  --preview   otevře náhled rozhraní na vlastních ukázkových datech (pro "
                "vývojáře)\n"
                "  --version   vypíše verzi a skončí\n"
                "  --help      vypíše tuto nápovědu a skončí\n");
            return 0;
        }
    }
    // An empty result tells the caller to go on starting, while 0 would make it exit.
    return std::nullopt;
}

}  // namespace stintbar::app
