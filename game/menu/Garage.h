// The menu's garage (StartManager's part): the three models on their stage, their four parts with
// levels, prices and progress bars, upgrades paid with coins or (cheap ones) a video, buying a model,
// the unlock message, and the not-enough-coins panel.
#pragma once

#include <array>
#include <string>

#include "game/core/SputnikModels.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class StartManager;
class timerActiveScript;

class Garage {
public:
    static constexpr std::array<int, SputnikModels::kModelCount> kSputnikPrice{0, 1000, 2000};
    static constexpr int kPriceLevels = SputnikModels::kMaxLevel;  // 19 prices: level L to L + 1
    // An upgrade at most this dear may be paid with a video.
    static constexpr int kMaxVideoPrice = 299;
    // Upgrades summed over a model's four parts beyond which the rating panel is offered (model 0) or
    // the next model unlocks.
    static constexpr int kLikeGameSum = 18;
    static constexpr int kUnlockSum = 27;
    static constexpr float kUnlockMessageTime = 1.3f;
    // How far a model on the stage reaches from its centre as it turns (its antennas, in world units),
    // so the stage is placed where no text runs over it.
    static constexpr float kModelReach = 2.7f;
    // The coin button of the confirm panel beside the video button and alone (UI y grows downward).
    static constexpr float kPodtvBuyX = 100.0f;
    static constexpr float kPodtvButtonsY = 120.0f;

    explicit Garage(StartManager& manager);

    // Start-up: the model the player chose last.
    void readStoredModel();
    void hide();
    // The back action in the garage: closes its open panel, or goes back to the start screen.
    void back();

    // --- buttons and rewards
    void onGaragBut();
    void onLeftBut();
    void onRightBut();
    void askUpgrade(int tipe);
    void onPodtvBuy();
    void onVideoPodtv();
    void onPodtvBuyVideo();
    void failVideoPodtv();
    void setPanelBuySputnik();
    void onBuySputnik();
    void setPanelNoCoins();
    void onGoStore();
    void disableUnlockPanel();
    void viborSputnikGarage();
    void zapolnitDetali(int tipe, int level);
    void setPanelPodtv(int tipeParam, int level);
    // Greys the upgrade buttons the coins cannot pay (or that are at the top level).
    void refreshUpgrades();

    // Price of raising a part of the shown model from `level`; 0 at the maximum.
    int price(int level) const;
    // The shown model's four level fields in part order.
    int levelOf(int tipe) const;

    // ---------------------------------------------------------------- fields (set by the scene)
    engine::GameObject* canvasGarage = nullptr;
    engine::GameObject* cube = nullptr;
    int tipeSputnik = 0;
    engine::UIText* textNameSputnik = nullptr;
    std::array<engine::GameObject*, SputnikModels::kModelCount> sputnik{};
    engine::GameObject* butLeft = nullptr;
    engine::GameObject* butRight = nullptr;
    engine::GameObject* secret = nullptr;
    engine::GameObject* secret2 = nullptr;
    engine::UIImage* progressRul = nullptr;
    engine::UIImage* progressSpeed = nullptr;
    engine::UIImage* progressShet = nullptr;
    engine::UIImage* progressBat = nullptr;
    std::array<timerActiveScript*, SputnikModels::kRespectCount> butDetaliPS{};
    std::array<engine::UIText*, SputnikModels::kRespectCount> detaliPrice{};
    std::array<engine::GameObject*, SputnikModels::kRespectCount> detaliIconPrice{};
    engine::GameObject* unlockSputnik = nullptr;
    engine::UIText* textUnlockSputnik = nullptr;
    engine::GameObject* podtvPanel = nullptr;
    engine::UIImage* imagePanelPodtv = nullptr;
    engine::UIText* textLevelPodtv = nullptr;
    engine::GameObject* butPodtvBuy = nullptr;
    engine::UIText* textButPodtvBuy = nullptr;
    engine::GameObject* butPodtvVideo = nullptr;
    int buyTipe = 0;
    int buyLevel = 0;
    engine::GameObject* panelBuySputnik = nullptr;
    engine::UIText* textPanelBuySputnik = nullptr;
    engine::UIText* pricePanelBuySputnik = nullptr;
    engine::GameObject* butBuySputnik = nullptr;
    engine::UIText* textButBuySputnik = nullptr;
    engine::UIText* priceButBuySputnik = nullptr;
    engine::GameObject* butRull = nullptr;
    engine::GameObject* butSpeed = nullptr;
    engine::GameObject* butSheet = nullptr;
    engine::GameObject* butBat = nullptr;
    std::array<std::string, SputnikModels::kRespectCount> detali{};  // part pictures (sprite ids)
    engine::GameObject* panelNoCoins = nullptr;
    // Beside each part's bar its level; over each upgrade button a grey cover when it cannot be paid;
    // the mark of the model being flown and, under a locked one, how it opens.
    std::array<engine::UIText*, SputnikModels::kRespectCount> detaliLevel{};
    std::array<engine::GameObject*, SputnikModels::kRespectCount> upgradeShort{};
    engine::GameObject* flyingMark = nullptr;
    engine::UIText* textLockedSputnik = nullptr;
    bool openSputnik = false;
    bool buySputnik = false;
    int rotateSpeedL = 0;
    int speedL = 0;
    int sheetL = 0;
    int timeBattaryL = 0;
    // Upgrade prices per model: entry L raises a part from level L to L + 1.
    std::array<std::array<int, kPriceLevels>, SputnikModels::kModelCount> PRC{};

private:
    void grantUpgrade();
    void afterUpgrade();
    // The upgrade seen on the stage: an effect at the model and the part's new level over it.
    void showUpgradeOnStage(int model, int level);
    int& levelField(int tipe);
    void setPodtvButtons(bool withVideo);
    void setBuyTexts(int model);

    StartManager& m_;
};

}  // namespace game
