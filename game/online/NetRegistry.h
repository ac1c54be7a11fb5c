// NetRegistry: the room scene's networked objects on this client. Each is built from the template its
// key names, gets a NetView, and stands where it was spawned; the copies of objects this client does
// not drive are made kinematic, so only their owner's pose moves them. Objects that arrive twice (a
// callback and the room's list at scene start) are built once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/core/EngineFwd.h"
#include "platform/RoomService.h"

namespace game {

class NetView;

// An object template: its name is the spawn key every client knows it by.
struct NetTemplate {
    using Build = std::function<engine::GameObject&(engine::Engine&, const platform::NetObject&)>;
    std::string name;
    Build build;
};

class NetRegistry {
public:
    explicit NetRegistry(engine::Engine& e) : engine_(e) {}

    void add(const NetTemplate& t);
    bool knows(const std::string& key) const { return templates_.count(key) != 0; }

    // Builds the object, or returns the one already built for its id; null for an unknown template
    // key (logged).
    engine::GameObject* spawn(const platform::NetObject& object);
    // The object is destroyed at the end of the frame; false when there is none with this id.
    bool remove(std::uint32_t id);
    // This client now drives the object, or no longer does.
    void setMine(std::uint32_t id, bool isMine);
    // The live object of an id (0 never matches).
    NetView* find(std::uint32_t id) const;
    // Builds what the room holds and this client does not have yet: objects spawned before the
    // scene was here to hear of them. Player objects of this client are its own to spawn.
    void sync(const platform::RoomService& service, std::int32_t localActor);

private:
    engine::Engine& engine_;
    std::map<std::string, NetTemplate::Build> templates_;
};

}  // namespace game
