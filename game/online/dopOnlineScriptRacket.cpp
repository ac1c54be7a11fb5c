// The room's launch pacing, the launch event and its receipt, and the master's flight limits.
#include "game/online/dopOnlineScriptRacket.h"

#include <string>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/RocketOnlineController.h"
#include "game/online/RoomEvents.h"

namespace game {

namespace {

// A satellite alone in the room gets slower launches early on: the factor by launcher time, the first
// row whose time has been reached.
struct FactorRow {
    float from;
    float a;
};
// Latest time first, because the first row reached wins: at 75 the 60 row gives 2.0, at 200 the
// factor is 1.0, and before 30 none matches and kAloneFirst applies.
constexpr FactorRow kAlone[] = {{180, 1.0f}, {120, 1.5f}, {60, 2.0f}, {30, 2.4f}};
constexpr float kAloneFirst = 3.0f;

}  // namespace

// Any number of satellites other than one gets the plain factor of 1.
float dopOnlineScriptRacket::factor(int n, float t) {
    if (n != 1) return 1.0f;
    for (const FactorRow& row : kAlone)
        if (t >= row.from) return row.a;
    return kAloneFirst;
}

void dopOnlineScriptRacket::start() {
    if (!tarelka) tarelka = &gameObject();
    transformTarelka = &tarelka->transform();
    // May find no rockets yet, in which case fixedUpdate() tries again.
    takeRockets();
    service_ = engine().service<platform::RoomService>();
    if (service_) service_->addListener(this);
}

void dopOnlineScriptRacket::onDestroy() {
    if (service_ && service_ == engine().service<platform::RoomService>()) service_->removeListener(this);
    service_ = nullptr;
    // The rockets stay in the scene for a saucer that may come later; none of them keeps this launcher.
    for (RocketOnlineController* rc : gRC)
        if (rc && rc->scriptRackets == this) rc->scriptRackets = nullptr;
}

// Fills the pool from the manager's rockets once they exist; a first controller in place marks the
// work as done. The manager's order matters: poolIndex() expects colour 1 first, then 2, then 3.
void dopOnlineScriptRacket::takeRockets() {
    if (gRC[0]) return;
    const GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine());
    if (!gm || gm->rackets.empty()) return;
    const std::size_t n = std::min<std::size_t>(kRockets, gm->rackets.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* r = gm->rackets[i];
        // A missing rocket leaves a hole, so those after it keep their index and with it their
        // colour.
        if (!r) continue;
        g[i] = r;
        gTr[i] = &r->transform();
        gRC[i] = r->getComponent<RocketOnlineController>();
        // The rocket points back at this launcher until onDestroy() clears it.
        if (gRC[i]) gRC[i]->scriptRackets = this;
    }
    if (n < kRockets)
        engine().log().warning(
            engine::cat("dopOnlineScriptRacket: ", n, " rockets of ", kRockets, " in the scene"));
}

void dopOnlineScriptRacket::fixedUpdate() {
    // Done before the run check, so the rockets are in place when the run starts.
    takeRockets();
    if (roomEvents::runUnderWay(engine())) step(engine().time().deltaTime);
}

void dopOnlineScriptRacket::step(float dt) {
    // The launcher's time runs on every client, so slots are stamped everywhere and a new master
    // continues from its own running time.
    timer += dt;
    engine::Engine& e = engine();
    if (!roomEvents::isMaster(e)) return;
    const GameOnlineManager* gm = RunHost::of<GameOnlineManager>(e);
    const int n = gm ? static_cast<int>(gm->listSp.size()) : 0;
    if (n > 0) {
        popr = factor(n, timer);
        // A colour of 0 means nothing is due, and at most one launch is announced per step.
        if (const int colour = dueColour(timer, popr)) sendEvent(colour);
    }
    // Outside the satellite check, so rockets already flying still run out when nobody is left.
    flightLimits();
}

// Ends the flight of each rocket that has used up its colour's time. A rocket launched at 40 with
// a limit of 8 is ended from 48 on. The index runs to kCountW for all colours, so no colour may
// have more slots than that; sost() gives null past the end of a shorter one.
void dopOnlineScriptRacket::flightLimits() {
    for (int i = 0; i < kCountW; ++i) {
        for (int tipe = 1; tipe <= kColours; ++tipe) {
            const int* st = sost(tipe, i);
            if (!st || *st != 1) continue;
            RocketOnlineController* rc = rocket(tipe, i);
            // A rocket already stopped is left alone, and the slot is not freed in this loop.
            if (rc && !rc->stop && timer - *timeStart(tipe, i) >= liveTime(tipe)) rc->vzrivUdar();
        }
    }
}

void dopOnlineScriptRacket::sendEvent(int tipe) {
    // The master draws the heading and sends it, so that all clients launch the same way and none
    // draws its own.
    naprP = engine().random().rangeInt(0, kHeadings - 1);
    // Sent to all, the master included: its own rocket leaves on receipt in onEvent() like
    // everyone else's, so nothing is launched here.
    if (service_)
        service_->raiseEvent(roomEvents::kRacket, roomEvents::pair(tipe, naprP),
                             platform::EventReceivers::All, true);
}

