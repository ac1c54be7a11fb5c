// RacePresenter: the race as the player sees it, beside the race manager and read-only toward it. Each
// frame it feeds the race HUD (clock, cities, live place, next city's distance), lays the pilots' name
// tags out in screen space so they never cover one another (the player's own marked), sends the cues
// of a city passed or touched out of order, plays the finish moment before the finish panel comes in,
// and adds the points won and the way to the next prize to the results. It changes nothing the race
// reads: the run, its records and its timings stay as they are.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ui.h"
#include "game/race/RaceProgress.h"

namespace engine {
class GameObject;
class UICanvas;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class GameGonkiManager;
class RaceHud;
class TextBinder;

class RacePresenter : public engine::Component {
public:
    static constexpr int kSlots = 3;
    // Real seconds the finish panel's shade takes to come in under the moment's banner.
    static constexpr float kShadeIn = 0.3f;
    static constexpr double kEarthKm = 6371.0;
    // A name tag shows at most this many letters.
    static constexpr std::size_t kTagLetters = 16;
    // A results row shows at most this many, so a long nickname never runs into its time.
    static constexpr std::size_t kRowLetters = 12;

    struct Tag {
        engine::GameObject* box = nullptr;
        engine::UIText* text = nullptr;
    };

    // --- set by the scene builder
    RaceHud* hud = nullptr;
    TextBinder* lang = nullptr;
    engine::UICanvas* canvas = nullptr;
    std::array<Tag, kSlots> ghostTags{};
    Tag playerTag;
    engine::UIImage* finishShade = nullptr;
    engine::UIText* tPoints = nullptr;  // the results: points won
    engine::UIText* tPrize = nullptr;   // and the way to the next prize
    engine::UIImage* prizeBar = nullptr;

    void start() override;
    void update() override;

    // A text of the race's table in the player's language.
    std::string text(const char* key) const;
    // How many letters a tag shows, and the tag's width for a text, canvas units at `fontSize`.
    static std::string tagText(const std::string& name, std::size_t letters = kTagLetters);
    static float tagWidth(const std::string& s, float fontSize);

private:
    void relabel(GameGonkiManager& gm);
    void follow(GameGonkiManager& gm);
    void cues(GameGonkiManager& gm);
    void finish(GameGonkiManager& gm);
    void layoutTags(GameGonkiManager& gm);
    void results(GameGonkiManager& gm);

    RaceProgress progress_;
    bool progressReady_ = false;
    int seenPos_ = 0;
    int seenWrong_ = 0;
    bool finishSeen_ = false;
    bool moment_ = false;  // the finish banner is up over the panel
    bool resultsFilled_ = false;
    float shadeAlpha_ = 0;
};

}  // namespace game
