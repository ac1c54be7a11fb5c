// What the menu asks the player, and the pages it opens (StartManager's part): consent to personalised
// adverts with its privacy page, the privacy button, and the rating panel that leads to the store page
// or a feedback mail.
#pragma once

#include <string>

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class StartManager;

class ConsentAndRating {
public:
    explicit ConsentAndRating(StartManager& manager) : m_(manager) {}

    // The consent panel, at the end of the first-launch tips.
    void openConsentPanel();
    // The rating panel, once enough upgrades have been bought.
    void offerRating();

    // --- buttons
    void onAdsBut();
    void addAdsConsent();
    void delAdsConsent();
    void infoAdsConsent();
    void onSecurityBut();
    void likeGameYes();
    void likeGameNo();

    // ---------------------------------------------------------------- fields (set by the scene)
    engine::GameObject* panelAds = nullptr;
    engine::UIImage* adsYes = nullptr;
    engine::UIImage* adsNo = nullptr;
    engine::GameObject* panelLikeGame = nullptr;
    int statusPanelRating = 0;
    engine::UIText* textPanelRating = nullptr;

private:
    void tintConsent(bool yes);
    void openUrl(const std::string& url);

    StartManager& m_;
};

}  // namespace game
