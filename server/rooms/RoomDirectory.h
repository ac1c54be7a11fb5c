// The rooms of every node, for a deployment of several: this node announces its rooms and its player
// count under a lease, every seat is claimed in one place so two nodes never fill the same last seat,
// and a node without a matching room asks where one is. The default deployment of one node has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Message.h"

namespace server::rooms {

struct DirectoryRoom {
    std::string name;
    int maxPlayers = 0;
    bool joinable = false;  // visible and open
    protocol::Properties properties;
};

struct RemoteSeat {
    std::string address;  // the node that holds the room, host:port
    std::uint64_t ticket = 0;
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    // A room made here, with its creator in it.
    virtual void roomOpened(const DirectoryRoom& room) = 0;
    virtual void roomRemoved(const std::string& name) = 0;
    // A seat in one of this node's rooms, counted together with the seats other nodes claimed in it.
    virtual bool claimLocal(const std::string& name) = 0;
    virtual void seatFreed(const std::string& name) = 0;
    // A seat claimed in a matching room of another node, for the player to take there with the ticket.
    virtual std::optional<RemoteSeat> claimRemote(const protocol::JoinRandom& request) = 0;
    // The room of a ticket this node's room was claimed with; the seat is already counted.
    virtual std::optional<std::string> takeTicket(std::uint64_t ticket) = 0;
    // Renews this node's lease with its player count; about once a second.
    virtual void renew(int playersOnThisNode) = 0;
    // The players of every live node: this one's now, the others' as of the last renewal.
    virtual int playersOnline(int playersOnThisNode) const = 0;
};

}  // namespace server::rooms
