// The online lobby's texts: its elements and the status tables the lobby manager reads, in the stored
// language or, on a first start, the device's (which is then stored).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/online/LanguageScript3.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "platform/SystemServices.h"

namespace game {
namespace {

TEST(OnlineLobbyTexts, WritesItsElementsAndStatusInTheChosenLanguage) {
    struct Case {
        const char* name;
        int device;
        std::optional<int> stored;
        int lang;
        const char* plaing;
        const char* search;
    };
    for (const Case& c : {Case{"English device", 0, {}, 0, "NOW PLAING", "SEARCH"},
                          Case{"Russian device", 1, {}, 1, "СЕЙЧАС ИГРАЮТ", "ПОИСК"},
                          Case{"English chosen on a Russian device", 1, 0, 0, "NOW PLAING", "SEARCH"}}) {
        SCOPED_TRACE(c.name);
        platform::Services services;
        services.fixedSystem()->language = c.device;
        if (c.stored) services.store().setInt("lang", *c.stored);
        engine::Engine e;
        e.log().setEcho(false);
        services.install(e);
        auto& lobby = e.createObject("LanguageScript3").addComponent<LanguageScript3>();
        lobby.t_plaing = &e.createObject("t_plaing").addComponent<engine::UIText>();
        e.frame(0.02f);

        EXPECT_EQ(lobby.lang, c.lang);
        EXPECT_EQ(services.store().getInt("lang"), c.lang);
        EXPECT_EQ(lobby.t_plaing->text, c.plaing);
        EXPECT_EQ(lobby.get(lobby.search), c.search);
    }
}

}  // namespace
}  // namespace game
