// The launcher's timetable, launches from the saucer, the life check, and stopping and resuming.
#include "game/solo/dopScriptRacket.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/solo/GameManager.h"
#include "game/solo/RocketController.h"

namespace game {

namespace {

// The interval factor by launcher time: the first row whose time has been reached.
struct FactorRow {
    float from;
    float a;
};
// Rows must stay in descending order of time, because the lookup stops at the first match. At 100
// s it passes 300 down to 120 and stops at 90, giving 3.0; in ascending order the 30 s row would
// catch every later time.
constexpr FactorRow kFactors[] = {{300, 1.0f}, {270, 1.25f}, {240, 1.5f}, {210, 1.8f}, {180, 2.0f},
                                  {150, 2.2f}, {120, 2.5f},  {90, 3.0f},  {60, 4.0f},  {30, 4.5f}};
constexpr float kFactorFirst = 5.0f;

}  // namespace

float dopScriptRacket::intervalFactor(float t) {
    for (const FactorRow& row : kFactors)
        if (t >= row.from) return row.a;
    // Reached only below 30 s; at exactly 30 the last row already applies and gives 4.5.
    return kFactorFirst;
}

void dopScriptRacket::start() {
    if (!tarelka) tarelka = &gameObject();
    if (!tarelkaTr) tarelkaTr = &tarelka->transform();
}

void dopScriptRacket::fixedUpdate() {
    const GameManager* gm = RunHost::of<GameManager>(engine());
    // While any of these holds the launcher clock stands still too, so rockets do not age and the
    // pace does not advance.
    if (!gm || !gm->isStartGame || gm->isEndGame || stopRacket) return;
    schedule(engine().time().deltaTime);
}

// The clock moves first, so the factor, the launch stamp and the life check all use the same time.
// A colour of 0 means no launch is due in this step.
void dopScriptRacket::schedule(float dt) {
    timer += dt;
    const float a = intervalFactor(timer);
    if (const int colour = dueColour(timer, a)) setPosRacket(colour);
    lifeCheck();
}

// Ages are differences on the launcher clock: a yellow rocket launched at 40 s is ended on the
// first check at 52 s or later. The slot is not cleared here; it counts as taken until freeSlot is
// called for it. Rockets whose `stop` is set are passed over.
void dopScriptRacket::lifeCheck() {
    for (int i = 0; i < kSlots; ++i) {
        for (int tipe = 1; tipe <= kColours; ++tipe) {
            const auto slot = static_cast<std::size_t>(i);
            if ((*sost(tipe))[slot] != 1) continue;
            RocketController* rc = rocket(tipe, i);
            if (!rc || rc->stop) continue;
            if (timer - (*timeStart(tipe))[slot] >= liveTime(tipe)) rc->vzrivUdar();
        }
    }
}

void dopScriptRacket::setPosRacket(int tipe) {
    std::array<int, kSlots>* s = sost(tipe);
    if (!s) {
        engine().log().warning("dopScriptRacket: no rocket colour " + std::to_string(tipe));
        return;
    }
    int slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if ((*s)[static_cast<std::size_t>(i)] == 0) slot = i;
    // With all six slots of the colour taken the launch is dropped, not queued, and no heading is
    // drawn.
    if (slot < 0) return;
    (*s)[static_cast<std::size_t>(slot)] = 1;
    (*timeStart(tipe))[static_cast<std::size_t>(slot)] = timer;

    // The three colours share the flat arrays in blocks of six: yellow (2) in slot 2 is number 8.
    const auto n = static_cast<std::size_t>(rocketNumber(tipe, slot));
    // The heading is drawn even when a rocket object is missing, so the shared sequence stays the same.
    const int k = engine().random().rangeInt(0, kHeadings - 1);
    if (engine::Transform* tr = gTr[n]) {
        if (tarelkaTr) {
            tr->setPosition(tarelkaTr->position());
            tr->setRotation(tarelkaTr->rotation());
        }
        // Has to follow setRotation, which would overwrite it. The rocket starts at the saucer's
        // position and is turned about its own z axis by a whole number of heading steps.
        tr->rotateLocal(engine::Vec3(0, 0, 1), kHeadingStep * static_cast<float>(k));
    }
    if (g[n]) g[n]->setActive(true);
    if (gRC[n]) gRC[n]->zapusk();
    if (GameManager* gm = RunHost::of<GameManager>(engine())) gm->zapuskRocket(tipe);
}

// The flag also closes the gate in fixedUpdate, which freezes the clock. Each slot is cleared here
// before its rocket explodes, so the pool is empty afterwards even where a controller is absent.
void dopScriptRacket::stopRackets() {
    stopRacket = true;
    for (int i = 0; i < kSlots; ++i) {
        for (int tipe = 1; tipe <= kColours; ++tipe) {
            int& st = (*sost(tipe))[static_cast<std::size_t>(i)];
            if (st != 1) continue;
            st = 0;
            if (RocketController* rc = rocket(tipe, i)) rc->vzrivUdar();
        }
    }
}

// Since the clock is kept, the pace resumes where it was: stopped at 95 s, the factor is still
// 3.0.
void dopScriptRacket::continueRackets() {
    stopRacket = false;
}

// Returns the member array itself, so callers change slot states in place; setPosRacket relies on
// null to reject an unknown colour.
std::array<int, dopScriptRacket::kSlots>* dopScriptRacket::sost(int tipe) {
    switch (tipe) {
        case 1:
            return &sostW;
        case 2:
            return &sostY;
        case 3:
            return &sostR;
        default:
            return nullptr;
    }
}

std::array<float, dopScriptRacket::kSlots>* dopScriptRacket::timeStart(int tipe) {
    switch (tipe) {
        case 1:
            return &timeStartW;
        case 2:
            return &timeStartY;
        case 3:
            return &timeStartR;
        default:
            return nullptr;
    }
}

float dopScriptRacket::liveTime(int tipe) const {
    return tipe == 1 ? liveTimeW : (tipe == 2 ? liveTimeY : liveTimeR);
}

// The start time is left stale, which is harmless because it is read only while the state is 1 and
// the next launch overwrites it.
void dopScriptRacket::freeSlot(int tipe, int index) {
    std::array<int, kSlots>* s = sost(tipe);
    if (!s || index < 0 || index >= kSlots) return;
    (*s)[static_cast<std::size_t>(index)] = 0;
}

RocketController* dopScriptRacket::rocket(int tipe, int index) const {
    if (tipe < 1 || tipe > kColours || index < 0 || index >= kSlots) return nullptr;
    return gRC[static_cast<std::size_t>(rocketNumber(tipe, index))];
}

// Summing works as a count because a slot state is either 0 or 1.
int dopScriptRacket::inFlight() const {
    int n = 0;
    for (int i = 0; i < kSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        n += sostW[s] + sostY[s] + sostR[s];
    }
    return n;
}

void dopScriptRacket::dumpState(engine::StateDump& out) const {
    out.add("timer", timer);
    dumpPace(out);
    out.add("stopRacket", stopRacket);
    out.add("inFlight", inFlight());
}

// Moving `timer` also ages the rockets in flight: a jump from 10 to 300 puts them all past the
// default life times at the next check. Negative values become 0.
bool dopScriptRacket::setState(const std::string& field, double value) {
    const float v = static_cast<float>(value);
    if (field == "liveTimeW")
        liveTimeW = std::max(0.0f, v);
    else if (field == "liveTimeY")
        liveTimeY = std::max(0.0f, v);
    else if (field == "liveTimeR")
        liveTimeR = std::max(0.0f, v);
    else if (field == "timer")
        timer = std::max(0.0f, v);  // launcher time: later times launch more often
    else
        return false;
    return true;
}

}  // namespace game
