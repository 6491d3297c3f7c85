// The libFuzzer program of one target; STINTBAR_FUZZ_ENTRY names its entry function.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return stintbar::fuzz::STINTBAR_FUZZ_ENTRY(data, size);
}
