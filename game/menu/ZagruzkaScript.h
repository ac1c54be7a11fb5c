// The loading object's component: created with "startScene", lives through every later scene, owns
// the advertising service (one interstitial and one rewarded video kept loaded) and the cloud-services
// check behind `UseApp`.
//
// How a scene uses it:
//   - find it once when the scene starts: `zagruzka = ZagruzkaScript::find(engine());` (it resolves
//     the one that survives loads, so the pointer stays valid for the whole scene even in the frame
//     in which a duplicate still exists);
//   - read `loadAdsRew` before offering a video button and `UseApp` before using cloud services;
//   - `show()` for an interstitial (true when one was shown), `showRewardAds(kind)` for a video;
//   - register the handlers of the reward kinds the scene asks for, once in the manager's start():
//
//       zagruzka->setRewardHandler(ZagruzkaScript::kRewardContinue,
//           {[] { if (auto* m = GameManager::instance()) m->continueGame(); },
//            [] { if (auto* m = GameManager::instance()) m->continueGameFail(); }});
//       zagruzka->setRewardHandler(ZagruzkaScript::kRewardDoubleSolo,
//           {[] { if (auto* m = GameManager::instance()) m->doubleAds(); },
//            [] { if (auto* m = GameManager::instance()) m->doubleAdsFail(); }});
//
//     The handlers reach the manager through its `instance` when the event arrives, so a
//     registration left behind by a scene that has gone does nothing and needs no unregistering.
//   - a run scene started on its own has no loading object: find() returns null, and then there are
//     no adverts and no analytics; the level-end event itself goes through LevelEndAnalytics.
// Scene builders make the object with ZagruzkaScript::create(engine).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "platform/AdService.h"

namespace engine {
class Engine;
}

namespace game {

class ZagruzkaScript : public engine::Component {
public:
    static constexpr const char* kName = "zagruzka";  // object name and tag
    static constexpr const char* kNpaExtra = "npa";

    // Reward kinds (`tipeRewAds`): who asked for the video and whose handlers run.
    static constexpr int kRewardGarageUpgrade = 0;  // StartManager onPodtvBuyVideo / failVideoPodtv
    static constexpr int kRewardFreeGift = 1;       // StartManager onButBuyMagazMoviesCont / ...Fail
    static constexpr int kRewardContinue = 2;       // GameManager continueGame / continueGameFail
    static constexpr int kRewardDoubleSolo = 3;     // GameManager doubleAds / doubleAdsFail
    static constexpr int kRewardDoubleOnline = 4;   // GameOnlineManager doubleAds / doubleAdsFail
    static constexpr int kRewardRace = 5;           // LobyGonkiManager onPodtvBuyVideo (no failure handler)
    static constexpr int kRewardKindCount = 6;

    // Ad unit identifiers of this build (configuration of the ads network).
    static constexpr const char* kInterstitialUnitId = "zorvex-interstitial-main";
    static constexpr const char* kRewardedUnitId = "zorvex-rewarded-main";

    struct RewardHandler {
        std::function<void()> onReward;  // reward earned
        std::function<void()> onFail;    // failed to show (never called for kind 5)
    };

    // Builds the loading object of a scene: named and tagged "zagruzka", with this component and the
    // advert overlay. Scene builders call this rather than assembling it themselves.
    static ZagruzkaScript& create(engine::Engine& engine);

    // The loading object that serves the scenes: the oldest live one (the survivor), or null.
    static ZagruzkaScript* find(const engine::Engine& engine);

    // The cloud services' dependency check: the local analytics store is present (it is only handed
    // to the engine once open). Extend here when the records store joins.
    static bool cloudServicesAvailable(const engine::Engine& engine);

    // Stores the handlers of one reward kind on the serving loading object (kinds outside 0..5 are
    // ignored). A later registration of the same kind replaces the earlier one.
    void setRewardHandler(int tipe, RewardHandler handler);

    // Shows the interstitial if one is loaded; true when it was shown.
    bool show();
    // Remembers the reward kind and shows the rewarded video if one is loaded; otherwise nothing.
    void showRewardAds(int tipe);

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
