// RunHost: what a run is to every piece in it, whichever mode runs it (the solo run, the race, the room).
// The scene's run manager is the host; satellites, pick-ups, rockets, markers and the HUD reach it one
// way, `RunHost::of(engine)`, and tell it what happened through the calls below (each does nothing in a
// mode without it). The host keeps the run's flags, and its panels on one stack: `tipePanel`, the
// number the game reads and dumps, is the panel on top (0 for none). The back key, the controller's
// start, a controller pulled out and the application pausing are read here and handed to the mode.
#pragma once

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class RunHost {
public:
    static constexpr int kPanelNone = 0;
    // The pause panel and the quit question over it, in the runs that pause (the solo run, the race).
    static constexpr int kPanelPause = 3;
    static constexpr int kPanelQuit = 4;
    // Which run this is; a piece made for one mode follows only that mode's run.
    enum class Mode { Solo, Race, Room };

    virtual ~RunHost() = default;
    virtual Mode mode() const = 0;

    // The host of the engine's run; null while no run stands (the menu, the lobbies).
    static RunHost* of(const engine::Engine& e);
    // The host when it runs the mode of `T` (each mode's host class names its `kMode`; tests stand in
    // with hosts of their own). Pieces ask every step: a check of the mode, not a cast through RTTI.
    template <class T>
    static T* of(const engine::Engine& e) {
        // A mode's own manager is the engine's scene singleton of its kind: found there at once.
        if constexpr (requires { T::instance(e); }) {
            return T::instance(e);
        } else {
            RunHost* h = of(e);
            return h && h->mode() == T::kMode ? static_cast<T*>(h) : nullptr;
        }
    }

    // --- the run's flags
    bool isStartGame = false;
    bool isEndGame = false;
    bool cursorFocus = false;  // a finger on a UI control: taps do not start the run, the turn is kept
    // The panel on top of the stack; written by the stack alone.
    int tipePanel = kPanelNone;
    engine::GameObject* ball = nullptr;  // the player's satellite
    engine::GameObject* panelPause = nullptr;
    engine::GameObject* panelQuit = nullptr;

    bool running() const { return isStartGame && !isEndGame; }

    // --- what the run's pieces tell it
    virtual void addCoinsVishka() {}
    // Bonus pop-ups: a rocket came near and left (`kBonusRacketRyadom`), a noose caught one; `c` coins.
    static constexpr int kBonusRacketRyadom = 0;
    virtual void addBonus(int /*tipe*/, int /*c*/) {}
    virtual void racketKillPetlya() {}
    virtual void addTuning(int /*tipe*/) {}
    virtual void removeTuning(int /*tipe*/) {}
    virtual void damageSnaryad(int /*tipe*/) {}
    virtual void zapuskRocket(int /*tipe*/) {}
    // The satellite was destroyed (by debris when `uslObl`).
    virtual void StopDamageVzriv(bool /*uslObl*/) {}
    // The battery ran empty.
    virtual void StopBatttary() {}
    virtual void playAudio(int /*n*/) {}

    // --- the pause and quit panels
    virtual void showPanelPause(bool /*uslZv*/) {}
    // The quit question over the pause panel; cancelled, the pause panel again; confirmed, the game ends.
    void showPanelQuit();
    void closePanelQuit();
    void closeAplication();
    // The UI sounds the quit question plays (`playAudio` slots).
    static constexpr int kSoundCancel = 1;
    static constexpr int kSoundClick = 2;

protected:
    // Becomes the engine's run host (call from awake); `leaveHost` from onDestroy.
    void hostRun(engine::Engine& e);
    void leaveHost(engine::Engine& e);
    // The engine of the run, for the calls the host makes itself (set by hostRun).
    engine::Engine* runEngine_ = nullptr;

    // --- the panel stack
    // A panel over the ones open (pause, then the quit question over it).
    void openPanel(int panel);
    // The top panel closes; the one below it is on top again.
    void closePanel();
    // The run ends or starts over on this panel alone (kPanelNone: no panel).
    void onlyPanel(int panel);

    // --- keys, controller and focus, read every frame from the mode's update()
    void readRunKeys(engine::Engine& e, engine::GameObject& self);
    // The application lost the focus.
    void applicationPaused(bool paused);

    // What the mode does with the back key on `panel`, and with the controller's start (true when it
    // acted: the back key is then not read this frame).
    virtual void backFrom(int /*panel*/) {}
    virtual bool startFrom(int /*panel*/) { return false; }
    // What pausing is in this mode (the application sent away, a controller pulled out mid-run).
    virtual void pauseRun() {}
    virtual bool pausesOnPadLoss() const { return true; }
    // Whether keys are read at all now (not while leaving the scene), and the controller may steer.
    virtual bool keysLive() const { return true; }
    virtual bool steers() const { return !isEndGame; }

private:
    std::vector<int> panels_;
    bool padConnected_ = false;  // last frame's, to see a controller pulled out
};

}  // namespace game
