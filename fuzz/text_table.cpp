// The text table: any file is read, or refused with an error naming it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "game/core/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)game::TextTable::parse(text, "fuzz.tsv");
    } catch (const game::TextTableError& e) {
        fuzzCheck(std::string_view(e.what()).rfind("text table fuzz.tsv", 0) == 0, "an error names the file");
    }
    return 0;
}
