/*
 * Feeds a recorded run back into an engine and checks the world's hash on the way. The constructor
 * builds in-memory services from the file, and start installs them and loads the first scene. Each
 * frame then runs between beforeFrame and afterFrame, and finish compares the last hash. next_
 * counts the frames handed out, so after beforeFrame it is the number, from 1, of the current
 * frame, which checkpoints are matched against.
 */
#include "game/automation/ReplaySession.h"

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/automation/ScriptRunner.h"
#include "game/automation/WorldHash.h"
#include "game/scenes/Scenes.h"
#include "platform/AdSettings.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

platform::Clock::TimePoint at(std::int64_t ms) {
    return platform::Clock::TimePoint(std::chrono::milliseconds(ms));
}

}  // namespace

ReplaySession::ReplaySession(ReplayFile file) : file_(std::move(file)) {
    platform::Services::InMemory setup;
    setup.clockAt = at(file_.clockMs);
    setup.utcOffset = std::chrono::minutes(file_.utcOffsetMinutes);
    setup.ads = platform::AdSettings::parse(file_.adItems);
    services_ = std::make_unique<platform::Services>(setup);
    for (const auto& e : file_.store) {
        if (const auto* i = std::get_if<std::int32_t>(&e.value))
            services_->store().setInt(e.key, *i);
        else
            services_->store().setString(e.key, std::get<std::string>(e.value));
    }
    services_->fixedSystem()->language = file_.language;
}

bool ReplaySession::start(engine::Engine& e, std::string& error) {
    engine_ = &e;
    // Services and seed go in before the scene loads, so what its loading reads from them or draws
    // from e.random() follows the recording.
    services_->install(e);
    e.random().initState(file_.seed);
    registerScenes(e);
    if (!e.hasScene(file_.scene)) {
        error = "the recording starts in a scene this game does not have: " + file_.scene;
        return false;
    }
    e.loadSceneNow(file_.scene);
    return true;
}

bool ReplaySession::beforeFrame(float& dt, std::string& error) {
    // False means the end or a failed click; only the click writes error, so pass in an empty
    // string to tell them apart.
    if (!engine_ || next_ >= file_.frames.size()) return false;
    engine::Engine& e = *engine_;
    const ReplayFile::Frame& f = file_.frames[next_];
    for (const auto& ev : f.events) {
        switch (ev.kind) {
            case ReplayFile::Frame::Event::Kind::Bot:
                // The recorded devices already hold what the autopilot did.
                Autopilot::setBot(e, ev.on, false);
                break;
            case ReplayFile::Frame::Event::Kind::Click:
                if (!ScriptRunner::clickByName(e, ev.name, error, false)) {
                    error = "frame " + std::to_string(next_ + 1) + ": " + error;
                    return false;
                }
                break;
            case ReplayFile::Frame::Event::Kind::Scene:
                e.loadScene(ev.name);
                break;
            case ReplayFile::Frame::Event::Kind::Pause:
                e.setApplicationPause(ev.on);
                break;
        }
    }
    // Set after the events, so the recorded devices replace whatever those left in the input.
    e.input() = f.input;
    services_->manualClock()->set(at(f.clockMs));
    dt = f.dt;
    ++next_;
    return true;
}

std::uint64_t ReplaySession::hash() const {
    return engine_ ? WorldHash::of(*engine_, &services_->store()) : 0;
}

bool ReplaySession::compare(std::uint64_t recorded, std::string& error) const {
    const std::uint64_t now = hash();
    if (now == recorded) return true;
    const double t = engine_->time().time;
    error = "the world parted from the recording by frame " + std::to_string(next_) + " (game time " +
            std::to_string(t) + " s): hash " + WorldHash::hex(now) + ", recorded " + WorldHash::hex(recorded);
    return false;
}

bool ReplaySession::afterFrame(std::string& error) {
    // Needs checkpoints in ascending frame order. With entries at 60 and 120, frame 60 compares
    // the first and moves on; at frame 61 the next is still ahead, so nothing is compared.
    while (checkpoint_ < file_.checkpoints.size() && file_.checkpoints[checkpoint_].first < next_)
        ++checkpoint_;
    if (checkpoint_ >= file_.checkpoints.size() || file_.checkpoints[checkpoint_].first != next_) return true;
    return compare(file_.checkpoints[checkpoint_++].second, error);
}

bool ReplaySession::finish(std::string& error) {
    if (!file_.finalHash) return true;
    return compare(*file_.finalHash, error);
}

}  // namespace game
