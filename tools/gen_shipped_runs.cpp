// Writes data/records/shipped.txt, the recorded runs a fresh install races against: for every route a set
// of runs flown by the race autopilot in the real race scene (headless, in-memory services), with the three
// models at several upgrade levels and skills, so that each route has completed runs from fast to slow and
// uncompleted ones with few and many cities. Each run is the document the race itself uploads at the end.
//
//   gen_shipped_runs <output file>
//
// Deterministic: the in-memory services have a fixed clock and every race is its own engine, so the same
// build writes the same file.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/SputnikModels.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/RouteTable.h"
#include "game/scenes/Scenes.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsSchema.h"
#include "platform/RecordsStore.h"
#include "platform/Services.h"
#include "platform/ShippedRuns.h"

namespace {

using game::GameGonkiManager;

// Runs this long are not uploaded by the game; shipped ones stay under it too.
constexpr double kTimeLimit = 145.0;

// One run's pilot: the model and its upgrade level (all four curves), the autopilot's knobs, and when
// the tool ends a run that would never end by itself (a model whose battery does not drain gives up and
// then keeps away from the next city).
struct Pilot {
    int model;
    int level;
    float skill;
    std::uint32_t seed;
    int giveUpAfter;  // -1 flies every city; a count from the route's end when negative below -1
    double limit = kTimeLimit;
};

// Per route: completed runs from fast to slow, then uncompleted ones. giveUpAfter values below -1 count
// from the route's end (-3: all but two cities).
const std::array<Pilot, 10> kPilots = {{
    {0, game::SputnikModels::kMaxLevel, 1.0f, 1, -1},
    {2, 10, 1.0f, 2, -1},
    {1, 5, 0.8f, 3, -1},
    {0, 0, 0.6f, 4, -1},
    {2, 0, 0.3f, 5, -1},
    {1, 0, 0.0f, 6, -1},
    {0, 0, 0.0f, 7, -1},
    {0, 0, 1.0f, 8, 2},
    {2, 3, 0.7f, 9, -100},  // half the cities
    {1, 0, 0.5f, 10, -3, 110.0},
}};

const std::array<const char*, 24> kNames = {"Orion",   "Vega",    "Altair", "Lyra",    "Deneb",   "Castor",
                                            "Rigel",   "Mira",    "Sirius", "Capella", "Antares", "Nova",
                                            "Polaris", "Izar",    "Atlas",  "Hadar",   "Tarazed", "Alcor",
                                            "Mizar",   "Electra", "Naos",   "Kochab",  "Merak",   "Zosma"};

int giveUpFor(const Pilot& p, int cities) {
    if (p.giveUpAfter >= -1) return p.giveUpAfter;
    if (p.giveUpAfter == -100) return cities / 2;
    return cities + p.giveUpAfter + 1;
}

// Flies one race and returns the document the race uploaded, or nothing when it uploaded none.
bool fly(int route, const Pilot& pilot, const std::string& name, platform::ShippedRun& out, double& seconds) {
    platform::Services services;
    engine::Engine e;
    e.log().setEcho(false);
    services.install(e);
    platform::MemorySettingsStore& store = *services.memoryStore();
    store.setInt(game::PrefsKeys::kNextTrassa, route);
    store.setInt(game::PrefsKeys::kTipeSputnik, pilot.model);
    store.setString(game::PrefsKeys::kNickname, name);
    for (int respect = 0; respect < game::SputnikModels::kRespectCount; ++respect)
        store.setInt(game::PrefsKeys::upgradeLevel(respect, pilot.model), pilot.level);
    game::registerScenes(e);
    e.loadSceneNow(game::kGonkiScene);

    game::Autopilot::setBot(e, true);
    auto* ap = e.findIncludingInactive("autopilot")->getComponent<game::Autopilot>();
    ap->racing.skill = pilot.skill;
    ap->racing.seed = pilot.seed;
    ap->racing.giveUpAfter =
        giveUpFor(pilot, static_cast<int>(game::RouteTable::instance().cities(route).size()));

    GameGonkiManager* gm = nullptr;
    for (int frame = 0; frame < 200000; ++frame) {
        e.frame(0.02f);
        gm = GameGonkiManager::instance(e);
        if (!gm) continue;
        if (gm->isEndGame) break;
        // Ended by the tool as an empty battery would end it: the ghost vanishes where the run stopped.
        if (gm->tipeFinished == GameGonkiManager::kRacing && gm->timer >= pilot.limit) gm->StopBatttary();
    }
    if (!gm || !gm->isEndGame) return false;
    seconds = gm->timer;
    gm->showPanelResults();

    const char* collection = platform::RecordsSchema::kCollections[static_cast<std::size_t>(route)];
    bool got = false;
    services.records()->get(platform::RecordQuery(collection), [&](platform::RecordQueryResult r) {
        if (!r.ok() || r.documents.size() != 1) return;
        out.collection = collection;
        // The stored order is the upload's; the store's own "timestmp" column is never written here.
        out.fields = r.documents.front().fields;
        got = true;
    });
    services.records()->deliver();
    return got;
}

std::int64_t field(const platform::ShippedRun& run, const char* name) {
    for (const auto& f : run.fields)
        if (f.name == name) return std::get<std::int64_t>(f.value);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gen_shipped_runs <output file>\n";
        return 2;
    }
    std::vector<std::string> lines;
    std::size_t nameAt = 0;
    for (int route = 0; route < static_cast<int>(platform::RecordsSchema::kCollections.size()); ++route) {
        for (const Pilot& pilot : kPilots) {
            const std::string name = kNames[nameAt++ % kNames.size()];
            platform::ShippedRun run;
            double seconds = 0;
            if (!fly(route, pilot, name, run, seconds)) {
                std::cerr << "route " << route << " model " << pilot.model << " seed " << pilot.seed
                          << ": no run uploaded (" << seconds << " s), left out\n";
                continue;
            }
            std::cerr << "route " << route << " model " << pilot.model << " level " << pilot.level
                      << " skill " << pilot.skill << ": dead " << field(run, "dead") << " time "
                      << field(run, "time") << " ms cities " << field(run, "point") << " score "
                      << field(run, "score") << "\n";
            lines.push_back(platform::ShippedRuns::line(run));
        }
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "# Recorded race runs shipped with the game, written by tools/gen_shipped_runs.cpp; do not edit.\n"
        << "# collection, name, tipe, dead, time, day, year, point, score, pos (base64), angle (base64)\n";
    for (const std::string& l : lines) out << l << '\n';
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
