// A headless solo run for the tests: the scene built on an engine with the in-memory services (memory
// store, manual clock, memory analytics, instant simulated adverts behind the loading object, a fixed
// system), stepped one physics step per frame.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/soloScene.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"
#include "game/solo/dopScriptRacket.h"
#include "platform/Clock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "platform/SystemServices.h"

namespace game::test {

struct SoloOptions {
    bool withZagruzka = true;  // the loading object from the menu, with its ad network
    int systemLanguage = 0;
    bool adsFill = true;  // the network fills ad requests
};

class SoloWorld {
public:
    using Prep = std::function<void(platform::MemorySettingsStore&)>;

    explicit SoloWorld(const Prep& prep = {}, SoloOptions opt = {}) : services(inMemory(opt)) {
        if (prep) prep(store);
        system.language = opt.systemLanguage;
        e.log().setEcho(false);
        services.install(e);
        e.registerScene(kSoloScene, buildSoloScene);
        // The menu stands in as the place the loading object comes from.
        e.registerScene(kStartScene, [](engine::Engine& en) { ZagruzkaScript::create(en); });
        if (opt.withZagruzka) {
            e.loadSceneNow(kStartScene);
            frames(2);  // start-up, then the adverts load
        }
        e.loadSceneNow(kSoloScene);
        frames(1);
    }

    // One physics step per frame, delayed calls included.
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    }
    // Runs until `seconds` of game time have passed in physics steps.
    void fly(float seconds) { frames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    void pointer(float x, bool held) {
        auto& in = e.input();
        in.setPointer(engine::Vec2(x, 0.6f * static_cast<float>(in.screenHeight)), held);
    }
    void holdLeft() { pointer(0.25f * static_cast<float>(e.input().screenWidth), true); }
    void holdRight() { pointer(0.75f * static_cast<float>(e.input().screenWidth), true); }
    void lift() { pointer(0.5f * static_cast<float>(e.input().screenWidth), false); }
    // The first tap: a finger in the middle for one step.
    void tap() {
        pointer(0.5f * static_cast<float>(e.input().screenWidth), true);
        frames(1);
        lift();
    }

    // No rockets for the rest of the run: for tests of the satellite and the run alone.
    void calm() {
        if (auto* launcher = e.findObjectOfType<dopScriptRacket>()) launcher->stopRackets();
    }

    GameManager& gm() { return *GameManager::instance(e); }
    BallController& ball() { return *gm().ballController; }
    ZagruzkaScript* zagruzka() { return ZagruzkaScript::find(e); }

    engine::GameObject* visible(const std::string& name) {
        for (auto& o : e.objects())
            if (o->name == name && engine::Ui::visible(*o)) return o.get();
        return nullptr;
    }
    bool click(const std::string& name) {
        engine::GameObject* g = visible(name);
        return g && e.ui().click(*g);
    }
    // Lets a shown advert run to its end and closes it, as a player who watched it would.
    void watchAdvert() {
        for (int i = 0; i < 10 && ads.showing(); ++i) frames(1);
        ads.closeAdvert();
        frames(2);
    }
    // Empties the battery and waits for the energy panel.
    void runOutOfBattery() {
        for (int i = 0; i < 5000 && !gm().isEndGame; ++i) frames(1);
    }

    static platform::Services::InMemory inMemory(const SoloOptions& opt) {
        platform::Services::InMemory setup;
        setup.ads = platform::Services::instantAds(opt.adsFill);
        return setup;
    }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    platform::MemoryAnalytics& analytics = *services.memoryAnalytics();
    platform::FixedSystemServices& system = *services.fixedSystem();
    platform::SimulatedAdService& ads = *services.ads();
    engine::Engine e;
};

}  // namespace game::test
