// NetView: the handle a networked object carries on this client: its id in the room, its template key,
// its owner, whether this client drives it, and what it was spawned with. The copy this client drives
// hands its pose to the room service on every physics step; any other copy takes the service's
// interpolated pose on every frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "platform/RoomService.h"

namespace game {

class NetView : public engine::Component {
public:
    std::uint32_t id = 0;  // 0: spawned outside a room, nothing is sent
    std::string templateKey;
    std::int32_t owner = 0;  // the owning player's actor; 0 for an object of the room
    bool isMine = false;
    std::string ownerNickname;
    platform::NetValues data;  // instantiation data
    // Set when the service removed the object: it goes at the end of the frame.
    bool removed = false;

    void fixedUpdate() override;
    void update() override;
    void dumpState(engine::StateDump& out) const override;

    // Element `index` of the instantiation data when it is an int, else `fallback`.
    std::int32_t dataInt(std::size_t index, std::int32_t fallback) const;

    static platform::NetPose poseOf(const engine::Transform& t);
    // A pose that is not finite, or a rotation of length 0, is ignored.
    static void applyPose(engine::Transform& t, const platform::NetPose& pose);

private:
    platform::RoomService* service() const;
};

}  // namespace game
