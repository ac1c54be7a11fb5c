// The loading object's component (see game/core/LoadingObject.h for how scenes use it): created with
// "startScene", lives through every later scene, owns the advertising service (one interstitial and one
// rewarded video kept loaded) and the cloud-services check behind `UseApp`. Scene builders make the
// object with ZagruzkaScript::create(engine).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "game/core/LoadingObject.h"
#include "platform/AdService.h"

namespace engine {
class Engine;
}

namespace game {

class ZagruzkaScript : public engine::Component, public LoadingObject {
public:
    static constexpr const char* kNpaExtra = "npa";

    // Ad unit identifiers of this build (configuration of the ads network).
    static constexpr const char* kInterstitialUnitId = "zorvex-interstitial-main";
    static constexpr const char* kRewardedUnitId = "zorvex-rewarded-main";

    // Builds the loading object of a scene: named and tagged "zagruzka", with this component and the
    // advert overlay. Scene builders call this rather than assembling it themselves.
    static ZagruzkaScript& create(engine::Engine& engine);

    // The loading object that serves the scenes (LoadingObject::find), as the menu's component.
    static ZagruzkaScript* find(const engine::Engine& engine);

    // The cloud services' dependency check: the local analytics store is present (it is only handed
    // to the engine once open). The race asks for its records store on top of this itself, so a
    // missing records store never turns the solo run's analytics off.
    static bool cloudServicesAvailable(const engine::Engine& engine);

    void setRewardHandler(int tipe, RewardHandler handler) override;
    bool show() override;
    void showRewardAds(int tipe) override;
    bool rewardedLoaded() const override { return loadAdsRew; }
    bool cloudServicesUsable() const override { return UseApp; }

    void RequestInterstitial();
    void CreateAndLoadRewardedAd();

    // A request for the ads network: "npa" = "1" unless "isAdsConsent" is exactly "yes".
    platform::AdRequest buildRequest() const;

    // This one found itself alone when it started and so lives on through the scene loads.
    bool survives() const { return survives_; }

    void start() override;
    void update() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // Fields in their game order.
    std::unique_ptr<platform::InterstitialAd> interstitial;
    std::string caAppPub = kInterstitialUnitId;
    std::string adUnitId = kRewardedUnitId;
    bool loading = false;
    bool loadAdsRew = false;  // a rewarded video is loaded and ready
    std::unique_ptr<platform::RewardedAd> rewardedAd;
    bool UseApp = false;  // the cloud services' dependency check succeeded
    bool uslP = false;
    int tipeRewAds = 0;

private:
    platform::AdService* ads() const;
    ZagruzkaScript* serving();
    void onRewardEarned();
    void onRewardFailedToShow();

    std::array<RewardHandler, kRewardKindCount> handlers_;
    bool survives_ = false;
};

}  // namespace game
