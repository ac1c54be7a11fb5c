// The advert overlay: shown only while the network has an advert up, with its countdown, and its close
// button ends the advert.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/menu/AdvertView.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"

namespace game {
namespace {

// Steps the advert overlay frame by frame over two networks: the simulated one, reached through
// ZagruzkaScript, and a hand-written one whose report the test sets itself. The fixture's adverts
// load in 0.1 s and last 5 s, and its constructor runs three frames, so a test starts with a video
// loaded. A show call goes from the script to the network, the next frame draws what the network
// reports, and a click on the close button travels back to the network. The countdown texts follow
// from the lengths of the frames.
class AdvertViewTest : public ::testing::Test {
protected:
    AdvertViewTest() : services(platform::Services::InMemory{.ads = ads()}) {
        e.log().setEcho(false);
        services.install(e);
        e.registerScene("startScene", [](engine::Engine& en) { ZagruzkaScript::create(en); });
        // An empty scene, so an overlay still seen after switching to it must have survived the
        // load.
        e.registerScene("other", [](engine::Engine&) {});
        e.loadSceneNow("startScene");
        for (int i = 0; i < 3; ++i) e.frame(0.1f);
        z = ZagruzkaScript::find(e);
    }
    // Finds a hidden overlay too, so a test can tell one that was never built (null) from one that
    // was switched off.
    engine::GameObject* overlay() const { return e.findIncludingInactive(AdvertView::kCanvasName); }
    // find sees active objects only, so a hidden countdown gives the placeholder instead of old
    // text.
    std::string countdown() const {
        auto* g = e.find(AdvertView::kCountdownName);
        return g ? g->getComponent<engine::UIText>()->text : std::string("(hidden)");
    }

    // Static because the constructor calls it while services is still being built.
    static platform::AdSettings ads() {
        platform::AdSettings s;
        s.loadDelay = 0.1f;
        s.advertLength = 5.0f;
        return s;
    }

    platform::Services services;
    platform::SimulatedAdService& net = *services.ads();
    engine::Engine e;
    ZagruzkaScript* z = nullptr;
};

TEST_F(AdvertViewTest, CountsDownOverScenesAndTheCloseButtonEndsTheAdvert) {
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->loadAdsRew);
    EXPECT_TRUE(overlay() == nullptr || !overlay()->activeSelf());
    int paid = 0;
    z->setRewardHandler(ZagruzkaScript::kRewardFreeGift, {[&] { ++paid; }, {}});

