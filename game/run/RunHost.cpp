/*
 * Registers the run as an engine service, keeps the panel stack and turns input into calls on the
 * mode's hooks. The stack methods also write `tipePanel`, and the key reading, the steering and
 * the pause rule test it, so one panel change moves all three together. hostRun has to come before
 * closeAplication, which does nothing without the engine pointer it stores.
 */
#include "game/run/RunHost.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"

namespace game {

RunHost* RunHost::of(const engine::Engine& e) {
    return e.service<RunHost>();
}

void RunHost::hostRun(engine::Engine& e) {
    runEngine_ = &e;
    e.setService<RunHost>(this);
}

void RunHost::leaveHost(engine::Engine& e) {
    // Another host may have registered since; clearing the service unchecked would drop that one.
    if (e.service<RunHost>() == this) e.setService<RunHost>(nullptr);
}

void RunHost::openPanel(int panel) {
    // Asking twice for the panel on top stacks it once, so a single closePanel leaves it.
    if (!panels_.empty() && panels_.back() == panel) return;
    panels_.push_back(panel);
    tipePanel = panel;
}

void RunHost::closePanel() {
    if (!panels_.empty()) panels_.pop_back();
    tipePanel = panels_.empty() ? kPanelNone : panels_.back();
}

void RunHost::onlyPanel(int panel) {
    panels_.clear();
    if (panel != kPanelNone) panels_.push_back(panel);
    tipePanel = panel;
}

void RunHost::readRunKeys(engine::Engine& e, engine::GameObject& self) {
    const engine::Input& in = e.input();
    if (keysLive()) {
        const bool started = in.getPadButtonUp(engine::PadButton::Start) && startFrom(tipePanel);
        if (!started && in.getBackUp()) backFrom(tipePanel);
        // A controller pulled out mid-run pauses, as the game losing focus does.
        if (pausesOnPadLoss() && padConnected_ && !in.padConnected && tipePanel == kPanelNone && running())
            pauseRun();
    }
    // Updated even while keys are not live, so a controller lost meanwhile does not pause the run
    // once they are read again.
    padConnected_ = in.padConnected;
    // With no panel up the controller flies (and taps to start); a panel gives it to the UI's focus.
    e.ui().focus().setSteering(tipePanel == kPanelNone && steers() ? &self : nullptr);
}

void RunHost::showPanelQuit() {
    openPanel(kPanelQuit);
    engine::show(panelPause, false);
    engine::show(panelQuit, true);
}

void RunHost::closePanelQuit() {
    playAudio(kSoundCancel);
    // With 3 and 4 stacked, this leaves 3 on top before the mode is asked to show its pause panel.
    closePanel();
    engine::show(panelQuit, false);
    showPanelPause(false);
}

void RunHost::closeAplication() {
    playAudio(kSoundClick);
    if (runEngine_) runEngine_->quit();
}

void RunHost::applicationPaused(bool paused) {
    if (paused && tipePanel == kPanelNone && running()) pauseRun();
}

}  // namespace game
