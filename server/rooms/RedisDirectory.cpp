/*
 * Shares rooms and player counts between nodes through Redis, so that a player can be matched into
 * a room on another node. This node's own rooms live in rooms_, which decides local seats at once;
 * changes are written out, and renew repeats the full state before the leases run out. A search on
 * another node promises a seat to a ticket, and the room's node turns that ticket into a member in
 * takeTicket. Work that needs a reply runs as a job on the link and passes its result to an
 * answer. The jobs work on copies, while the answers touch rooms_ without a lock, so answers must
 * run on the thread that calls the other methods.
 */
#include "server/rooms/RedisDirectory.h"

#include <algorithm>
#include <stdexcept>

#include "server/rooms/RedisLink.h"
#include "server/rooms/SecureRandom.h"

namespace server::rooms {

namespace {

// One hash tag for every key: a Redis Cluster keeps them in one slot, where scripts may use them all.
const std::string kNodes = "{zorvex}:nodes";
// Holds the node's player count and expires with the lease, so a missing key means the node is
// gone.
std::string nodeKey(const std::string& n) {
    return "{zorvex}:node:" + n;
}
std::string roomKey(const std::string& r) {
    return "{zorvex}:room:" + r;
}
// A sorted set of tickets scored by the moment they lapse, in Redis's milliseconds.
std::string claimsKey(const std::string& r) {
    return "{zorvex}:claims:" + r;
}
// Holds the name of the room whose seat the ticket was promised.
std::string ticketKey(std::uint64_t t) {
    return "{zorvex}:ticket:" + std::to_string(t);
}
// Open rooms by what a search filters on, scored by seats taken.
const std::string kOpenAll = "{zorvex}:open";
std::string openBySize(int max) {
    return "{zorvex}:open:max:" + std::to_string(max);
}
// A property map with value 3 gives the index {zorvex}:open:p:map=3.
std::string openByProperty(const std::string& key, std::int32_t value) {
    return "{zorvex}:open:p:" + key + "=" + std::to_string(value);
}

long long steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The fullest matching room of another node with a free seat among the candidates read from one index;
// its seat is promised to a ticket. Time is Redis's own.
// KEYS: the index, the ticket, then each candidate's room and claims. ARGV: this node, ticket, ticket
// ms, filtered, expected size, property count, the properties' key/value pairs, the candidates' names.
const char* kClaimRemote = R"(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local filtered = ARGV[4] == '1'
local emax = tonumber(ARGV[5])
local np = tonumber(ARGV[6])
local names = 7 + 2 * np
local best, bestTaken, bestRoom, bestClaims = nil, -1, nil, nil
for i = 3, #KEYS, 2 do
  local room, claims = KEYS[i], KEYS[i + 1]
  local name = ARGV[names + (i - 3) / 2]
  if redis.call('EXISTS', room) == 0 then
    redis.call('ZREM', KEYS[1], name)
  else
    local f = redis.call('HMGET', room, 'node', 'max', 'members', 'joinable')
    if f[1] ~= ARGV[1] and f[4] == '1' then
      redis.call('ZREMRANGEBYSCORE', claims, '-inf', now)
      local max = tonumber(f[2])
      local taken = tonumber(f[3]) + redis.call('ZCARD', claims)
      local ok = taken < max
      if ok and filtered then
        if emax ~= 0 and emax ~= max then ok = false end
        for j = 0, np - 1 do
          if redis.call('HGET', room, 'p:' .. ARGV[7 + 2 * j]) ~= ARGV[8 + 2 * j] then ok = false end
        end
      end
      if ok and taken > bestTaken then best, bestTaken, bestRoom, bestClaims = name, taken, room, claims end
    end
  end
end
if not best then return false end
local ms = tonumber(ARGV[3])
redis.call('ZADD', bestClaims, now + ms, ARGV[2])
redis.call('PEXPIRE', bestClaims, 2 * ms)
redis.call('SET', KEYS[2], best, 'PX', ms)
return redis.call('HGET', bestRoom, 'node')
)";

}  // namespace

