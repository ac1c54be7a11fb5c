// The race's presentation, frame by frame: labels, HUD, cues, tags, the finish moment and the results'
// prize line.
#include "game/race/RacePresenter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/Feedback.h"
#include "engine/Visual.h"
#include "game/core/PrefsKeys.h"
#include "game/core/TextBinder.h"
#include "game/core/TextTable.h"
#include "game/hud/RaceHud.h"
#include "game/hud/TagStack.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/RouteLabels.h"
#include "game/race/dopRaceScript.h"
#include "game/race/startFinishDetector.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;
using Rect = engine::UIRect::Rect;

// Font size, height and padding are in canvas units, not window pixels; layoutTags converts
// positions to match.
constexpr float kTagFont = 22.0f;
constexpr float kTagHeight = 32.0f;
constexpr float kTagPad = 18.0f;
// A tag's foot stands this far over its satellite, away from the globe: over the drawn model.
constexpr float kTagLift = 1.7f;
constexpr float kGlobeRadius = 20.0f;
// These two tables repeat the points and coins of LobyGonkiManager::kPrizes, so a change to the
// prizes must be made in both places.
constexpr std::array<int, 3> kPrizeAt{15, 30, 45};
constexpr std::array<int, 3> kPrizeCoins{650, 1100, 2000};

std::string replaced(std::string s, const std::string& value) {
    // Replaces the first {n} only; a text without the mark comes back unchanged.
    const auto at = s.find("{n}");
    if (at != std::string::npos) s.replace(at, 3, value);
    return s;
}

// Window pixels of a world point seen by the camera, or false when it is behind it or behind the Earth.
bool project(const engine::Transform& cam, const engine::Camera& c, Vec3 p, float w, float h, Vec2& out) {
    const glm::mat4 world =
        glm::translate(glm::mat4(1), cam.position()) * glm::mat4_cast(glm::normalize(cam.rotation()));
    // The flip of z turns the engine's view, which looks along +z, into the one glm::perspective
    // expects, which looks along -z.
    const glm::mat4 view = glm::scale(glm::mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
    const float aspect = h > 0 ? w / h : 1.0f;
    const float nearClip = c.nearClip > 0 ? c.nearClip : 0.01f;
    const float farClip = c.farClip > nearClip ? c.farClip : nearClip + 1000.0f;
    const glm::mat4 proj = glm::perspective(glm::radians(glm::clamp(c.verticalFov(aspect), 1.0f, 179.0f)),
                                            aspect, nearClip, farClip);
    const glm::vec4 clip = proj * view * glm::vec4(p, 1);
    // A point behind the camera has a w of zero or less; dividing by it would fail or mirror the
    // point onto the screen.
    if (clip.w <= 1e-4f) return false;
    // Behind the Earth: the ray from the camera meets the globe before the point.
    const Vec3 eye = cam.position(), d = p - eye;
    const float len = glm::length(d);
    if (len > 1e-4f) {
        const Vec3 u = d / len;
        // The globe is centred on the origin, so the ray meets its surface where t*t + 2*b*t + cc
        // = 0. With the camera 30 units out and a point 22 units out on the far side, b is -30, cc
        // 500 and disc 400, so t is 10, well short of the 52 units to the point: hidden.
        const float b = glm::dot(eye, u), cc = glm::dot(eye, eye) - kGlobeRadius * kGlobeRadius;
        const float disc = b * b - cc;
        if (disc > 0) {
            const float t = -b - std::sqrt(disc);
            // The half unit of slack keeps a point close to the near surface from being hidden by
            // the very spot it stands on.
            if (t > 0 && t < len - 0.5f) return false;
        }
    }
    // Clip space runs from -1 to 1 with y upward, the window from its top left corner with y
    // downward, hence the opposite sign for y.
    out = Vec2((clip.x / clip.w * 0.5f + 0.5f) * w, (0.5f - clip.y / clip.w * 0.5f) * h);
    return true;
}

// The UTF-8 code points of a text, for counting letters.
std::vector<std::size_t> letterStarts(const std::string& s) {
    std::vector<std::size_t> out;
    // In UTF-8 each byte of the form 10xxxxxx continues a letter; the others start one. Cyrillic
    // letters take two bytes, so a plain byte count would be double.
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    return out;
}

Rect screenToCanvas(const Rect& r, float scale) {
    return {r.x / scale, r.y / scale, r.w / scale, r.h / scale};
}

}  // namespace

