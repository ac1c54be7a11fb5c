// RaceHud: the race's own HUD over the flight, fed each frame by the race's presenter: the race clock,
// the cities passed "n / N", the live place among the pilots on the route, and the next city's
// distance; short cues when a city is passed ("+1 city") or touched out of order; and the finish
// moment, a banner with the time against the best. Cues and the banner run on real time, so they play
// out over a stopped game. Presentation only: nothing here is read back by a run.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class AudioSource;
class GameObject;
class UIText;
}  // namespace engine

namespace game {

class RaceHud : public engine::Component {
public:
    // Seconds (real time) a cue stays up, and the finish banner before the panels come in.
    static constexpr float kCueLife = 1.3f;
    static constexpr float kFinishMoment = 1.8f;

    struct View {
        double clock = 0;  // race seconds
        int passed = 0;
        int total = 0;
        int place = 1;  // 1 for first
        int racers = 1;
        std::string nextCity;  // "" once all are passed
        double nextKm = -1;    // distance to the next city; below 0: none
    };

    // --- set by the scene builder
    engine::GameObject* board = nullptr;  // the clock, cities and place
    engine::UIText* tClock = nullptr;
    engine::UIText* tCities = nullptr;
    engine::UIText* tPlace = nullptr;
    engine::UIText* tDistance = nullptr;
    engine::GameObject* cityCue = nullptr;
    engine::UIText* tCityCue = nullptr;
    engine::GameObject* wrongCue = nullptr;
    engine::UIText* tWrongCue = nullptr;
    engine::GameObject* banner = nullptr;
    engine::UIText* tBannerTitle = nullptr;
    engine::UIText* tBannerTime = nullptr;
    engine::UIText* tBannerBest = nullptr;
    engine::GameObject* newBest = nullptr;
    engine::AudioSource* cueSound = nullptr;
    std::string wrongClip;

    // Texts in the player's language, set by the presenter.
    std::string citiesWord = "Cities", placeWord = "Place", kmWord = "km";

    void update() override;

    // Shows the board with these values (hidden while `racing` is false).
    void show(const View& v, bool racing);
    void cityPassed(const std::string& cue);
    void wrongOrder(const std::string& cue);
    // The finish banner: its title, this run's time, the best to beat (or the new best's line).
    void finishMoment(const std::string& title, const std::string& time, const std::string& best,
                      bool isNewBest);
    // Real seconds since the finish banner came up; below 0 before it.
    float sinceFinish() const { return finishAge_; }

    // "0:42": the race clock as the board shows it, in whole seconds: each new text is drawn anew by the
    // front end, and the exact time comes with the finish.
    static std::string clockText(double seconds);
    // "1 250": a distance to the nearest kKmStep kilometres (the satellite covers some 1500 km a second,
    // so finer steps would only flicker), with a gap between thousands.
    static constexpr long kKmStep = 50;
    static std::string kmText(double km);

private:
    float cityAge_ = -1, wrongAge_ = -1, finishAge_ = -1;
};

}  // namespace game
