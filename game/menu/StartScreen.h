// The menu's start screen (StartManager's part): the turning Earth and its ambience, the mode buttons,
// the settings panel with sound and language, the quit panel, the glows behind the start buttons and the
// first-launch tips.
#pragma once

#include <array>
#include <string>

namespace engine {
class AudioSource;
class GameObject;
class UIButton;
class UIImage;
}  // namespace engine

namespace game {

class StartManager;

class StartScreen {
public:
    static constexpr int kTipSteps = 5;  // arrows and texts of the first-launch tips
    static constexpr int kStartEffects = 5;

    explicit StartScreen(StartManager& manager) : m_(manager) {}

    // Start-up: the listener and the sound button as the player left them, the modes that exist.
    void applySound(bool muted);
    void enableModes();
    // The first launch: the tips begin.
    void startTips();
    bool tipsRunning() const { return podskCount != -1; }
    // The back key while the tips run: they end and consent is asked at once.
    void endTips();
    // The back action on this screen, by its open panel.
    void back();

    void show();
    void hide();
    void startSpace();
    void stopSpace();

    // --- buttons
    void onStartGame();
    void onStartGameGonki();
    void onStartGameOnline();
    void onNastrBut();
    void onZvukBut();
    void onLangvBut();
    void onPodsk();
    void showPanelQuit();
    void closePanelQuit();
    void closeAplication();
    void disablePSstart();
    void enablePSstart();

    // ---------------------------------------------------------------- fields (set by the scene)
    engine::GameObject* canvasStart = nullptr;
    engine::GameObject* zemlya = nullptr;
    engine::AudioSource* audioSpace = nullptr;
    engine::UIImage* butZvuk = nullptr;
    std::array<std::string, 2> volumSprits{};  // 0 sound on, 1 sound off
    std::array<engine::GameObject*, kStartEffects> psButStart{};
    engine::GameObject* panelQuit = nullptr;
    engine::GameObject* panelNastr = nullptr;
    engine::GameObject* imageTen = nullptr;
    std::array<engine::GameObject*, kTipSteps> imStrelka{};
    std::array<engine::GameObject*, kTipSteps> textPodsk{};
    engine::GameObject* tPodsk = nullptr;
    int podskCount = -1;
    // The race and online buttons, enabled once their scenes exist.
    engine::UIButton* butStartGonki = nullptr;
    engine::UIButton* butStartOnline = nullptr;

private:
    void loadScene(const char* name);
    static void setModeButton(engine::UIButton* b, bool on);

    StartManager& m_;
};

}  // namespace game