std::string RacePresenter::text(const char* key) const {
    return TextTable::pick(TextTable::instance().pair("LanguageScript5", key), lang ? lang->lang : 0);
}

// The ellipsis counts as one of the letters: with a limit of 5, an eight-letter name keeps its
// first 4. The cut falls on the start of a letter, so none is split. A limit of 0 leaves the name
// whole.
std::string RacePresenter::tagText(const std::string& name, std::size_t letters) {
    const auto starts = letterStarts(name);
    if (starts.size() <= letters || letters == 0) return name;
    return name.substr(0, starts[letters - 1]) + "\u2026";
}

float RacePresenter::tagWidth(const std::string& s, float fontSize) {
    // Wide enough for the broadest letters of the game's face (Cyrillic capitals), so no name spills.
    return static_cast<float>(letterStarts(s).size()) * fontSize * 0.8f + kTagPad;
}

void RacePresenter::start() {
    if (GameGonkiManager* gm = GameGonkiManager::instance(engine())) relabel(*gm);
    if (hud) {
        hud->citiesWord = text("cities");
        hud->placeWord = text("hudPlace");
        hud->kmWord = text("km");
    }
    if (playerTag.text) playerTag.text->text = text("you");
    // The language is the scene's once it has started.
    if (hud && hud->newBest)
        if (auto* t = hud->newBest->getComponent<engine::UIText>()) t->text = text("newBest");
    // finish() sets the shade's alpha to 0 and fades it back in, so the scene's own value has to
    // be remembered before that.
    if (finishShade) shadeAlpha_ = finishShade->color.w;
}

void RacePresenter::relabel(GameGonkiManager& gm) {
    dopRaceScript* route = gm.raceScript;
    if (!route) return;
    const int l = lang ? lang->lang : 0;
    // The shown names are set on the route first, as the loop below and later follow() ask
    // shownName for them.
    route->nazvShown = RouteLabels::instance().route(route->tipeTrassa, l);
    for (int i = 0; i < route->cityCount(); ++i)
        if (auto* t = route->nazv[static_cast<std::size_t>(i)]->getComponent<engine::FloatingText>())
            t->text = route->shownName(i);
}

// Cues and the finish come before layoutTags, which reads what is on screen to keep tags off it;
// in the other order the tags would avoid the cues of the previous frame.
void RacePresenter::update() {
    GameGonkiManager* gm = GameGonkiManager::instance(engine());
    if (!gm || !gm->raceScript) return;
    follow(*gm);
    cues(*gm);
    finish(*gm);
    layoutTags(*gm);
    results(*gm);
}

