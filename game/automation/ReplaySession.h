// Plays a recording back (`zorvex --replay FILE`): an engine gets services made from the recording
// (its stored values in memory, its clock, language and advert settings; nothing of the player's own
// progress is touched), loads the recorded first scene, and frame by frame receives the recorded
// devices, clicks and autopilot switches. The world's fingerprints are compared with the recording's
// as it goes, so a replay says whether, and where, it parted from the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/automation/ReplayFile.h"
#include "platform/Clock.h"
#include "platform/Services.h"

namespace engine {
class Engine;
}

namespace game {

class ReplaySession {
public:
    explicit ReplaySession(ReplayFile file);

    // Wires the services into the engine, registers the game's scenes and loads the recorded scene.
    bool start(engine::Engine& e, std::string& error);
    // Before a frame: plays its events and devices into the engine; false when every frame is played.
    bool beforeFrame(float& dt, std::string& error);
    // After the frame: compares the fingerprint when the recording has one here; false when they differ.
    bool afterFrame(std::string& error);
    // After the last frame: the final fingerprint against the recording's (true when it has none).
    bool finish(std::string& error);

    std::size_t framesPlayed() const { return next_; }
    std::size_t frameCount() const { return file_.frames.size(); }
    const ReplayFile& recording() const { return file_; }
    std::uint64_t hash() const;
    platform::SettingsStore& store() { return services_->store(); }
    // The clock the recording describes; a live run (one being recorded in a test) moves it itself.
    platform::ManualClock& clock() { return *services_->manualClock(); }

private:
    bool compare(std::uint64_t recorded, std::string& error) const;

    ReplayFile file_;
    engine::Engine* engine_ = nullptr;
    std::unique_ptr<platform::Services> services_;
    std::size_t next_ = 0;
    std::size_t checkpoint_ = 0;
};

}  // namespace game
