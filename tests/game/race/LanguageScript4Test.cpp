// The race lobby's route names, by route number in both languages, kept inside the table.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/race/LanguageScript4.h"
#include "platform/Services.h"

namespace game {
namespace {

// Sweeps route numbers 0 to 10 and flips the component's public lang before each lookup, so a name
// has to be picked when it is asked for, from the number and the current language together. The
// numbers outside the table come last.
TEST(RaceLobbyTexts, RouteNamesByNumberInBothLanguages) {
    platform::Services services;
    engine::Engine e;
    e.log().setEcho(false);
    services.install(e);
    auto& raceLobby = e.createObject("LanguageScript4").addComponent<LanguageScript4>();
    // One frame runs before lang is set by hand, so start-up work on the language cannot overwrite
    // the values the loop assigns.
    e.frame(0.02f);
    const char* en[] = {"Vladivostok - Moscow",
                        "Islands",
                        "East - Europe",
                        "Bangalore - Havanna",
                        "San Jose - Natal",
                        "Cosmodromes of the world",
                        "Where is it?",
                        "Ghost towns",
                        "America",
                        "Asia",
                        "World ports"};
    const char* ru[] = {"Владивосток - Москва",
                        "Острова",
                        "Восток - Европа",
                        "Бангалор - Гаванна",
                        "Сан-Хосе - Натал",
                        "Космодромы мира",
                        "Где это?",
                        "Города призраки",
                        "Америка",
                        "Азия",
                        "Порты мира"};
    for (int r = 0; r < 11; ++r) {
        raceLobby.lang = 0;
        EXPECT_EQ(raceLobby.getNameTrassa(r), en[r]) << r;
        raceLobby.lang = 1;
        EXPECT_EQ(raceLobby.getNameTrassa(r), ru[r]) << r;
    }
    // A route number from elsewhere is kept inside the table.
    EXPECT_EQ(raceLobby.getNameTrassa(11), ru[10]);
    // lang is still 1 from the loop's last pass, hence the Russian names: 11 falls back to entry
    // 10 and -4 rises to entry 0.
    EXPECT_EQ(raceLobby.getNameTrassa(-4), ru[0]);
    raceLobby.lang = 0;
    EXPECT_EQ(raceLobby.getNameTrassa(99), en[10]);
}

}  // namespace
}  // namespace game
