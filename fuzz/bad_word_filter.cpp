// The nickname filter: any bytes get an answer, the same one twice, and the fast path agrees with the
// plain per-word path.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "FuzzCheck.h"
#include "game/core/filter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)game::filter::instance();
    // Refusals of invalid UTF-8 and of costly texts are logged; here they would only slow the run.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool first = game::filter::getRecenz(text);
    fuzzCheck(game::filter::getRecenz(text) == first, "the same answer twice");
    fuzzCheck(game::filter::getRecenzPerWord(text) == first, "the fast path agrees with the per-word path");
    return 0;
}
