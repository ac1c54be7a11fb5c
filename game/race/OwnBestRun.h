// The player's own best run of a route and model (`OwnBestRun`), kept on the device with its path so the
// lobby can offer a race against it. It lives in the settings store under "ownBest_" + collection + "_" +
// model as hex text: one committed write per save, so a killed game never leaves half a run behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/race/trassaClass.h"

namespace platform {
class SettingsStore;
}

namespace game {

class OwnBestRun {
public:
    using LogFn = std::function<void(const std::string&)>;

    static constexpr const char* kKeyPrefix = "ownBest_";
    // Whether the lobby's "Race my best" switch is on ("yes" / "no").
    static constexpr const char* kSwitchKey = "raceOwnBest";

    // "ownBest_" + the route's collection + "_" + model; the route is clamped into 0..10.
    static std::string key(int tipeTr, int model);

    // Keeps `record` (fields and both byte blobs) as the best of route `tipeTr` and its model.
    static void save(platform::SettingsStore& store, const trassaClass& record, int tipeTr);
    // The kept best with its path decoded, or null when there is none or it does not read (then logged).
    static std::shared_ptr<trassaClass> load(const platform::SettingsStore& store, int tipeTr, int model,
                                             const LogFn& log);
    static bool exists(const platform::SettingsStore& store, int tipeTr, int model, const LogFn& log) {
        return load(store, tipeTr, model, log) != nullptr;
    }

    // The stored form on its own, for the tests and the fuzzer. decode gives null with `why` on anything
    // but a whole, well-formed run.
    static std::string encode(const trassaClass& record);
    static std::shared_ptr<trassaClass> decode(const std::string& text, std::string& why);
};

}  // namespace game
