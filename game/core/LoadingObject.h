// What the scenes ask of the loading object ("zagruzka"): made with the menu and kept through every later
// scene, it owns the adverts (one interstitial and one rewarded video kept loaded), runs the handlers of
// the reward kinds and knows whether the cloud services may be used. The menu's ZagruzkaScript is the
// one that exists; the run scenes see only this, so they need nothing from the menu.
//
// How a scene uses it:
//   - find it once when the scene starts: `zagruzka = LoadingObject::find(engine());` (it resolves the
//     one that survives loads, so the pointer stays valid for the whole scene even in the frame in which
//     a duplicate still exists);
//   - ask `rewardedLoaded()` before offering a video button, `cloudServicesUsable()` before using cloud
//     services;
//   - `show()` for an interstitial (true when one was shown), `showRewardAds(kind)` for a video;
//   - register the handlers of the reward kinds the scene asks for, once in the manager's start():
//
//       zagruzka->setRewardHandler(LoadingObject::kRewardContinue,
//           {[&e] { if (auto* m = RunHost::of<GameManager>(e)) m->continueGame(); },
//            [&e] { if (auto* m = RunHost::of<GameManager>(e)) m->continueGameFail(); }});
//
//     The handlers reach the run when the event arrives, so a registration
//     left behind by a scene that has gone does nothing and needs no unregistering.
//   - a run scene started on its own has no loading object: find() returns null, and then there are no
//     adverts and no analytics.
#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace game {

class LoadingObject {
public:
    static constexpr const char* kName = "zagruzka";  // object name and tag

    // Reward kinds (`tipeRewAds`): who asked for the video and whose handlers run.
    static constexpr int kRewardGarageUpgrade = 0;  // StartManager onPodtvBuyVideo / failVideoPodtv
    static constexpr int kRewardFreeGift = 1;       // StartManager onButBuyMagazMoviesCont / ...Fail
    static constexpr int kRewardContinue = 2;       // GameManager continueGame / continueGameFail
    static constexpr int kRewardDoubleSolo = 3;     // GameManager doubleAds / doubleAdsFail
    static constexpr int kRewardDoubleOnline = 4;   // GameOnlineManager doubleAds / doubleAdsFail
    static constexpr int kRewardRace = 5;           // LobyGonkiManager onPodtvBuyVideo (no failure handler)
    static constexpr int kRewardKindCount = 6;

    struct RewardHandler {
        std::function<void()> onReward;  // reward earned
        std::function<void()> onFail;    // failed to show (never called for kind 5)
    };

    virtual ~LoadingObject() = default;

    // The loading object that serves the scenes: the oldest live one (the survivor), or null.
    static LoadingObject* find(const engine::Engine& engine);

    // `loadAdsRew`: a rewarded video is loaded and ready.
    virtual bool rewardedLoaded() const = 0;
    // `UseApp`: the cloud services' dependency check succeeded.
    virtual bool cloudServicesUsable() const = 0;
    // Shows the interstitial if one is loaded; true when it was shown.
    virtual bool show() = 0;
    // Remembers the reward kind and shows the rewarded video if one is loaded; otherwise nothing.
    virtual void showRewardAds(int tipe) = 0;
    // Stores the handlers of one reward kind on the serving loading object (kinds outside 0..5 are
    // ignored). A later registration of the same kind replaces the earlier one.
    virtual void setRewardHandler(int tipe, RewardHandler handler) = 0;

    // A run left: the interstitial of `zagruzka`, when one is loaded and the last one shown is long
    // enough ago (the "Ads" stamp pair); true when it was shown.
    static bool showPaced(engine::Engine& e, LoadingObject* zagruzka);
};

}  // namespace game
