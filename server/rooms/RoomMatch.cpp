// The core's matchmaking: joins by property and size, seats across nodes, rooms made.
#include <algorithm>

#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "server/rooms/RoomCoreParts.h"
#include "server/rooms/RoomDirectory.h"

namespace server::rooms {

using namespace protocol;

void RoomCore::joinRandom(Session& s, const JoinRandom& m) {
    if (s.room != 0 || s.waiting) {
        failed(s.peer, FailedOp::JoinRandom, kErrorAlreadyInRoom, "already in a room");
        return;
    }
    // A bot pilot sent to a room that asked for one.
    if (s.bot) {
        auto seat = botSeats_.find(m.ticket);
        if (seat != botSeats_.end()) {
            auto r = rooms_.find(seat->second.room);
            botSeats_.erase(seat);
            // With several nodes the seat is counted in the directory like a player's.
            if (r != rooms_.end() && static_cast<int>(r->second->members.size()) < r->second->maxPlayers &&
                r->second->humans() > 0 && (!directory_ || directory_->claimLocal(r->second->name))) {
                enter(s, *r->second);
                return;
            }
        }
        failed(s.peer, FailedOp::JoinRandom, kErrorNoMatch, "no room wants a bot");
        return;
    }
    // Sent here by another node with a seat it claimed there: the promise is spent, then the seat taken.
    if (m.ticket != 0 && directory_) {
        s.waiting = true;
        directory_->takeTicket(m.ticket, [this, token = s.token, m](std::optional<std::string> name) {
            Session* w = waitingSession(token);
            if (!w) {
                if (name) directory_->seatFreed(*name);
                return;
            }
            if (name) {
                for (auto& [key, room] : rooms_) {
                    if (room->name == *name && static_cast<int>(room->members.size()) < room->maxPlayers) {
                        enter(*w, *room);
                        return;
                    }
                }
                directory_->seatFreed(*name);
            }
            matchmake(*w, m);
        });
        return;
    }
    matchmake(s, m);
}

RoomCore::Session* RoomCore::waitingSession(std::uint64_t token) {
    // The answer of a directory comes later; the player may have gone or been seated meanwhile.
    auto it = sessions_.find(token);
    if (it == sessions_.end() || !it->second->waiting) return nullptr;
    it->second->waiting = false;
    Session* s = it->second.get();
    return s->peer != 0 && s->room == 0 ? s : nullptr;
}

void RoomCore::matchmake(Session& s, const JoinRandom& m) {
    // The fullest open room that matches, the oldest on a tie: players meet sooner that way.
    std::vector<Room*> candidates;
    for (auto& entry : rooms_) {
        Room* room = entry.second.get();
        if (!room->isVisible || !room->isOpen || static_cast<int>(room->members.size()) >= room->maxPlayers)
            continue;
        if (m.filtered) {
            if (m.expectedMaxPlayers != 0 && m.expectedMaxPlayers != room->maxPlayers) continue;
            bool match = std::all_of(m.expected.begin(), m.expected.end(), [&](const auto& kv) {
                auto it = room->properties.find(kv.first);
                return it != room->properties.end() && it->second == kv.second;
            });
            if (!match) continue;
        }
        candidates.push_back(room);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Room* a, const Room* b) { return a->members.size() > b->members.size(); });
    for (Room* room : candidates) {
        // With several nodes a seat here may be promised to a player on its way from another one.
        if (directory_ && !directory_->claimLocal(room->name)) continue;
        enter(s, *room);
        return;
    }
    if (directory_) {
        s.waiting = true;
        directory_->claimRemote(m, [this, token = s.token](std::optional<RemoteSeat> seat) {
            Session* w = waitingSession(token);
            if (!w) return;  // an unused promise lapses on its own
            if (seat) {
                sendTo(w->peer, Redirect{seat->address, seat->ticket});
            } else if (auto lighter = directory_->lighterNode(playersOnline())) {
                // No room anywhere: the player makes one where fewer play (no seat waits there).
                sendTo(w->peer, Redirect{*lighter, 0});
            } else {
                failed(w->peer, FailedOp::JoinRandom, kErrorNoMatch, "no match found");
            }
        });
        return;
    }
    failed(s.peer, FailedOp::JoinRandom, kErrorNoMatch, "no match found");
}

void RoomCore::createRoom(Session& s, const CreateRoom& m) {
    if (s.room != 0 || s.waiting) {
        failed(s.peer, FailedOp::CreateRoom, kErrorAlreadyInRoom, "already in a room");
        return;
    }
    // A bot pilot flies where it is called, in a room of players.
    if (s.bot) {
        failed(s.peer, FailedOp::CreateRoom, kErrorBadOptions, "a bot does not make rooms");
        return;
    }
    if (m.maxPlayers < 1 || m.maxPlayers > kMaxPlayers) {
        failed(s.peer, FailedOp::CreateRoom, kErrorBadOptions, "a room holds 1 to 16 players");
        return;
    }
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms) {
        failed(s.peer, FailedOp::CreateRoom, kErrorTooManyRooms, "this server is full");
        return;
    }
    auto room = std::make_unique<Room>();
    room->key = nextRoom_++;
    // Unique across nodes too: the token's bits make it so without asking anyone.
    room->name = "room-" + std::to_string(room->key) + "-" + std::to_string(newToken() % 1000000);
    room->maxPlayers = m.maxPlayers;
    room->isVisible = m.isVisible;
    room->isOpen = m.isOpen;
    room->properties = m.properties;
    Room& r = *room;
    rooms_.emplace(r.key, std::move(room));
    if (directory_) directory_->roomOpened({r.name, r.maxPlayers, r.isVisible && r.isOpen, r.properties});
    enter(s, r);
}

}  // namespace server::rooms