void RacePresenter::follow(GameGonkiManager& gm) {
    dopRaceScript& route = *gm.raceScript;
    // Built once, on the first frame with a route, taking the ball's position at that moment as
    // the start of the course.
    if (!progressReady_) {
        std::vector<Vec3> cities;
        for (engine::Transform* t : route.tchk) cities.push_back(t->position());
        const Vec3 start = gm.ball ? gm.ball->transform().position() : Vec3(0);
        progress_ = RaceProgress(std::move(cities), start, kSlots);
        progressReady_ = true;
    }
    std::vector<double> others;
    for (std::size_t k = 0; k < kSlots; ++k) {
        engine::GameObject* g = gm.prizrakSp[k];
        BallControllerPrizrak* p = gm.prizracContr[k];
        if (!g || !p) continue;
        const int ki = static_cast<int>(k);
        // A ghost that has stopped is no longer followed, yet its last measure still counts for
        // the place.
        if (gm.isStartGame && !p->stop) progress_.followGhost(ki, g->transform().position());
        // A ghost finishes only when its record covers every city and the race clock has reached
        // its time. The record holds milliseconds and the clock seconds: 83500 is due at 83.5.
        if (p->trassa && p->trassa->dead == 2 && p->trassa->points >= route.cityCount() &&
            gm.timer >= p->trassa->time / 1000.0)
            progress_.finishGhost(ki);
        others.push_back(progress_.ghostMeasure(ki));
    }
    RaceHud::View v;
    v.clock = gm.isStartGame ? gm.timer : 0;
    v.passed = route.pos;
    v.total = route.cityCount();
    // Slots without a ghost were skipped above, so the field is the player plus the ghosts really
    // present.
    v.racers = 1 + static_cast<int>(others.size());
    const Vec3 at = gm.ball ? gm.ball->transform().position() : Vec3(0);
    v.place = RaceProgress::place(progress_.measure(route.pos, at), others);
    // Once all cities are passed, route.pos is past the last one and must not be used as an index.
    if (!route.allPassed()) {
        v.nextCity = route.shownName(route.pos);
        const Vec3 to = route.tchk[static_cast<std::size_t>(route.pos)]->position();
        // A vector of zero length cannot be normalised; the distance then keeps its default.
        if (glm::length(at) > 1e-3f && glm::length(to) > 1e-3f) {
            // Rounding can push the dot product slightly over 1, where acos has no result. The
            // angle is taken at the globe's centre, so the heights of the ball and the city do not
            // count.
            const float c = std::clamp(glm::dot(glm::normalize(at), glm::normalize(to)), -1.0f, 1.0f);
            v.nextKm = std::acos(static_cast<double>(c)) * kEarthKm;
        }
    }
    if (hud) hud->show(v, gm.isStartGame && !gm.isEndGame && gm.tipeFinished == GameGonkiManager::kRacing);
}

void RacePresenter::cues(GameGonkiManager& gm) {
    dopRaceScript& route = *gm.raceScript;
    // Catches up city by city, so two passed within one frame still give two cues and two effects,
    // each once.
    while (seenPos_ < route.pos) {
        if (hud) hud->cityPassed(text("cityCue"));
        if (engine::GameObject* marker = route.sityObject[static_cast<std::size_t>(seenPos_)]) {
            engine::FeedbackEvent fx;
            fx.kind = engine::FeedbackEvent::Kind::CityPassed;
            fx.position = marker->transform().position();
            fx.amount = seenPos_ + 1;
            engine().feedback().post(fx, engine().time().time);
        }
        ++seenPos_;
    }
    if (gm.wrongOrderTouches > seenWrong_) {
        // Takes over the whole count, so several wrong touches in one frame give one cue. It is
        // done even after the end, where no cue is shown.
        seenWrong_ = gm.wrongOrderTouches;
        if (hud && !gm.isEndGame) hud->wrongOrder(text("wrongOrder"));
    }
}