RedisDirectory::RedisDirectory(const std::string& url, std::string nodeAddress, RedisDirectoryConfig config)
    : node_(std::move(nodeAddress)), config_(std::move(config)) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) throw std::runtime_error("not a redis:// URL: " + url);
    RedisLinkConfig link;
    std::string rest = url.substr(scheme.size());
    auto slash = rest.find('/');
    if (slash != std::string::npos) {
        std::string db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        if (!db.empty()) {
            try {
                link.db = std::stoi(db);
            } catch (...) {
                throw std::runtime_error("not a database number in " + url);
            }
        }
    }
    auto colon = rest.rfind(':');
    link.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        try {
            link.port = std::stoi(rest.substr(colon + 1));
        } catch (...) {
            throw std::runtime_error("not a port in " + url);
        }
    }
    if (link.host.empty() || link.port < 1 || link.port > 65535)
        throw std::runtime_error("no host or port in " + url);
    link.timeoutMs = config_.commandTimeoutMs;
    // claimRemote calls the script by its position in this list, so it must stay at 0.
    link.scripts = {kClaimRemote};
    link.log = config_.log;
    link_ = std::make_unique<RedisLink>(std::move(link));
    if (!link_->start()) {
        link_.reset();
        throw std::runtime_error("no Redis answers at " + url);
    }
    // Announces the node with no players yet, and learns the offset to Redis's clock before there
    // is a room whose claims need it.
    renew(0);
}

// The whole farewell is built here from rooms_ and copied into the link's last job. The index
// entries are removed by name because they carry no lease of their own.
RedisDirectory::~RedisDirectory() {
    // Leave at once rather than when the lease runs out.
    std::vector<RedisArgs> bye;
    for (const auto& [name, local] : rooms_) {
        bye.push_back({"DEL", roomKey(name), claimsKey(name)});
        for (const auto& k : indexKeys(local)) bye.push_back({"ZREM", k, name});
    }
    bye.push_back({"DEL", nodeKey(node_)});
    bye.push_back({"SREM", kNodes, node_});
    link_->stop([bye](RedisLink::Session& s) { s.pipeline(bye); });
}

void RedisDirectory::poll() {
    link_->poll();
}

// The keys are worked out anew for each write, so a room's size and properties must stay as they
// were when it was opened, or its old entries would not be found for removal. A room for 4 with
// map=3 is in three indexes: all, size 4 and that property.
std::vector<std::string> RedisDirectory::indexKeys(const Local& local) const {
    std::vector<std::string> keys{kOpenAll, openBySize(local.room.maxPlayers)};
    for (const auto& [k, v] : local.room.properties) keys.push_back(openByProperty(k, v));
    return keys;
}

void RedisDirectory::publishMembers(const Local& local) {
    const std::string& name = local.room.name;
    link_->write({"HSET", roomKey(name), "members", std::to_string(local.members)});
    // A full room leaves the indexes, so searches skip it; it comes back when a seat frees.
    const bool open = local.room.joinable && local.members + local.promised < local.room.maxPlayers;
    for (const auto& k : indexKeys(local)) {
        if (open)
            link_->write({"ZADD", k, std::to_string(local.members), name});
        else
            link_->write({"ZREM", k, name});
    }
}

void RedisDirectory::roomOpened(const DirectoryRoom& room) {
    Local& local = rooms_[room.name];
    local.room = room;
    // The player who opens the room has the first seat.
    local.members = 1;
    RedisArgs hset{"HSET",     roomKey(room.name),
                   "node",     node_,
                   "max",      std::to_string(room.maxPlayers),
                   "members",  "1",
                   "joinable", room.joinable ? "1" : "0"};
    for (const auto& [k, v] : room.properties) {
        // The prefix keeps a property called max or node from overwriting the room's own field.
        hset.push_back("p:" + k);
        hset.push_back(std::to_string(v));
    }
    link_->write(std::move(hset));
    // If this node dies, nothing renews the entry and the room disappears by itself.
    link_->write({"PEXPIRE", roomKey(room.name), std::to_string(config_.leaseMs)});
    // Indexed after its hash is written, because a search removes from the index a name whose hash
    // it does not find.
    publishMembers(local);
}

