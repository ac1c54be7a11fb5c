// The menu's free coins (StartManager's part): the daily bonus, paid on the first start of each day
// period in a five-day cycle, and the shop with its gift of coins for a video every six hours.
#pragma once

#include <array>
#include <cstdint>

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace game {

class StartManager;

class BonusAndShop {
public:
    // Daily bonus amounts by day index 0..4.
    static constexpr std::array<int, 5> kBonusCoins{100, 200, 350, 500, 1000};
    static constexpr std::int64_t kBonusPeriod = 86400;
    static constexpr int kFreeGiftCoins = 200;

    explicit BonusAndShop(StartManager& manager) : m_(manager) {}

    // Start-up: pays the bonus when a new period has begun.
    void checkBonusDay();
    // Every frame: the gift's badge on the start screen and its countdown in the shop.
    void update();
    // The back action in the shop: closes the gift panel, or goes back to the start screen.
    void back();

    // --- buttons and rewards
    void showPanelBonus(int tipe);
    void closeBonusDay();
    void onMagBut();
    // The shop's gift item.
    void onButMagazFree();
    void onButBuyMagazMovies();
    void onButBuyMagazMoviesCont();
    void onButBuyMagazMoviesFail();

    // Seconds until the shop's gift is due again (0 when it is).
    int secondsToFreeGift() const;

    // ---------------------------------------------------------------- fields (set by the scene)
    engine::GameObject* panelBonusDay = nullptr;
    engine::UIText* textBonusDay = nullptr;
    engine::UIText* textCoinsBonusDay = nullptr;
    // The five-day track: today's tile is marked, the days already paid ticked.
    std::array<engine::GameObject*, kBonusCoins.size()> dayToday{};
    std::array<engine::GameObject*, kBonusCoins.size()> dayDone{};
    engine::GameObject* canvasMagazin = nullptr;
    engine::UIText* textPriceFree = nullptr;
    engine::GameObject* iconMoviesFree = nullptr;
    engine::GameObject* textMoviesFree = nullptr;
    engine::GameObject* iconMagFree = nullptr;
    bool uslFreeMagaz = false;
    engine::GameObject* panelMagFree = nullptr;

private:
    void payBonus();
    // The gift is gone (taken or failed): the panel and badge close and the countdown shows again.
    void endGift();

    StartManager& m_;
};

}  // namespace game
