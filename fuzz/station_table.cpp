// The station table: any file is read into finite places and angles in [0, 360), or refused with an
// error naming it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "game/core/StationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const game::StationTable t = game::StationTable::parse(text, "fuzz.txt");
        for (int i = 0; i < game::StationTable::kCount; ++i) {
            for (int k = 0; k < 3; ++k) {
                fuzzCheck(std::isfinite(t.position(i)[k]), "places are finite");
                fuzzCheck(t.rotation(i)[k] >= 0.0f && t.rotation(i)[k] < 360.0f, "angles in [0, 360)");
            }
        }
    } catch (const game::StationTableError& e) {
        fuzzCheck(std::string_view(e.what()).rfind("station table fuzz.txt", 0) == 0,
                  "an error names the file");
    }
    return 0;
}
