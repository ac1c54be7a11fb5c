// The rooms of every node, for a deployment of several: this node announces its rooms and its player
// count under a lease, seats promised to players on their way from another node are counted with the
// members so a room never takes more than its size, and a node without a matching room asks where one
// is. Every call returns at once: what needs an answer from elsewhere comes back through poll(), on the
// caller's thread. The default deployment of one node has none.
#pragma once

#include <cstdint>
#include <functional>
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
    // A seat in one of this node's rooms, unless the seats other nodes promised in it fill the room.
    virtual bool claimLocal(const std::string& name) = 0;
    virtual void seatFreed(const std::string& name) = 0;
    // A seat claimed in a matching room of another node, for the player to take there with the ticket;
    // nothing when none matches or the directory cannot be asked.
    virtual void claimRemote(const protocol::JoinRandom& request,
                             std::function<void(std::optional<RemoteSeat>)> done) = 0;
    // The room of this node that a ticket promised a seat in; the promise is then spent.
    virtual void takeTicket(std::uint64_t ticket, std::function<void(std::optional<std::string>)> done) = 0;
    // Renews this node's lease with its player count; about once a second.
    virtual void renew(int playersOnThisNode) = 0;
    // The players of every live node: this one's now, the others' as of the last renewal.
    virtual int playersOnline(int playersOnThisNode) const = 0;
    // Runs the answers that came back since the last call.
    virtual void poll() = 0;
    // Where a player who found no room on any node makes one: a live node with clearly fewer players
    // than this one as of the last renewal (host:port), so new rooms spread over the nodes; nothing when
    // this node is as light as any.
    virtual std::optional<std::string> lighterNode(int playersOnThisNode) const {
        (void)playersOnThisNode;
        return std::nullopt;
    }
};

}  // namespace server::rooms
