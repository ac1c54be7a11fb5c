// topScript: the live ranking board of the room scene. Every satellite in play on this client has a
// row and one of eight avatar slots; once a second the avatars slide along the track by coins, the
// leader at the left end (x = -250), the poorest at the right (x = 250), the others in proportion,
// with the nickname labels of neighbouring ranks alternating below and above the track.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/MathUtil.h"
#include "game/core/EngineFwd.h"
#include "game/online/avoPosition.h"

namespace game {

class BallControllerOnline;

class topScript : public engine::Component {
public:
    static constexpr int kSlots = 8;
    static constexpr std::int64_t kFree = -1;
    static constexpr float kRefresh = 1.0f;
    // Local positions on the track (y up): the avatar's, and its label's below or above it.
    static constexpr float kTrackEnd = 250.0f;
    static constexpr float kTrackLength = 500.0f;
    static constexpr engine::Vec3 kLabelBelow{60, -20, 0};
    static constexpr engine::Vec3 kLabelAbove{60, 20, 0};

    // Scene objects of each slot; a label is a child of its avatar.
    std::array<engine::GameObject*, kSlots> avotars{};
    std::array<engine::UIText*, kSlots> textAvo{};

    std::vector<avoPosition> listSp;  // the rows, richest first after a refresh
    std::array<std::int64_t, kSlots> ids{kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree};
    float timer = kRefresh;
    int index = 0;  // the slot of the row added last

    // Where each slot's avatar and label were last put (y up, as on the track).
    std::array<engine::Vec3, kSlots> avoPos{};
    std::array<engine::Vec3, kSlots> textPos{};

    void addSputnik(BallControllerOnline& sputnik, const std::string& name);
    void removeSputnik(std::uint64_t idSp);
    // The refresh, run when the timer runs out.
    void refresh();

    void fixedUpdate() override;
    void dumpState(engine::StateDump& out) const override;

private:
    void placeAvatar(int slot, engine::Vec3 p);
    void placeLabel(int slot, engine::Vec3 p);
};

}  // namespace game
