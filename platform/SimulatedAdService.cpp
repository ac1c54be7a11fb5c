// The simulated advertising network: timed loads with fill and failures, a timed advert on screen,
// and events queued until the game's frame collects them.
#include "platform/SimulatedAdService.h"

#include <utility>

namespace platform {
namespace {

// The handles the game holds; they only forward to the network, which owns the state.
template <class Base, SimulatedAdService::Format kFormat>
class SimHandle final : public Base {
public:
    // Registers the handle under its own interface pointer, through which deliver() later finds
    // the callbacks the game has set. The slot's life matches the handle's: the destructor removes
    // it.
    SimHandle(SimulatedAdService& net, const std::string& unit)
        : net_(&net), alive_(net.aliveToken()), id_(net.addSlot(kFormat, unit, interstitial(), rewarded())) {}
    // A handle may outlive the network. Each call therefore tests the token before touching net_,
    // and does nothing once it has expired.
    ~SimHandle() override {
        if (!alive_.expired()) net_->removeSlot(id_);
    }
    void loadAd(const AdRequest& request) override {
        if (!alive_.expired()) net_->load(id_, request);
    }
    // False again once the advert is on screen or spent, not just before it has loaded.
    bool isLoaded() const override {
        if (alive_.expired()) return false;
        auto* s = net_->slot(id_);
        return s && s->state == SimulatedAdService::State::Loaded;
    }
    void show() override {
        if (!alive_.expired()) net_->show(id_);
    }

private:
    // `if constexpr` is needed, not a plain `if`: in a rewarded handle `this` does not convert to
    // InterstitialAd*, so that branch must not be compiled.
    InterstitialAd* interstitial() {
        if constexpr (kFormat == SimulatedAdService::Format::Interstitial) return this;
        return nullptr;
    }
    RewardedAd* rewarded() {
        if constexpr (kFormat == SimulatedAdService::Format::Rewarded) return this;
        return nullptr;
    }
    SimulatedAdService* net_;
    std::weak_ptr<bool> alive_;
    std::uint64_t id_;
};

using SimInterstitial = SimHandle<InterstitialAd, SimulatedAdService::Format::Interstitial>;
using SimRewarded = SimHandle<RewardedAd, SimulatedAdService::Format::Rewarded>;

const char* formatName(SimulatedAdService::Format f) {
    return f == SimulatedAdService::Format::Rewarded ? "rewarded" : "interstitial";
}

}  // namespace

// The generator starts from the settings' seed, so the same seed and the same course of loads give
// the same fills and misses.
SimulatedAdService::SimulatedAdService(AdSettings settings, LogSink log)
    : settings_(settings), log_(std::move(log)), rng_(settings.seed) {}

SimulatedAdService::~SimulatedAdService() = default;

void SimulatedAdService::initialize(std::function<void()> onComplete) {
    // Like an SDK, completion comes later, from the frame, never from inside this call.
    initCallbacks_.push_back(std::move(onComplete));
}

// The caller owns the handle; destroying it drops the slot and, if its advert is on screen, that
// too.
std::unique_ptr<InterstitialAd> SimulatedAdService::createInterstitial(const std::string& adUnitId) {
    return std::make_unique<SimInterstitial>(*this, adUnitId);
}

std::unique_ptr<RewardedAd> SimulatedAdService::createRewarded(const std::string& adUnitId) {
    return std::make_unique<SimRewarded>(*this, adUnitId);
}

// Ids count up and are not used again, so an event still queued for a dropped handle finds no slot
// instead of reaching a newer handle.
std::uint64_t SimulatedAdService::addSlot(Format format, const std::string& adUnitId, InterstitialAd* i,
                                          RewardedAd* r) {
    const std::uint64_t id = nextSlot_++;
    Slot s;
    s.format = format;
    s.adUnitId = adUnitId;
    s.interstitial = i;
    s.rewarded = r;
    slots_.emplace(id, std::move(s));
    return id;
}

// Events queued for this slot stay in the queue; deliver() skips them when the lookup fails.
void SimulatedAdService::removeSlot(std::uint64_t id) {
    slots_.erase(id);
    // A handle dropped while on screen takes its advert with it, silently.
    if (showing_ && showingSlot_ == id) {
        showing_.reset();
        showingSlot_ = 0;
    }
}

SimulatedAdService::Slot* SimulatedAdService::slot(std::uint64_t id) {
    auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : &it->second;
}

// Starts the timer, and update() settles the outcome. Loading again restarts the wait, and an
// advert that was already loaded is given up for the new one.
void SimulatedAdService::load(std::uint64_t id, const AdRequest& request) {
    Slot* s = slot(id);
    if (!s) return;
    // Noted before the state is checked, so requests that are then ignored are recorded as well.
    loads_.push_back({s->format, s->adUnitId, request});
    if (s->state == State::Showing) {
        if (log_) log_(std::string("ads: ") + formatName(s->format) + " load ignored while on screen");
        return;
    }
    s->state = State::Loading;
    s->loadTimer = settings_.loadDelay;
}

// Puts a loaded advert on screen, one at a time across all handles. Refusals are queued like other
// events, so the game's handler runs from update() and not inside this call. The screen is checked
// first: showing the same advert twice reports that another one is on screen.
void SimulatedAdService::show(std::uint64_t id) {
    Slot* s = slot(id);
    if (!s) return;
    if (showing_) {
        post(id, Event::FailedToShow, "another advert is on screen");
        return;
    }
    if (s->state != State::Loaded) {
        post(id, Event::FailedToShow, "the advert is not loaded");
        return;
    }
    if (settings_.failShow) {
        // The advert stays loaded: a later show may be tried again.
        post(id, Event::FailedToShow, "internal error");
        return;
    }
    s->state = State::Showing;
    Showing sh;
    sh.format = s->format;
    sh.adUnitId = s->adUnitId;
    sh.length = settings_.advertLength;
    showing_ = sh;
    showingSlot_ = id;
    post(id, Event::Opening);
}

// Hands out a copy of the current values, so the caller has to ask again each frame.
std::optional<AdService::OnScreen> SimulatedAdService::onScreen() const {
    if (!showing_) return std::nullopt;
    return OnScreen{showing_->format == Format::Rewarded, showing_->remaining(), showing_->finished(),
                    showing_->rewardEarned};
}

// Does not ask whether the advert has finished. A rewarded one closed before update() has marked
// the reward earned brings no Reward event; one already queued still arrives, ahead of Closed.
void SimulatedAdService::closeAdvert() {
    endShowing(true);
}

// Only reports the click: the advert stays on screen until it is closed.
void SimulatedAdService::clickAdvert() {
    if (!showing_ || showing_->format != Format::Interstitial) return;
    post(showingSlot_, Event::LeftApplication);
}

void SimulatedAdService::endShowing(bool closedByPlayer) {
    if (!showing_) return;
    // Copied first, because the id is cleared before the slot is looked up and the event posted.
    const std::uint64_t id = showingSlot_;
    showing_.reset();
    showingSlot_ = 0;
    // Spent is not Loaded, so show() fails until the handle loads again.
    if (Slot* s = slot(id)) s->state = State::Spent;
    if (closedByPlayer) post(id, Event::Closed);
}

void SimulatedAdService::post(std::uint64_t id, Event e, std::string error) {
    pending_.push_back({id, e, std::move(error)});
}

// Runs one frame in a fixed order: initialize callbacks, load timers, the advert on screen, then
// queued events. With a load delay of 0, an advert requested inside an initialize callback is thus
// settled and reported within the same call.
void SimulatedAdService::update(float realDt) {
    if (!(realDt > 0)) realDt = 0;  // also catches NaN

    if (!initCallbacks_.empty()) {
        initialized_ = true;
        // Moved out before the loop because a callback may call initialize() again, which would
        // add to the list being walked. Such a late callback waits for the next update.
        auto callbacks = std::move(initCallbacks_);
        initCallbacks_.clear();
        for (auto& cb : callbacks)
            if (cb) cb();
    }

    // This loop only posts events and calls no handler, so no handle can be created or destroyed
    // while slots_ is being walked.
    for (auto& [id, s] : slots_) {
        if (s.state != State::Loading) continue;
        // With a delay of 0.5 and frames of 0.2 the timer goes 0.3, 0.1, -0.1, and the load is
        // settled in the third frame.
        s.loadTimer -= realDt;
        if (s.loadTimer > 0) continue;
        // Tested before the random draw, so forced failures do not advance the generator.
        if (settings_.failLoad) {
            s.state = State::Idle;
            post(id, Event::FailedToLoad, "internal error");
        } else if (std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < settings_.fillRate) {
            // The draw lies between 0 and 1, so a fill rate of 0.8 fills about four loads in five
            // and a rate of 0 fills none.
            s.state = State::Loaded;
            post(id, Event::Loaded);
        } else {
            s.state = State::Idle;
            post(id, Event::FailedToLoad, "no fill");
        }
    }

    if (showing_) {
        // An advert shown by a handler further down starts to count in the next frame.
        showing_->elapsed += realDt;
        if (showing_->format == Format::Rewarded && !showing_->rewardEarned && showing_->finished()) {
            // Marks the reward so that it is posted once, however long the finished advert then
            // stays on screen.
            showing_->rewardEarned = true;
            post(showingSlot_, Event::Reward);
        }
    }

    // Only what is queued now: events raised by the handlers wait for the next frame, so a handler
    // that shows again after a failure cannot spin here.
    const std::size_t due = pending_.size();
    // The test for an empty queue covers a handler that calls update() itself and so drains
    // entries this loop had counted.
    for (std::size_t i = 0; i < due && !pending_.empty(); ++i) {
        // Taken off the queue before delivery, so a handler that re-enters update() cannot get the
        // same event twice.
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        deliver(p);
    }
}

// Looks the slot up at delivery, not when the event was posted, so callbacks set or replaced in
// between are the ones used.
void SimulatedAdService::deliver(const Pending& p) {
    Slot* s = slot(p.slot);
    if (!s) return;  // the handle is gone: nobody to tell
    const char* fmt = formatName(s->format);
    if (log_ && (p.event == Event::FailedToLoad || p.event == Event::FailedToShow))
        log_(std::string("ads: ") + fmt +
             (p.event == Event::FailedToLoad ? " failed to load: " : " failed to show: ") + p.error);

    // Copy the handler first: it may replace (and so destroy) the very handle it belongs to.
    AdHandle* h = s->interstitial ? static_cast<AdHandle*>(s->interstitial) : s->rewarded;
    if (!h) return;
    // Three holders because the callbacks differ in signature. The switch fills at most one, and a
    // callback the game never set stays empty and is skipped.
    std::function<void()> fn;
    std::function<void(const std::string&)> fnErr;
    std::function<void(const AdReward&)> fnReward;
    switch (p.event) {
        case Event::Loaded:
            fn = h->onAdLoaded;
            break;
        case Event::FailedToLoad:
            fnErr = h->onAdFailedToLoad;
            break;
        case Event::Opening:
            fn = h->onAdOpening;
            break;
        case Event::FailedToShow:
            fnErr = h->onAdFailedToShow;
            break;
        case Event::Closed:
            fn = h->onAdClosed;
            break;
        case Event::LeftApplication:
            // Only interstitials have this callback, so it is reached through their own pointer
            // and not the shared base.
            if (s->interstitial) fn = s->interstitial->onAdLeavingApplication;
            break;
        case Event::Reward:
            if (s->rewarded) fnReward = s->rewarded->onUserEarnedReward;
            break;
    }
    // From here on `s` and `h` may dangle, since the handler can destroy its handle. Only the
    // copies and `p`, which update() holds as a local, may be used.
    if (fn) fn();
    if (fnErr) fnErr(p.error);
    if (fnReward) fnReward(AdReward{});
}

}  // namespace platform
