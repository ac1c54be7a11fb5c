// The core's sessions and rooms as its own files share them; nothing outside the core includes this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/rooms/RoomCore.h"

namespace server::rooms {

struct RoomCore::Session {
    std::uint64_t token = 0;
    std::string nickname;
    PeerId peer = 0;     // 0 while the connection is gone and the seat held
    Due* due = nullptr;  // its peer's entry in the core's due_, once it has one; cleared with the peer
    double droppedAt = 0;
    std::uint64_t room = 0;
    Room* in = nullptr;  // the room `room` names, set and cleared with it: a pose finds it without a search
    std::int32_t actor = 0;
    bool bot = false;
    bool noBots = false;
    bool waiting = false;  // for the directory's answer to a join
};

struct RoomCore::Room {
    std::uint64_t key = 0;
    std::string name;
    int maxPlayers = 5;
    bool isVisible = true;
    bool isOpen = true;
    protocol::Properties properties;
    struct Member {
        std::int32_t actor = 0;
        Session* session = nullptr;
    };
    std::vector<Member> members;  // in the order they entered: the first is the longest present
    std::int32_t master = 0;
    std::int32_t nextActor = 1;
    std::map<std::uint32_t, protocol::Object> objects;
    std::map<std::uint32_t, std::uint32_t> streamSeq;
    std::string scene;
    double shortSince = -1;  // since when the room has wanted bots, -1 while it does not

    int humans() const {
        return static_cast<int>(
            std::count_if(members.begin(), members.end(), [](const Member& m) { return !m.session->bot; }));
    }
    Member* member(std::int32_t actor) {
        for (auto& m : members)
            if (m.actor == actor) return &m;
        return nullptr;
    }
    std::int32_t newActor();
};

}  // namespace server::rooms
