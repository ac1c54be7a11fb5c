// The race HUD's texts and its cues' timing.
#include "game/hud/RaceHud.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"

namespace game {

namespace {

// Writes the race values into the board's texts and times the cues by their ages, where a negative
// age means not running. Showing a cue sets its age to 0; the frame update adds unscaled time and,
// once the life is exceeded, hides the cue and returns the age to -1. The finish age starts with
// the banner and only counts up for the caller to read.
void age(float& t, float dt, float life, engine::GameObject* g) {
    if (t < 0) return;
    t += dt;
    if (t > life) {
        t = -1;
        engine::show(g, false);
    }
}

}  // namespace

void RaceHud::update() {
    const float dt = engine().time().unscaledDeltaTime;
    age(cityAge_, dt, kCueLife, cityCue);
    age(wrongAge_, dt, kCueLife, wrongCue);
    if (finishAge_ >= 0) finishAge_ += dt;
}

void RaceHud::show(const View& v, bool racing) {
    engine::show(board, racing);
    if (!racing) return;
    setText(tClock, clockText(v.clock));
    setText(tCities, citiesWord + " " + std::to_string(v.passed) + " / " + std::to_string(v.total));
    setText(tPlace, placeWord + " " + std::to_string(v.place) + " / " + std::to_string(v.racers));
    if (tDistance) {
        engine::show(&tDistance->gameObject(), v.nextKm >= 0);
        if (v.nextKm >= 0) tDistance->text = kmText(v.nextKm) + " " + kmWord;
    }
}

void RaceHud::cityPassed(const std::string& cue) {
    setText(tCityCue, cue);
    engine::show(cityCue, true);
    // Restarts the life, so a second city passed within 1.3 s keeps the cue up for a full term.
    cityAge_ = 0;
    // One cue at a time: a city passed answers the touch before it.
    engine::show(wrongCue, false);
    wrongAge_ = -1;
}

void RaceHud::wrongOrder(const std::string& cue) {
    setText(tWrongCue, cue);
    engine::show(wrongCue, true);
    wrongAge_ = 0;
    if (cueSound && !wrongClip.empty()) cueSound->playOneShot(wrongClip, 1.0f);
}

void RaceHud::finishMoment(const std::string& title, const std::string& time, const std::string& best,
                           bool isNewBest) {
    engine::show(board, false);
    engine::show(cityCue, false);
    engine::show(wrongCue, false);
    setText(tBannerTitle, title);
    setText(tBannerTime, time);
    setText(tBannerBest, best);
    // The old best is shown only when one exists and still stands; a new best shows its own mark
    // instead.
    if (tBannerBest) engine::show(&tBannerBest->gameObject(), !isNewBest && !best.empty());
    engine::show(newBest, isNewBest);
    engine::show(banner, true);
    finishAge_ = 0;
}

std::string RaceHud::clockText(double seconds) {
    // Floored before rounding, so 59.9 reads 0:59 and not 1:00; negative times read 0:00.
    const long whole = std::lround(std::floor(std::max(0.0, seconds)));
    const long m = whole / 60, s = whole % 60;
    return std::to_string(m) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string RaceHud::kmText(double km) {
    // Rounded in units of kKmStep: 1274 / 50 = 25.48 gives 25, hence 1250. Negative distances
    // count as 0.
    const long n = std::lround(std::max(0.0, km) / kKmStep) * kKmStep;
    if (n < 1000) return std::to_string(n);
    // The remainder needs its leading zeros: 1050 leaves 50, padded to "050" for "1 050".
    std::string low = std::to_string(n % 1000);
    while (low.size() < 3) low = "0" + low;
    return std::to_string(n / 1000) + " " + low;
}

}  // namespace game
