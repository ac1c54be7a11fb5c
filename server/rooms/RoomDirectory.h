// The rooms of every node, for a deployment of several: this node announces its rooms and its player
// count, and asks where a room with a free seat is when it has none itself. The default deployment of one
// node has no directory at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Message.h"

namespace server::rooms {

struct DirectoryRoom {
    std::string name;
    int maxPlayers = 0;
    int players = 0;
    bool joinable = false;  // visible and open
    protocol::Properties properties;
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    virtual void roomChanged(const DirectoryRoom& room) = 0;
    virtual void roomRemoved(const std::string& name) = 0;
    virtual void playersChanged(int playersOnThisNode) = 0;
    // A room on another node that matches and whose seat was claimed for this player: that node's address.
    virtual std::optional<std::string> claimRemote(const protocol::JoinRandom& request) = 0;
    // The players of every node.
    virtual int playersOnline() const = 0;
};

}  // namespace server::rooms
