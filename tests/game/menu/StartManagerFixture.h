// A headless menu: the real "startScene" over the in-memory services (memory store, manual clock, memory
// analytics, fixed system, the simulated advertising network); helpers to press named buttons, send the back
// key and watch a rewarded video to its end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/menu/StartManager.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/scenes/menuScene.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "platform/SystemServices.h"

namespace game::testing {

inline platform::Clock::TimePoint at(const char* iso) {
    return *platform::Clock::parseIso(iso);
}

inline platform::AdSettings quickAds() {
    platform::AdSettings s;
    s.loadDelay = 0.1f;
    s.advertLength = 1.0f;
    return s;
}

class MenuTest : public ::testing::Test {
protected:
    static constexpr const char* kStart = "2026-03-10T12:00:00Z";

    MenuTest() : services(platform::Services::InMemory{at(kStart), quickAds()}) {
        e.log().setEcho(false);
        services.install(e);
        e.registerScene("startScene", buildMenuScene);
        e.registerScene("SAmpleScene", [](engine::Engine& en) { en.createObject("soloScene"); });
    }

    // A returning player: the tips have run and the daily bonus has its anchor now.
    void returningPlayer() {
        store.setInt("isObuchen", 1);
        store.setInt("bonusDay", 0);
        const platform::DateTime now = clock.utcNow();
        store.setInt("lastFreeBonus", now.second + 60 * now.minute + 3600 * now.hour + 86400 * now.dayOfYear);
        store.setInt("yearFreeBonus", now.year);
    }

    // Loads the menu (again) and runs a few frames, enough for the adverts to load.
    StartManager& open(int n = 6) {
        e.loadSceneNow("startScene");
        frames(n);
        StartManager* m = StartManager::instance(e);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) e.frame(dt);
    }

    engine::GameObject* obj(const std::string& name) const { return e.findIncludingInactive(name); }
    bool shown(const std::string& name) const {
        engine::GameObject* g = obj(name);
        return g && engine::Ui::visible(*g);
    }
    std::string textOf(const std::string& name) const {
        engine::GameObject* g = obj(name);
        auto* t = g ? g->getComponent<engine::UIText>() : nullptr;
        return t ? t->text : std::string("<no text " + name + ">");
    }
    // Presses a visible element by name, as the script runner does; false when it cannot be pressed.
    bool click(const std::string& name) {
        for (auto& o : e.objects())
            if (o->name == name && engine::Ui::visible(*o) && o->getComponent<engine::UIRect>()) {
                const bool ok = e.ui().click(*o);
                frames(1);
                return ok;
            }
        return false;
    }
    void back() {
        e.input().setKey(engine::Key::Back, true);
        frames(1);
        e.input().setKey(engine::Key::Back, false);
        frames(1);
    }
    // Plays the rewarded video on screen to its end and closes it.
    void watchVideo() {
        for (float t = 0; t < net.settings().advertLength + 0.5f; t += 0.25f) e.frame(0.25f);
        net.closeAdvert();
        frames(2);
    }
    void advanceClock(std::chrono::seconds s) { clock.advance(s); }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    platform::FixedSystemServices& system = *services.fixedSystem();
    platform::SimulatedAdService& net = *services.ads();
    // Last, so it goes first: its objects never outlive the services.
    engine::Engine e;
};

}  // namespace game::testing