// Launches one rocket on this client, at the heading onEvent() has just stored in `napr`. The
// target and then a free slot are found first, so a launch that lacks either changes no slot and
// no rocket.
void dopOnlineScriptRacket::setPosRacket(int tipe) {
    GameOnlineManager* gm = RunHost::of<GameOnlineManager>(engine());
    if (!gm || !transformTarelka) return;
    // 1: the satellite deepest in the saucer's frame, the first of equals.
    engine::GameObject* target = nullptr;
    pos = -1;
    for (std::size_t k = 0; k < gm->listSp.size(); ++k) {
        engine::GameObject* sp = gm->listSp[k];
        if (!sp) continue;
        const float d = transformTarelka->inverseTransformPoint(sp->transform().position()).z;
        // The greatest signed depth wins, and a tie keeps the earlier satellite: of 2, 5 and 5 the
        // second is chosen. `z` then holds its depth, which the rocket receives below as lastZ.
        if (!target || d > z) {
            target = sp;
            z = d;
            pos = static_cast<int>(k);
        }
    }
    if (!target) return;
    // 2: the first free rocket of the colour.
    int index = -1;
    // slotsOf() bounds the loop, so sost() cannot return null here; an unknown colour has no slots
    // and ends at the next line.
    for (int i = 0; i < slotsOf(tipe) && index < 0; ++i)
        if (*sost(tipe, i) == 0) index = i;
    // With the whole colour in flight the launch is dropped, not queued.
    if (index < 0) return;
    // 3, 4
    *sost(tipe, index) = 1;
    *timeStart(tipe, index) = timer;
    const auto p = static_cast<std::size_t>(poolIndex(tipe, index));
    if (RocketOnlineController* rc = gRC[p]) {
        rc->sputnikId = target->instanceId();
        rc->sputnikController = target->getComponent<BallControllerOnline>();
        rc->trSputnik = &target->transform();
        rc->lastZ = z;
    }
    // 5: out of the saucer in one of twelve headings.
    if (engine::Transform* tr = gTr[p]) {
        // Position and rotation are copied from the saucer first, so the heading is a turn about
        // the saucer's own z axis, counted from where it points now.
        tr->setPosition(transformTarelka->position());
        tr->setRotation(transformTarelka->rotation());
        tr->rotateLocal(engine::Vec3(0, 0, 1), kHeadingStep * static_cast<float>(napr));
    }
    // Activated only after target and pose are set, so the rocket does not appear where its last
    // flight ended; zapusk() comes last and finds it active.
    if (g[p]) g[p]->setActive(true);
    if (gRC[p]) gRC[p]->zapusk();
    // 6
    gm->zapuskRocket(tipe);
}

void dopOnlineScriptRacket::onEvent(std::uint8_t code, const platform::NetValues& payload,
                                    std::int32_t sender) {
    if (code != roomEvents::kRacket || !isActiveAndEnabled()) return;
    const auto v = roomEvents::readPair(payload);
    // A colour without slots is an unknown one. The heading has to lie between 0 and kHeadings -
    // 1.
    if (!v || slotsOf((*v)[0]) == 0 || (*v)[1] < 0 || (*v)[1] >= kHeadings) {
        engine().log().warning(
            engine::cat("room: launch event from ", sender, " is not a colour and a heading, ignored"));
        return;
    }
    // Carried out whatever the run's state: every client launches the same rocket.
    napr = (*v)[1];
    // Reads `napr`, which must therefore be set first.
    setPosRacket((*v)[0]);
}

// --- the pool

int dopOnlineScriptRacket::slotsOf(int tipe) {
    // The 0 for an unknown colour serves as the validity test in onEvent(), sost(), timeStart()
    // and rocket().
    return tipe == 1 ? kCountW : (tipe == 2 ? kCountY : (tipe == 3 ? kCountR : 0));
}

// The pool is one array with the colours in a row: index 0 of colour 2 sits at kCountW, index 0 of
// colour 3 at kCountW + kCountY. Nothing is checked here, so callers must pass a colour and an
// index in range.
int dopOnlineScriptRacket::poolIndex(int tipe, int index) {
    return tipe == 1 ? index : (tipe == 2 ? kCountW + index : kCountW + kCountY + index);
}

// Gives a pointer so that callers can both read and set the state, or null outside the colour's
// slots.
int* dopOnlineScriptRacket::sost(int tipe, int index) {
    if (index < 0 || index >= slotsOf(tipe)) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    return tipe == 1 ? &sostW[i] : (tipe == 2 ? &sostY[i] : &sostR[i]);
}

float* dopOnlineScriptRacket::timeStart(int tipe, int index) {
    if (index < 0 || index >= slotsOf(tipe)) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    return tipe == 1 ? &timeStartW[i] : (tipe == 2 ? &timeStartY[i] : &timeStartR[i]);
}

float dopOnlineScriptRacket::liveTime(int tipe) const {
    return tipe == 1 ? liveTimeW : (tipe == 2 ? liveTimeY : liveTimeR);
}

void dopOnlineScriptRacket::freeSlot(int tipe, int index) {
    // An index or colour out of range does nothing.
    if (int* st = sost(tipe, index)) *st = 0;
}

RocketOnlineController* dopOnlineScriptRacket::rocket(int tipe, int index) const {
    if (index < 0 || index >= slotsOf(tipe)) return nullptr;
    return gRC[static_cast<std::size_t>(poolIndex(tipe, index))];
}

// Adding up the states counts the rockets, because a slot holds 1 when taken and 0 when free; a
// third state would break the sum.
int dopOnlineScriptRacket::inFlight() const {
    int n = 0;
    for (int s : sostW) n += s;
    for (int s : sostY) n += s;
    for (int s : sostR) n += s;
    return n;
}

void dopOnlineScriptRacket::dumpState(engine::StateDump& out) const {
    out.add("timer", timer);
    dumpPace(out);
    out.add("popr", popr);
    out.add("inFlight", inFlight());
}

}  // namespace game