// The first frame with a result fills the banner, once; later frames only run the fade and take
// the banner down. Without a HUD none of this happens.
void RacePresenter::finish(GameGonkiManager& gm) {
    if (!hud) return;
    if (!finishSeen_ && gm.tipeFinished != GameGonkiManager::kRacing) {
        finishSeen_ = true;
        if (gm.tipeFinished == GameGonkiManager::kCompleted) {
            // Cut to whole milliseconds, the unit of the stored best: 83.4567 seconds become
            // 83456.
            const int ms = static_cast<int>(gm.timer * 1000.0);
            const auto* store = engine().service<platform::SettingsStore>();
            const int best =
                store ? PrefsKeys::readIntOr(*store, PrefsKeys::timeTrassa(gm.tipeTrassa, gm.tipeSputnik), 0)
                      : 0;
            const bool counts = gm.timer < GameGonkiManager::kUploadLimit;
            // A best of 0 or less means none is kept, so any time under the limit is new. The
            // store must still hold the former best here: if this run's time were already in it,
            // ms < best would fail.
            const bool isNew = counts && (best <= 0 || ms < best);
            hud->finishMoment(text("finishBanner"), GameGonkiManager::getTime(ms),
                              best > 0 ? text("best") + " " + GameGonkiManager::getTime(best) : "", isNew);
            if (startFinishDetector* gate = gm.raceScript->stopDetector) {
                engine::FeedbackEvent fx;
                fx.kind = engine::FeedbackEvent::Kind::Finished;
                fx.position = gate->transform().position();
                engine().feedback().post(fx, engine().time().time);
            }
            // The finish panel is up and answers at once, as the race's rules have it; the moment plays
            // over it: the banner stamps the time on the card's top while the shade comes in.
            moment_ = true;
            if (finishShade) finishShade->color.w = 0;
        } else {
            const std::string& title = gm.textGO[gm.tipeFinished == GameGonkiManager::kWrecked ? 1 : 0];
            hud->finishMoment(title,
                              text("cities") + " " + std::to_string(gm.raceScript->pos) + " / " +
                                  std::to_string(gm.raceScript->cityCount()),
                              "", false);
        }
    }
    if (!finishSeen_) return;
    if (moment_) {
        const float since = hud->sinceFinish();
        const float share = 1 - std::clamp(since / kShadeIn, 0.0f, 1.0f);
        // Starts fast and eases out: halfway through kShadeIn share is 0.5 and the shade has 75%
        // of its alpha, and at the end all of it.
        if (finishShade) finishShade->color.w = shadeAlpha_ * (1 - share * share);
        if (since >= RaceHud::kFinishMoment) {
            engine::show(hud->banner, false);
            moment_ = false;
        }
    } else if (gm.isEndGame) {
        // An empty battery or a wreck: the banner stays over the flight until the panel's own time.
        engine::show(hud->banner, false);
    }
}

// Collects the satellites that want a tag, drops those out of view, lets TagStack find room for
// the rest and then moves the boxes. Every path that gives a satellite no tag also hides its box,
// as it may be showing from the frame before.
void RacePresenter::layoutTags(GameGonkiManager& gm) {
    engine::Engine& e = engine();
    const bool shown = gm.isZagruzka && !gm.isEndGame && gm.tipePanel == GameGonkiManager::kPanelNone &&
                       gm.tipeFinished == GameGonkiManager::kRacing;
    const auto hideAll = [this] {
        for (Tag& t : ghostTags) engine::show(t.box, false);
        engine::show(playerTag.box, false);
    };
    engine::Camera* cam =
        gm.camTransform ? gm.camTransform->gameObject().getComponent<engine::Camera>() : nullptr;
    const float w = static_cast<float>(e.input().screenWidth), h = static_cast<float>(e.input().screenHeight);
    if (!shown || !cam || !canvas || w <= 0 || h <= 0) return hideAll();
    const float scale = canvas->scaleFactor();

    struct Want {
        Tag* tag;
        Vec3 at;
        std::string text;
        int priority;
    };
    std::vector<Want> wants;
    // The player's tag goes in with priority 1 against 0 for the ghosts.
    if (gm.ballController && !gm.ballController->stop && gm.ball)
        wants.push_back(
            {&playerTag, gm.ball->transform().position(), playerTag.text ? playerTag.text->text : "", 1});
    else
        engine::show(playerTag.box, false);
    for (std::size_t k = 0; k < kSlots; ++k) {
        engine::GameObject* g = gm.prizrakSp[k];
        BallControllerPrizrak* p = gm.prizracContr[k];
        if (!g || !p || !g->activeInHierarchy() || p->stop) {
            engine::show(ghostTags[k].box, false);
            continue;
        }
        wants.push_back(
            {&ghostTags[k], g->transform().position(), p->tName ? tagText(p->tName->text) : "", 0});
    }

    std::vector<TagStack::Tag> tags;
    // Points into `wants`, so nothing may be added to that list from here on; growing it would
    // leave these pointers dangling.
    std::vector<Want*> placed;
    for (Want& want : wants) {
        Vec2 px;
        const float r = glm::length(want.at);
        // Pushes the foot of the tag straight out from the globe's centre; at the centre itself
        // there is no direction, so no lift.
        const Vec3 lift = r > 1e-3f ? want.at / r * kTagLift : Vec3(0);
        // Only over a satellite in view: a tag never stands for one off the screen.
        if (!want.tag->box || !project(*gm.camTransform, *cam, want.at + lift, w, h, px) || px.x < 0 ||
            px.x > w || px.y < 0 || px.y > h) {
            engine::show(want.tag->box, false);
            continue;
        }
        // The projection gives window pixels while tag sizes are canvas units, so the position is
        // divided by the scale. `tags` and `placed` grow together and share their indices.
        tags.push_back({px / scale, Vec2(tagWidth(want.text, kTagFont), kTagHeight), want.priority});
        placed.push_back(&want);
    }
    // What the screen keeps clear of tags: the hints, the countdown, the HUD's texts.
    std::vector<Rect> clear;
    for (engine::GameObject* g :
         {gm.tapToStart, gm.tapToLeft, gm.tapToRight, gm.MapText,
          gm.textOtschet ? &gm.textOtschet->gameObject() : nullptr, hud ? hud->board : nullptr,
          hud ? hud->cityCue : nullptr, hud ? hud->wrongCue : nullptr, gm.butPause})
        if (g && engine::Ui::visible(*g))
            if (auto* r = g->getComponent<engine::UIRect>())
                clear.push_back(screenToCanvas(r->screenRect(), scale));
    const Rect safe = canvas->safeRect();
    // The loop below reads rects[i] for placed[i], so it relies on one rectangle per tag, in the
    // order given.
    const auto rects = TagStack::place(tags, safe, clear);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        Tag& t = *placed[i]->tag;
        if (auto* ur = t.box->getComponent<engine::UIRect>()) {
            // With anchors and pivot at zero the position is a plain offset from the parent's
            // corner, which is why the safe area's own corner is subtracted next.
            ur->anchorMin = ur->anchorMax = ur->pivot = Vec2(0);
            // Children of the canvas stand in its safe area.
            ur->anchoredPosition = Vec2(rects[i].x - safe.x, rects[i].y - safe.y);
            ur->sizeDelta = Vec2(rects[i].w, rects[i].h);
            ur->portrait.reset();
        }
        if (t.text) t.text->text = placed[i]->text;
        engine::show(t.box, true);
    }
}