void RedisDirectory::roomRemoved(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    link_->write({"DEL", roomKey(name), claimsKey(name)});
    // The index keys come from the local entry, so it is erased last.
    for (const auto& k : indexKeys(it->second)) link_->write({"ZREM", k, name});
    rooms_.erase(it);
}

bool RedisDirectory::claimLocal(const std::string& name) {
    // Decided here, at once: the seats promised elsewhere are known as of the last renewal, and a player
    // who comes with a promise to a room that filled meanwhile is matched again like any other.
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return false;
    Local& local = it->second;
    // With 4 seats, 2 members and 1 promise a player gets in and the next one is refused.
    if (local.members + local.promised >= local.room.maxPlayers) return false;
    ++local.members;
    publishMembers(local);
    return true;
}

void RedisDirectory::seatFreed(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    // Held at 0, so a surplus call cannot make the room look emptier than empty. The room stays
    // listed until roomRemoved.
    if (it->second.members > 0) --it->second.members;
    publishMembers(it->second);
}

// Looks for a seat on another node and gives done the node's address with a ticket, or nothing
// when no room fits or Redis does not answer as expected. The result comes later, through the
// link.
void RedisDirectory::claimRemote(const protocol::JoinRandom& request,
                                 std::function<void(std::optional<RemoteSeat>)> done) {
    std::uint64_t ticket = 0;
    // A ticket takes a claimed seat: drawn from the system's secure source like the session tokens.
    while (ticket == 0) ticket = secureRandom64();
    // One index supplies the candidates: the first expected property if there is one, else the
    // size, else all open rooms. The script checks the remaining conditions on each candidate.
    std::string index = kOpenAll;
    if (request.filtered && !request.expected.empty())
        index = openByProperty(request.expected.begin()->first, request.expected.begin()->second);
    else if (request.filtered && request.expectedMaxPlayers != 0)
        index = openBySize(request.expectedMaxPlayers);
    // The order is the one the script counts on: six fixed values, then the property pairs, then
    // the room names. With two properties the pairs fill ARGV 7 to 10 and the first name is ARGV
    // 11.
    std::vector<std::string> args{node_,
                                  std::to_string(ticket),
                                  std::to_string(config_.ticketMs),
                                  request.filtered ? "1" : "0",
                                  std::to_string(request.expectedMaxPlayers),
                                  std::to_string(request.filtered ? request.expected.size() : 0)};
    if (request.filtered) {
        for (const auto& [k, v] : request.expected) {
            args.push_back(k);
            args.push_back(std::to_string(v));
        }
    }
    // With 16 candidates and 5 rooms here, 21 names are read, so 16 remain even if all 5 of ours
    // come first. Read now, since the job must not touch rooms_.
    const std::size_t wanted = config_.candidates + rooms_.size();  // this node's rooms are skipped
    link_->job([this, index, ticket, args = std::move(args), wanted,
                done = std::move(done)](RedisLink::Session& s) mutable {
        std::optional<RemoteSeat> seat;
        // Highest score first, so the fullest rooms are looked at. ZREVRANGE includes its end,
        // hence the minus one.
        auto names = s.pipeline({{"ZREVRANGE", index, "0", std::to_string(wanted - 1)}}).front();
        if (names.type == RedisReply::Type::Array && !names.elements.empty()) {
            std::vector<std::string> keys{index, ticketKey(ticket)};
            // Keys and names grow in step: the script finds the name for the keys at 3 and 4
            // first, then the one for 5 and 6.
            for (const auto& n : names.elements) {
                keys.push_back(roomKey(n.str));
                keys.push_back(claimsKey(n.str));
                args.push_back(n.str);
            }
            // Redis runs a script as one step, so two nodes cannot both get the last seat. With 4
            // seats, 3 members and no claims, the first search sees 3 taken and adds its claim;
            // the second sees 4 and passes on. The claim lapses after ticketMs if nobody comes.
            auto r = s.evalsha(0, keys, args);
            // A string is the address of the room's node; when the script finds no room its reply
            // is empty and so is the seat.
            if (r.type == RedisReply::Type::String) seat = RemoteSeat{r.str, ticket};
        }
        link_->answer([seat, done = std::move(done)] { done(seat); });
    });
}

