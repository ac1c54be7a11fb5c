// The loading object: survival across scenes, the advert cycle and the reward dispatch.
#include "game/menu/ZagruzkaScript.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/core/PrefsKeys.h"
#include "game/menu/AdvertView.h"
#include "platform/Analytics.h"
#include "platform/RecordsStore.h"
#include "platform/SettingsStore.h"

namespace game {

ZagruzkaScript& ZagruzkaScript::create(engine::Engine& e) {
    engine::GameObject& g = e.createObject(kName, kName);
    auto& z = g.addComponent<ZagruzkaScript>();
    // After the script, so the overlay draws the network as it stands after this frame's events.
    g.addComponent<AdvertView>();
    return z;
}

ZagruzkaScript* ZagruzkaScript::find(const engine::Engine& e) {
    return dynamic_cast<ZagruzkaScript*>(LoadingObject::find(e));
}

bool ZagruzkaScript::cloudServicesAvailable(const engine::Engine& e) {
    // The app hands the analytics store to the engine only once it has opened; a records service must
    // answer its health check too.
    const platform::RecordsStore* records = e.service<platform::RecordsStore>();
    return e.service<platform::Analytics>() != nullptr && (!records || records->serviceUp().value_or(true));
}

platform::AdService* ZagruzkaScript::ads() const {
    return engine().service<platform::AdService>();
}

ZagruzkaScript* ZagruzkaScript::serving() {
    ZagruzkaScript* z = find(engine());
    return z ? z : this;
}

void ZagruzkaScript::start() {
    engine::Engine& e = engine();
    if (e.findGameObjectsWithTag(kName).size() == 1) {
        survives_ = true;
        e.dontDestroyOnLoad(gameObject());
    } else {
        // Removed at the end of the frame; it still runs its start-up, as the first one did.
        e.destroy(gameObject());
    }

    if (platform::AdService* a = ads()) {
        a->initialize([] {});
    } else {
        e.log().info("zagruzka: no advertising service, adverts are off");
    }
    RequestInterstitial();
    CreateAndLoadRewardedAd();

    UseApp = cloudServicesAvailable(e);
    e.log().info(std::string("zagruzka: cloud services ") + (UseApp ? "available" : "unavailable"));
}

void ZagruzkaScript::update() {
    // One object drives the network, on real time: adverts run while the game's time is stopped.
    if (!survives_) return;
    if (platform::AdService* a = ads()) a->update(engine().time().unscaledDeltaTime);
}

void ZagruzkaScript::onDestroy() {
    // Drop the handles now, so no advert event reaches this component once it is going.
    interstitial.reset();
    rewardedAd.reset();
}

platform::AdRequest ZagruzkaScript::buildRequest() const {
    platform::AdRequest request;
    const platform::SettingsStore* store = engine().service<platform::SettingsStore>();
    if (!store || !PrefsKeys::hasAdsConsent(*store)) request.addExtra(kNpaExtra, "1");
    return request;
}

void ZagruzkaScript::RequestInterstitial() {
    if (loading) return;
    loading = true;
    platform::AdService* a = ads();
    if (!a) return;  // stays "loading": without a network nothing is ever shown
    interstitial = a->createInterstitial(caAppPub);
    interstitial->onAdClosed = [this] { RequestInterstitial(); };
    interstitial->onAdLeavingApplication = [this] { RequestInterstitial(); };
    interstitial->loadAd(buildRequest());
}

bool ZagruzkaScript::show() {
    uslP = false;
    if (interstitial && interstitial->isLoaded()) {
        uslP = true;
        loading = false;
        interstitial->show();
    }
    return uslP;
}

void ZagruzkaScript::CreateAndLoadRewardedAd() {
    loadAdsRew = false;
    platform::AdService* a = ads();
    if (!a) return;
    rewardedAd = a->createRewarded(adUnitId);
    rewardedAd->onAdLoaded = [this] { loadAdsRew = true; };
    rewardedAd->onAdOpening = [this] { loadAdsRew = false; };
    rewardedAd->onAdFailedToShow = [this](const std::string&) { onRewardFailedToShow(); };
    rewardedAd->onUserEarnedReward = [this](const platform::AdReward&) { onRewardEarned(); };
    rewardedAd->onAdClosed = [this] { CreateAndLoadRewardedAd(); };
    rewardedAd->loadAd(buildRequest());
}

void ZagruzkaScript::showRewardAds(int tipe) {
    tipeRewAds = tipe;
    if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void ZagruzkaScript::setRewardHandler(int tipe, RewardHandler handler) {
    if (tipe < 0 || tipe >= kRewardKindCount) {
        engine().log().warning("zagruzka: reward kind " + std::to_string(tipe) + " ignored");
        return;
    }
    serving()->handlers_[static_cast<std::size_t>(tipe)] = std::move(handler);
}

void ZagruzkaScript::onRewardEarned() {
    const int tipe = tipeRewAds;
    if (tipe < 0 || tipe >= kRewardKindCount) return;
    // Copy: the handler may register anew (a scene load) while it runs.
    auto fn = serving()->handlers_[static_cast<std::size_t>(tipe)].onReward;
    if (fn)
        fn();
    else
        engine().log().warning("zagruzka: no reward handler for kind " + std::to_string(tipe));
}

void ZagruzkaScript::onRewardFailedToShow() {
    const int tipe = tipeRewAds;
    // The race lobby has nothing to undo: kind 5 has no failure handler.
    if (tipe < 0 || tipe >= kRewardRace) return;
    auto fn = serving()->handlers_[static_cast<std::size_t>(tipe)].onFail;
    if (fn) fn();
}

void ZagruzkaScript::dumpState(engine::StateDump& out) const {
    out.add("interstitial", interstitial ? (interstitial->isLoaded() ? "loaded" : "not ready") : "none");
    out.add("caAppPub", caAppPub);
    out.add("adUnitId", adUnitId);
    out.add("loading", loading);
    out.add("loadAdsRew", loadAdsRew);
    out.add("rewardedAd", rewardedAd ? (rewardedAd->isLoaded() ? "loaded" : "not ready") : "none");
    out.add("UseApp", UseApp);
    out.add("uslP", uslP);
    out.add("tipeRewAds", tipeRewAds);
}

}  // namespace game