void RacePresenter::results(GameGonkiManager& gm) {
    // Waits for the results panel to be visible and then fills it once; the points are read at
    // that moment and not refreshed.
    if (resultsFilled_ || !gm.panelResults || !engine::Ui::visible(*gm.panelResults)) return;
    resultsFilled_ = true;
    for (engine::UIText* t : gm.tPRname)
        if (t) t->text = tagText(t->text, kRowLetters);
    const auto* store = engine().service<platform::SettingsStore>();
    // Places count from 0: first earns 3 points, second 2, third 1, and later places or a negative
    // one earn none.
    const int won = gm.place >= 0 ? std::max(0, 3 - gm.place) : 0;
    const int ochki = store ? PrefsKeys::readIntOr(*store, PrefsKeys::kOchkiGonki, 0) : 0;
    const int paid = store ? PrefsKeys::readIntOr(*store, PrefsKeys::kLastPrize, 0) : 0;
    // The number of prizes paid is the index of the next one; 3 is held at the last entry.
    const std::size_t next = static_cast<std::size_t>(std::clamp(paid, 0, 2));
    const int target = kPrizeAt[next];
    setText(tPoints, text("pointsWon") + " +" + std::to_string(won));
    const std::string coins = std::to_string(kPrizeCoins[next]);
    // With 18 points and one prize paid the target is 30: the line ends in "18 / 30" and the bar
    // stands at 0.6. With none paid the target is 15, so the ready text appears and the bar is
    // full.
    setText(tPrize, ochki >= target ? replaced(text("prizeReady"), coins)
                                    : replaced(text("prizeNext"), coins) + " " + std::to_string(ochki) +
                                          " / " + std::to_string(target));
    setFill(prizeBar, std::clamp(static_cast<float>(ochki) / static_cast<float>(target), 0.0f, 1.0f));
}

}  // namespace game
