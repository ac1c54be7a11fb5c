// The advertising network as the game sees it: the shape of a mobile ads SDK (initialise, interstitial
// and rewarded adverts loaded with a request, their events). Events reach the game only from
// update(), which the game calls from its frame, so every handler runs on the engine's main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// One ad request; the only extra the game sends is "npa" = "1" (non-personalised adverts).
struct AdRequest {
    std::map<std::string, std::string> extras;

    AdRequest& addExtra(const std::string& key, const std::string& value) {
        extras[key] = value;
        return *this;
    }
    bool hasExtra(const std::string& key) const { return extras.count(key) != 0; }
    std::string extra(const std::string& key) const {
        auto it = extras.find(key);
        return it == extras.end() ? std::string() : it->second;
    }
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

// What both kinds of advert share: loading, showing and the events of their life.
class AdHandle {
public:
    virtual ~AdHandle() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& error)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void(const std::string& error)> onAdFailedToShow;
    std::function<void()> onAdClosed;
};

// A full-screen interstitial. Destroying the handle drops its pending events: no handler runs after.
class InterstitialAd : public AdHandle {
public:
    std::function<void()> onAdLeavingApplication;
};

// A rewarded video: the reward is earned only when it has been watched to the end.
class RewardedAd : public AdHandle {
public:
    std::function<void(const AdReward& reward)> onUserEarnedReward;
};

class AdService {
public:
    // The advert a network shows on the game's own screen, for the game to draw.
    struct OnScreen {
        bool rewarded = false;      // a rewarded video, else an interstitial
        float secondsLeft = 0;      // until it has run its length
        bool finished = false;      // it has run its length
        bool rewardEarned = false;  // a rewarded video watched to its end
    };

    virtual ~AdService() = default;

    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;

    // Advances the network by `realDt` real seconds (adverts run while the game's time stands still)
    // and delivers the events that are due, on the calling thread.
    virtual void update(float realDt) = 0;

    // A network that leaves drawing its adverts to the game says what is on screen and takes the close
    // button; a mobile SDK draws its own, and then there is nothing to draw.
    virtual std::optional<OnScreen> onScreen() const { return std::nullopt; }
    // The close button: ends the advert on screen; a rewarded video closed before its end pays nothing.
    virtual void closeAdvert() {}
};

}  // namespace platform
