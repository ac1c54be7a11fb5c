// The desktop advertising network: a simulation of a mobile ads SDK. Loads are answered after a delay
// (filled or not), a shown advert runs for a fixed real time and is closed by the player; the game
// draws it from onScreen() and passes the close button on through closeAdvert().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/AdSettings.h"
#include "platform/LogSink.h"

namespace platform {

class SimulatedAdService final : public AdService {
public:
    enum class Format { Interstitial, Rewarded };

    // The advert on screen, for the overlay that draws it.
    struct Showing {
        Format format = Format::Interstitial;
        std::string adUnitId;
        float length = 0;   // seconds
        float elapsed = 0;  // real seconds since it opened
        bool rewardEarned = false;
        float remaining() const { return elapsed >= length ? 0.0f : length - elapsed; }
        bool finished() const { return elapsed >= length; }
    };

    // Every load request the network received, oldest first (what a test or a log wants to see).
    struct LoadRecord {
        Format format = Format::Interstitial;
        std::string adUnitId;
        AdRequest request;
    };

    explicit SimulatedAdService(AdSettings settings = {}, LogSink log = {});
    ~SimulatedAdService() override;

    void initialize(std::function<void()> onComplete) override;
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
    void update(float realDt) override;

    // The player's side of the advert on screen.
    const std::optional<Showing>& showing() const { return showing_; }
    std::optional<OnScreen> onScreen() const override;
    void closeAdvert() override;
    // A tap on the advert itself: the player leaves the game for the advertiser's page.
    void clickAdvert();

    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }
    const std::vector<LoadRecord>& loads() const { return loads_; }
    bool initialized() const { return initialized_; }

    // Implementation of the handles (public so the handle classes in the .cpp can reach it).
    enum class State { Idle, Loading, Loaded, Showing, Spent };
    struct Slot {
        Format format = Format::Interstitial;
        std::string adUnitId;
        State state = State::Idle;
        float loadTimer = 0;
        InterstitialAd* interstitial = nullptr;
        RewardedAd* rewarded = nullptr;
    };
    enum class Event { Loaded, FailedToLoad, Opening, FailedToShow, Reward, Closed, LeftApplication };

    std::weak_ptr<bool> aliveToken() const { return alive_; }
    std::uint64_t addSlot(Format format, const std::string& adUnitId, InterstitialAd* i, RewardedAd* r);
    void removeSlot(std::uint64_t id);
    Slot* slot(std::uint64_t id);
    void load(std::uint64_t id, const AdRequest& request);
    void show(std::uint64_t id);

private:
    struct Pending {
        std::uint64_t slot = 0;
        Event event = Event::Loaded;
        std::string error;
    };

    void post(std::uint64_t id, Event e, std::string error = {});
    void deliver(const Pending& p);
    void endShowing(bool closedByPlayer);

    AdSettings settings_;
    LogSink log_;
    std::mt19937 rng_;
    std::map<std::uint64_t, Slot> slots_;
    std::uint64_t nextSlot_ = 1;
    std::deque<Pending> pending_;
    std::vector<std::function<void()>> initCallbacks_;
    bool initialized_ = false;
    std::optional<Showing> showing_;
    std::uint64_t showingSlot_ = 0;
    std::vector<LoadRecord> loads_;
    // Handles may outlive the network; they check this before calling back into it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
