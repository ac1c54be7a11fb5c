// The race's texts: a language preset on the scene stands when the device is not Russian, and is stored.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/race/LanguageScript5.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace game {
namespace {

TEST(RaceTexts, AScenesPresetStandsWhenTheDeviceIsNotRussian) {
    platform::Services services;
    engine::Engine e;
    e.log().setEcho(false);
    services.install(e);
    auto& race = e.createObject("LanguageScript5").addComponent<LanguageScript5>();
    race.lang = 1;
    race.t_best = &e.createObject("t_best").addComponent<engine::UIText>();
    e.frame(0.02f);
    EXPECT_EQ(race.lang, 1);
    EXPECT_EQ(services.store().getInt("lang"), 1);
    EXPECT_EQ(race.t_best->text, "РЕКОРД");
}

}  // namespace
}  // namespace game
