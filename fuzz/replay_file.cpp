// Recorded runs (--replay FILE): any file is read, or refused with an error naming its line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "game/automation/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    game::ReplayFile replay;
    std::string error;
    if (!replay.parse(in, error)) fuzzCheck(error.rfind("line ", 0) == 0, "a refusal names its line");
    return 0;
}
