/*
 * Appends a run to one output stream. open puts down the header, and the other methods then add to
 * it, or do nothing while no file is open. A frame's events stand ahead of the frame itself, so
 * bot, click and scene belong before that frame's beforeFrame call, and afterFrame follows it. The
 * frame count, last devices and last clock carry over from call to call.
 */
#include "game/automation/ReplayRecorder.h"

#include "engine/Engine.h"
#include "game/automation/WorldHash.h"

namespace game {

bool ReplayRecorder::open(const std::string& path, const ReplayFile& header, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    path_ = path;
    ReplayFile::writeHeader(out_, header);
    // The first frame is written with the header's clock as its previous one.
    lastClock_ = header.clockMs;
    return true;
}

void ReplayRecorder::bot(bool on) {
    if (out_.is_open()) out_ << "bot " << (on ? 1 : 0) << "\n";
}

void ReplayRecorder::click(const std::string& name) {
    if (out_.is_open()) out_ << "click " << name << "\n";
}

void ReplayRecorder::scene(const std::string& name) {
    if (out_.is_open()) out_ << "scene " << name << "\n";
}

void ReplayRecorder::beforeFrame(engine::Engine& e, float dt, std::int64_t clockMs) {
    if (!out_.is_open()) return;
    if (e.applicationPaused() != paused_) {
        paused_ = e.applicationPaused();
        out_ << "pause " << (paused_ ? 1 : 0) << "\n";
    }
    const engine::Input& in = e.input();
    ReplayFile::writeFrame(out_, dt, clockMs, lastClock_, in, last_);
    last_ = in;
    lastClock_ = clockMs;
    ++frames_;
}

void ReplayRecorder::afterFrame(engine::Engine& e, const platform::SettingsStore* store) {
    // beforeFrame has already counted this frame, so fingerprints follow frames 60, 120 and so on.
    if (!out_.is_open() || frames_ == 0 || frames_ % kCheckpointFrames != 0) return;
    out_ << "h " << frames_ << " " << WorldHash::hex(WorldHash::of(e, store)) << "\n";
}

void ReplayRecorder::finish(engine::Engine& e, const platform::SettingsStore* store) {
    if (!out_.is_open()) return;
    out_ << "end " << frames_ << " " << WorldHash::hex(WorldHash::of(e, store)) << "\n";
    out_.close();
}

}  // namespace game
