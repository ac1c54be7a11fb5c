// The race's link to the records store (`cloudConneckt`): before a race it fetches up to three recorded
// runs of the route ranked just behind the player's best and hands them to the race manager as track
// records; after a race it keeps the player's best for the route and model and uploads the run. Answers
// arrive from the store between physics steps (this component delivers them in its fixedUpdate).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "game/race/trassaClass.h"
#include "platform/RecordsStore.h"

namespace game {

class LoadingObject;

class cloudConneckt : public engine::Component {
public:
    static constexpr int kSlots = 3;
    static constexpr int kRouteCount = 11;
    // The target of a player without a best on the route: runs of about 90 s.
    static constexpr std::int64_t kNewPlayerScore = 90000;
    static constexpr int kRecentDays = 5;

    // The opponents in query order; a missing slot is null.
    using Protivniki = std::array<std::shared_ptr<trassaClass>, kSlots>;
    using LogFn = std::function<void(const std::string&)>;

    // Fields in their game order.
    platform::RecordsStore* db = nullptr;  // the engine's records store, taken when created
    LoadingObject* zagruzka = nullptr;
    // Draws the score margin. One per component rather than one per process, so that several game
    // clients in one process keep their own sequences; seeded from the local clock when created.
    engine::Random rnd;
    std::array<std::string, kRouteCount> collection;

    // Where returnProtivn hands the opponents: the race manager sets it when it builds the scene.
    std::function<void(Protivniki)> onProtivn;

    cloudConneckt();

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // Fetches opponents for route `tipeTr`; `tipeApp` only picks the best-keys; `usl` asks for the last
    // few days' runs first. The answer comes later through returnProtivn, always exactly once per call
    // that was accepted; a call while a fetch is under way is refused (logged).
    void getTrassa(int tipeTr, int tipeApp, bool usl);
    void returnProtivn(Protivniki records);
    // Updates the stored bests of the route and the record's model (keeping the run on the device when it
    // became the best), then uploads the record.
    void saveTrassa(const trassaClass& record, int tipeTr);

    bool fetching() const { return fetching_; }

    // The score the opponents must reach, from the stored best of this route and model (draws the margin
    // from rnd when there is a best).
    std::int64_t targetScore(int tipeTr, int tipeApp);
    // d, d - 1, ... with min(d, 5) entries.
    static std::vector<std::int64_t> recentDays(int dayOfYear);
    // Whether the race's records can be reached: behind a records service, the service answering its
    // health check; else the network; a records store on the device answers without one.
    static bool deviceOnline(const engine::Engine& e);
    // One document as an opponent, read field by field in the store's order with a line per field to
    // `log`. A field of the wrong type, an integer outside 32 bits, or a missing "pos" or "angle" makes
    // the document unusable as a ghost: then null, with `why` saying what, and nothing read at all.
    static std::shared_ptr<trassaClass> readDocument(const platform::RecordDocument& doc, const LogFn& log,
                                                     std::string& why);
    // The document an upload adds, in the store's field order.
    static std::vector<platform::RecordField> document(const trassaClass& record, int day, int year);

private:
    using TakenNames = std::array<std::string, kSlots + 1>;

    void fetch(int tipeTr, int tipeApp, bool usl);
    void onResult(int tipeTr, int tipeApp, bool usl, const TakenNames& taken,
                  platform::RecordQueryResult result);
    // True when the run became the stored best.
    bool updateBests(const trassaClass& record, int tipeTr);
    std::string nickname();
    std::string freshName();
    int route(int tipeTr);
    void note(const std::string& line);

    bool fetching_ = false;
    // Continuations hold a weak reference: an answer for a component that has gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
