// The kept own best from the settings store: any text either reads as a whole run whose stored form comes
// back unchanged, or is refused with a reason; never a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "game/race/OwnBestRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto record = game::OwnBestRun::decode(text, why);
    if (record) {
        fuzzCheck(why.empty(), "a read run has no complaint");
        fuzzCheck(game::OwnBestRun::encode(*record) == text, "a read run encodes back to its text");
        fuzzCheck(record->position && record->angle && record->position->size() == record->angle->size(),
                  "both paths decoded, of one length");
    } else {
        fuzzCheck(!why.empty(), "a refused run says why");
    }
    return 0;
}