    z->showRewardAds(ZagruzkaScript::kRewardFreeGift);
    // A frame of no length lets the overlay appear without using up any of the 5 seconds.
    e.frame(0.0f);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->activeSelf());
    EXPECT_EQ(countdown(), "Reward in 5 s");
    auto* title = e.find("advertTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<engine::UIText>()->text, "Advertisement");

    // A scene load underneath leaves the advert on screen.
    e.time().timeScale = 0;
    e.loadScene("other");
    // With timeScale at 0 the countdown must still run on real frame time: 1.6 + 0.1 = 1.7 s gone
    // leaves 3.3 s, which is rounded up to 4.
    e.frame(1.6f);
    e.frame(0.1f);
    EXPECT_EQ(countdown(), "Reward in 4 s");

    // The overlay covers the screen, so a press anywhere lands on it.
    const engine::GameObject* hit = e.ui().hitTest({640, 360});
    while (hit && hit->transform().parent()) hit = &hit->transform().parent()->gameObject();
    // The press may land on a child of the overlay, so the loop above climbs to the root before
    // comparing.
    EXPECT_EQ(hit, overlay());

    // Another 4 s brings the total to 5.7 s, past the advert's 5, yet the reward is paid just
    // once.
    for (int i = 0; i < 40; ++i) e.frame(0.1f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(countdown(), "Reward earned - close to continue");

    auto* close = e.find(AdvertView::kCloseName);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(e.ui().click(*close));
    e.frame(0.1f);
    EXPECT_FALSE(net.showing());
    EXPECT_FALSE(overlay()->activeSelf());
    // Closing after the reward must not pay a second time.
    EXPECT_EQ(paid, 1);
}

TEST_F(AdvertViewTest, ClosingEarlyThroughTheButtonPaysNothing) {
    int paid = 0;
    z->setRewardHandler(ZagruzkaScript::kRewardContinue, {[&] { ++paid; }, {}});
    z->showRewardAds(ZagruzkaScript::kRewardContinue);
    e.frame(0.5f);
    ASSERT_TRUE(e.ui().click(*e.find(AdvertView::kCloseName)));
    // Eight seconds is longer than the whole advert, so a late payment would show up here; it also
    // gives the next video time to load.
    for (int i = 0; i < 80; ++i) e.frame(0.1f);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(z->loadAdsRew);  // the next video is ready again
}

TEST_F(AdvertViewTest, AnInterstitialShowsItsOwnCountdown) {
    ASSERT_TRUE(z->show());
    // 5 - 2.2 leaves 2.8 s, shown as 3.
    e.frame(2.2f);
    EXPECT_EQ(countdown(), "Ends in 3 s");
    for (int i = 0; i < 30; ++i) e.frame(0.1f);
    EXPECT_EQ(countdown(), "Close to continue");
}

// A network other than the simulated one that leaves drawing to the game: the view reads only the
// interface, and its close button goes back through it.
class DrawnByTheGameNetwork final : public platform::AdService {
public:
    // One template serves both kinds of advert, since the same three methods are overridden for
    // each. Neither kind ever reports itself loaded, so what appears comes from shown alone.
    template <class Base>
    struct Idle final : Base {
        void loadAd(const platform::AdRequest&) override {}
        bool isLoaded() const override { return false; }
        void show() override {}
    };
    // Completes inside the call, so there is no start-up delay for the test to wait out.
    void initialize(std::function<void()> onComplete) override { onComplete(); }
    std::unique_ptr<platform::InterstitialAd> createInterstitial(const std::string&) override {
        return std::make_unique<Idle<platform::InterstitialAd>>();
    }
    std::unique_ptr<platform::RewardedAd> createRewarded(const std::string&) override {
        return std::make_unique<Idle<platform::RewardedAd>>();
    }
    void update(float) override {}
    std::optional<OnScreen> onScreen() const override { return shown; }
    // Clearing the report makes the view hide itself on the next frame, and the counter proves
    // that the close came through the interface.
    void closeAdvert() override {
        ++closes;
        shown.reset();
    }

    std::optional<OnScreen> shown;
    int closes = 0;
};

TEST(AdvertViewOnAnyNetwork, DrawsWhatTheNetworkReportsAndHandsItTheClose) {
    // Declared before the engine so that it outlives it; the engine is handed a bare pointer.
    DrawnByTheGameNetwork net;
    engine::Engine e;
    e.log().setEcho(false);
    e.setService<platform::AdService>(&net);
    ZagruzkaScript::create(e);
    e.frame(0.1f);
    EXPECT_EQ(e.findIncludingInactive(AdvertView::kCanvasName), nullptr);  // nothing on screen, nothing built

    // The 2.5 s stay put because update does nothing, so the text shows the rounding up to 3
    // whatever the frame length.
    net.shown = platform::AdService::OnScreen{false, 2.5f, false, false};
    e.frame(0.1f);
    ASSERT_NE(e.find(AdvertView::kCanvasName), nullptr);
    EXPECT_EQ(e.find("advertKind")->getComponent<engine::UIText>()->text, "Sponsored break");
    EXPECT_EQ(e.find(AdvertView::kCountdownName)->getComponent<engine::UIText>()->text, "Ends in 3 s");

    ASSERT_TRUE(e.ui().click(*e.find(AdvertView::kCloseName)));
    e.frame(0.1f);
    EXPECT_EQ(net.closes, 1);
    EXPECT_EQ(e.find(AdvertView::kCanvasName), nullptr);
}

}  // namespace
}  // namespace game
