// Automation scripts: any text either loads or is refused with an error naming its line.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "FuzzCheck.h"
#include "engine/Engine.h"
#include "game/automation/ScriptRunner.h"
#include "platform/MemorySettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine engine;
    static platform::MemorySettingsStore store;
    static std::ostream discard(nullptr);
    game::ScriptRunner runner(engine, &store, discard, {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!runner.load(text, error)) fuzzCheck(error.rfind("script line ", 0) == 0, "a refusal names its line");
    return 0;
}
