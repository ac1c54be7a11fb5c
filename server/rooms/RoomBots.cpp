// The core's bot pilots: rooms of players topped up after a while, bots that make room for players.
#include <algorithm>

#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "server/rooms/RoomCoreParts.h"
#include "server/rooms/RoomDirectory.h"

namespace server::rooms {

using namespace protocol;

namespace {
// How long a seat waits for the bot called to it.
constexpr double kBotTicketSeconds = 10.0;
}  // namespace

void RoomCore::callBots(double t) {
    // A called bot that never came (no pilot free, its connection lost) frees the seat again.
    std::erase_if(botSeats_, [t](const auto& kv) { return t - kv.second.issuedAt >= kBotTicketSeconds; });
    for (auto& [key, room] : rooms_) {
        const int humans = room->humans();
        const int bots = static_cast<int>(room->members.size()) - humans;
        const int called = static_cast<int>(std::count_if(
            botSeats_.begin(), botSeats_.end(), [k = key](const auto& kv) { return kv.second.room == k; }));
        const bool unwanted = std::any_of(room->members.begin(), room->members.end(),
                                          [](const Room::Member& m) { return m.session->noBots; });
        int want = 0;
        if (humans > 0 && !unwanted)
            want = std::clamp(std::min(config_.botsPerRoom + 1, room->maxPlayers) - humans, 0,
                              config_.botsPerRoom);
        if (bots > want) {
            // The latest bot makes room for a player.
            for (auto m = room->members.rbegin(); m != room->members.rend(); ++m) {
                if (!m->session->bot) continue;
                leave(*m->session, true);
                break;
            }
            return;  // the room may be gone; the next tick looks again
        }
        if (bots + called >= want) {
            room->shortSince = -1;
            continue;
        }
        if (room->shortSince < 0) room->shortSince = t;
        if (t - room->shortSince < config_.botDelaySeconds || !config_.callBot) continue;
        for (int i = bots + called; i < want; ++i) {
            std::uint64_t ticket = 0;
            while (ticket == 0 || botSeats_.count(ticket)) ticket = newToken();
            botSeats_[ticket] = {key, t};
            config_.callBot(ticket);
        }
    }
}

}  // namespace server::rooms