// Redeems a ticket at the node that has the room. done gets the room's name, or nothing if the
// ticket is unknown, has lapsed or names a room that is not here.
void RedisDirectory::takeTicket(std::uint64_t ticket, std::function<void(std::optional<std::string>)> done) {
    link_->job([this, ticket, done = std::move(done)](RedisLink::Session& s) mutable {
        std::optional<std::string> name;
        auto got = s.pipeline({{"GET", ticketKey(ticket)}, {"DEL", ticketKey(ticket)}});
        if (got[0].type == RedisReply::Type::String) {
            // The promise holds while its claim does: a lapsed one was counted free again.
            auto kept = s.pipeline({{"ZREM", claimsKey(got[0].str), std::to_string(ticket)}}).front();
            // ZREM returns 1 to one caller alone, so this decides who gets the seat even if two
            // requests read the ticket before either deleted it.
            if (kept.type == RedisReply::Type::Integer && kept.integer == 1) name = got[0].str;
        }
        link_->answer([this, name, done = std::move(done)] {
            if (!name) return done(std::nullopt);
            // Looked up again here, as the room may have been removed while the job ran.
            auto it = rooms_.find(*name);
            if (it == rooms_.end()) return done(std::nullopt);
            ++it->second.members;
            // The promise becomes a member. The count dates from the last renewal and may not
            // include this ticket yet, so it is not taken below 0.
            if (it->second.promised > 0) --it->second.promised;
            publishMembers(it->second);
            done(name);
        });
    });
}

