// The few command-line options the program answers without starting.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "BuildConfig.h"

namespace stintbar::app {

// The arguments are read from left to right after the program name, and the first known option
// decides: "--help --version" prints only the help. Other arguments are passed over, so a link
// before "--version" does not prevent the answer.
std::optional<int> answerInfoOptions(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", build::kProductName, build::kVersion);
            return 0;
        }
        // The help text is itself the format string of printf, so a percent sign added to it must
        // be written twice.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // The manual page (data/stintbar.1.in) says the same; the test command compares them.
            std::printf(
                "Použití: stintbar [ODKAZ...]\n"
                "         stintbar --preview | --version | --help\n"
                "Sleduje čas strávený na požadavcích Kartexu a odesílá ho jako worklogy.\n"
                "\n"
                "  ODKAZ       odkaz stintbar://T123456, který přidá požadavek; běží-li už\n"
                "              Stintbar, dostane odkaz on\n"
                "  --preview   otevře náhled rozhraní na vlastních ukázkových datech (pro\n"
                "              vývojáře)\n"
                "  --version   vypíše verzi a skončí\n"
                "  -h, --help  vypíše tuto nápovědu a skončí\n"
                "\n"
                "Návratový kód:\n"
                "  0  skončil v pořádku, nebo předal odkazy už běžícímu Stintbaru\n"
                "  1  Stintbar se nepodařilo spustit\n"
                "  2  chybí grafické sezení (není nastavena proměnná DISPLAY ani\n"
                "     WAYLAND_DISPLAY)\n"
                "\n"
                "Podrobnosti: man stintbar\n");
            return 0;
        }
    }
    // An empty result differs from 0: zero is an exit code for a finished answer, while nothing
    // means that no option was answered here.
    return std::nullopt;
}

}  // namespace stintbar::app