// Refreshes everything this node has in Redis and reads back what the others changed: seats
// promised in our rooms and players on the other nodes. To be called well within leaseMs, or the
// entries lapse in between.
void RedisDirectory::renew(int playersOnThisNode) {
    // One renewal at a time: a Redis that hangs gets no pile of them.
    if (renewing_) return;
    renewing_ = true;
    const std::string lease = std::to_string(config_.leaseMs);
    // Claims are scored in Redis's time, so the local clock is shifted by the offset the last
    // renewal measured.
    const long long redisNow = steadyMs() + redisClockOffsetMs_.load();
    std::vector<RedisArgs> cmds;
    // The replies are read by position: TIME first, two node commands after it, three commands for
    // each room, and SMEMBERS last. A command added here moves the indexes used below.
    cmds.push_back({"TIME"});
    cmds.push_back({"SET", nodeKey(node_), std::to_string(playersOnThisNode), "PX", lease});
    cmds.push_back({"SADD", kNodes, node_});
    std::vector<std::string> names;
    for (const auto& [name, local] : rooms_) {
        // The whole entry again: a lapsed one (Redis restarted, a long pause) comes back complete.
        RedisArgs hset{"HSET",     roomKey(name),
                       "node",     node_,
                       "max",      std::to_string(local.room.maxPlayers),
                       "members",  std::to_string(local.members),
                       "joinable", local.room.joinable ? "1" : "0"};
        for (const auto& [k, v] : local.room.properties) {
            hset.push_back("p:" + k);
            hset.push_back(std::to_string(v));
        }
        cmds.push_back(std::move(hset));
        cmds.push_back({"PEXPIRE", roomKey(name), lease});
        // Counts the claims that have not lapsed; the others no longer hold a seat.
        cmds.push_back({"ZCOUNT", claimsKey(name), std::to_string(redisNow), "+inf"});
        names.push_back(name);
    }
    cmds.push_back({"SMEMBERS", kNodes});
    link_->job([this, cmds = std::move(cmds), names = std::move(names)](RedisLink::Session& s) {
        const long long sentAt = steadyMs();
        auto replies = s.pipeline(cmds);
        std::map<std::string, int> promised;
        std::map<std::string, int> players;
        bool counted = false;
        bool ok = replies.front().type == RedisReply::Type::Array && replies.front().elements.size() == 2;
        if (ok) {
            const auto& t = replies.front().elements;
            // TIME answers seconds and microseconds: 1000 and 250000 make 1000250 ms.
            long long redisMs = std::stoll(t[0].str) * 1000 + std::stoll(t[1].str) / 1000;
            // Redis is taken to have read its clock halfway through the exchange. Sent at 5000 and
            // back at 5010 gives 5005, so the offset is 1000250 - 5005 = 995245.
            redisClockOffsetMs_ = redisMs - (sentAt + steadyMs()) / 2;
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The third reply of a room's three: 5 for the first room, 8 for the second.
                const auto& c = replies[3 + 3 * i + 2];
                if (c.type == RedisReply::Type::Integer) promised[names[i]] = static_cast<int>(c.integer);
            }
            // The count of every node whose lease stands; the lapsed ones leave the set.
            const auto& nodes = replies.back();
            RedisArgs mget{"MGET"};
            std::vector<std::string> others;
            for (const auto& n : nodes.elements) {
                // Our own count is known here, so the sum covers the other nodes alone.
                if (n.str == node_) continue;
                others.push_back(n.str);
                mget.push_back(nodeKey(n.str));
            }
            int sum = 0;
            counted = true;
            if (!others.empty()) {
                auto counts = s.pipeline({mget}).front();
                // If the MGET fails, the counts of the last renewal are kept rather than replaced
                // by zero.
                counted = counts.type == RedisReply::Type::Array;
                std::vector<RedisArgs> lapsed;
                // MGET answers in the order of its keys, so element i belongs to others[i]. A nil
                // is a node whose lease ran out, and it is taken out of the set.
                for (std::size_t i = 0; i < counts.elements.size() && i < others.size(); ++i) {
                    if (counts.elements[i].type == RedisReply::Type::String) {
                        const int n = std::atoi(counts.elements[i].str.c_str());
                        sum += n;
                        players[others[i]] = n;
                    } else if (counts.elements[i].type == RedisReply::Type::Nil)
                        lapsed.push_back({"SREM", kNodes, others[i]});
                }
                s.pipeline(lapsed);
            }
            if (counted) others_ = sum;
        }
        link_->answer(
            [this, ok, counted, promised = std::move(promised), players = std::move(players)]() mutable {
                // Cleared before the check for failure; otherwise one failed renewal would block
                // all later ones.
                renewing_ = false;
                // After a failure the earlier promises and node counts stay in use.
                if (!ok) return;
                if (counted) nodePlayers_ = std::move(players);
                for (auto& [name, local] : rooms_) {
                    auto p = promised.find(name);
                    // The rooms may have changed while the job ran: one opened since has no count
                    // and gets 0, and one removed since is not visited.
                    local.promised = p == promised.end() ? 0 : p->second;
                    // New promises may open or close a room, so its index entries are written
                    // again, which also restores them if Redis has lost them.
                    publishMembers(local);
                }
            });
    });
}

// Returns the node with the fewest players, if it is lighter than this one by the margin. Nothing
// comes back while no other node is known.
std::optional<std::string> RedisDirectory::lighterNode(int playersOnThisNode) const {
    // A margin keeps two nodes whose counts are a renewal old from sending players to each other.
    const int margin = std::max(2, playersOnThisNode / 20);
    const std::pair<const std::string, int>* best = nullptr;
    for (const auto& entry : nodePlayers_)
        if (!best || entry.second < best->second) best = &entry;
    if (!best || best->second + margin > playersOnThisNode) return std::nullopt;
    return best->first;
}

}  // namespace server::rooms
