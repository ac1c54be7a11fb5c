/*
 * Shares the rooms, free seats and player counts of several nodes through Redis. rooms_ holds this
 * node's own view, which publish writes out as a hash with an expiry, and renew must be called
 * more often than leaseMs to keep that hash and the node's key alive. A seat is counted twice, in
 * rooms_ and in Redis, so that a lapsed entry can be written again from memory. claimRemote
 * reserves a seat under a ticket on one node, and takeTicket turns it into a member on the node
 * that owns the room. When Redis fails, command drops the connection and later calls do nothing
 * there until renew reconnects.
 */
#include "server/rooms/RedisDirectory.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <stdexcept>

namespace server::rooms {

namespace {

// The two sets index nodes and rooms and have no expiry of their own. A name can therefore outlive
// the key it points to, and whoever meets such a name removes it: renew for nodes, the remote
// claim script for rooms.
const std::string kNodes = "zorvex:nodes";
const std::string kRooms = "zorvex:rooms";
std::string nodeKey(const std::string& n) {
    return "zorvex:node:" + n;
}
// The Lua scripts spell out these prefixes themselves, so a change here has to be made there too.
std::string roomKey(const std::string& r) {
    return "zorvex:room:" + r;
}
// A sorted set of tickets, each scored with the millisecond at which its claim ends. Entries
// scored at or below the current time are removed before the set is counted.
std::string claimsKey(const std::string& r) {
    return "zorvex:claims:" + r;
}

// Wall clock time rather than a steady clock, because the claim deadlines are compared between
// nodes. The nodes' clocks therefore have to agree closely in relation to ticketMs.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A seat in a room of this node: members and the seats promised to players on their way count alike.
const char* kClaimLocal = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', ARGV[1])
local members = tonumber(redis.call('HGET', KEYS[1], 'members') or '0')
local max = tonumber(redis.call('HGET', KEYS[1], 'max') or '0')
if members + redis.call('ZCARD', KEYS[2]) >= max then return 0 end
redis.call('HINCRBY', KEYS[1], 'members', 1)
return 1
)";

// The fullest matching room of another live node with a free seat; the seat is promised to a ticket.
// ARGV: now, filtered, expected max, this node, ticket, ticket ms, property count, then key/value pairs.
const char* kClaimRemote = R"(
local now = tonumber(ARGV[1])
local filtered = ARGV[2] == '1'
local emax = tonumber(ARGV[3])
local best, bestTaken = nil, -1
for _, name in ipairs(redis.call('SMEMBERS', 'zorvex:rooms')) do
  local key = 'zorvex:room:' .. name
  if redis.call('EXISTS', key) == 0 then
    redis.call('SREM', 'zorvex:rooms', name)
  else
    local node = redis.call('HGET', key, 'node')
    if node ~= ARGV[4] and redis.call('EXISTS', 'zorvex:node:' .. node) == 1
       and redis.call('HGET', key, 'joinable') == '1' then
      local ckey = 'zorvex:claims:' .. name
      redis.call('ZREMRANGEBYSCORE', ckey, '-inf', now)
      local max = tonumber(redis.call('HGET', key, 'max'))
      local taken = tonumber(redis.call('HGET', key, 'members')) + redis.call('ZCARD', ckey)
      local ok = taken < max
      if ok and filtered then
        if emax ~= 0 and emax ~= max then ok = false end
        for i = 0, tonumber(ARGV[7]) - 1 do
          if redis.call('HGET', key, 'p:' .. ARGV[8 + 2 * i]) ~= ARGV[9 + 2 * i] then ok = false end
        end
      end
      if ok and taken > bestTaken then best, bestTaken = name, taken end
    end
  end
end
if not best then return false end
redis.call('ZADD', 'zorvex:claims:' .. best, now + tonumber(ARGV[6]), ARGV[5])
redis.call('SET', 'zorvex:ticket:' .. ARGV[5], best, 'PX', ARGV[6])
return redis.call('HGET', 'zorvex:room:' .. best, 'node') .. ' ' .. best
)";

// A promised seat taken by its player: it turns from a claim into a member.
const char* kTakeTicket = R"(
local name = redis.call('GET', KEYS[1])
if not name then return false end
redis.call('DEL', KEYS[1])
if redis.call('ZREM', 'zorvex:claims:' .. name, ARGV[1]) == 0 then return false end
redis.call('HINCRBY', 'zorvex:room:' .. name, 'members', 1)
return name
)";

// The EXISTS check matters because HINCRBY would create a missing hash holding nothing but
// members. renew would then find a key to extend and would not publish the full entry again.
const char* kSeatFreed = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
local m = redis.call('HINCRBY', KEYS[1], 'members', -1)
if m < 0 then redis.call('HSET', KEYS[1], 'members', 0) end
return 1
)";

}  // namespace

RedisDirectory::RedisDirectory(const std::string& url, std::string nodeAddress, RedisDirectoryConfig config)
    : node_(std::move(nodeAddress)), config_(std::move(config)) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) throw std::runtime_error("not a redis:// URL: " + url);
    std::string rest = url.substr(scheme.size());
    auto slash = rest.find('/');
    if (slash != std::string::npos) {
        std::string db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        if (!db.empty()) {
            try {
                db_ = std::stoi(db);
            } catch (...) {
                throw std::runtime_error("not a database number in " + url);
            }
        }
    }
    auto colon = rest.rfind(':');
    host_ = rest.substr(0, colon);
    if (colon != std::string::npos) {
        try {
            port_ = std::stoi(rest.substr(colon + 1));
        } catch (...) {
            throw std::runtime_error("not a port in " + url);
        }
    }
    if (host_.empty() || port_ < 1 || port_ > 65535) throw std::runtime_error("no host or port in " + url);
    if (!connect()) throw std::runtime_error("no Redis answers at " + url);
    // The node announces itself with no players right away and learns the other nodes' count,
    // instead of waiting for the first periodic renewal.
    renew(0);
}

RedisDirectory::~RedisDirectory() {
    if (redis_) {
        // Leave at once rather than when the lease runs out.
        for (const auto& [name, local] : rooms_) {
            freeReplyObject(command({"DEL", roomKey(name), claimsKey(name)}));
            freeReplyObject(command({"SREM", kRooms, name}));
        }
        freeReplyObject(command({"DEL", nodeKey(node_)}));
        freeReplyObject(command({"SREM", kNodes, node_}));
        redisFree(redis_);
    }
}

bool RedisDirectory::connect() {
    if (redis_) redisFree(redis_);
    // timeval wants whole seconds and the remaining microseconds: 1500 ms becomes 1 s and 500000
    // us.
    timeval tv{config_.commandTimeoutMs / 1000, (config_.commandTimeoutMs % 1000) * 1000};
    redis_ = redisConnectWithTimeout(host_.c_str(), port_, tv);
    // hiredis reports a failed connect through a context with err set, which still has to be
    // freed, or through null when it could not allocate one.
    if (!redis_ || redis_->err) {
        if (redis_) redisFree(redis_);
        redis_ = nullptr;
        return false;
    }
    redisSetTimeout(redis_, tv);
    // The selected database belongs to the connection, so each new connection has to choose it
    // again.
    if (db_ != 0) freeReplyObject(command({"SELECT", std::to_string(db_)}));
    return true;
}

// Returns a reply the caller must free, or null when there is no connection or it just broke.
// Callers may pass that null straight to freeReplyObject, which ignores it. The lengths go along
// with the pointers, so names containing spaces or zero bytes arrive whole.
redisReply* RedisDirectory::command(const std::vector<std::string>& args) {
    if (!redis_) return nullptr;
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(redis_, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (!reply) {
        // The connection broke: the next renewal tries again; until then this node serves alone.
        if (!warned_ && config_.log) config_.log("Redis is unreachable; serving this node's rooms alone");
        warned_ = true;
        // A hiredis context cannot be used again after an error, so it is dropped and connect
        // makes a new one.
        redisFree(redis_);
        redis_ = nullptr;
    }
    return reply;
}

// The hash must exist before PEXPIRE can act on it. The name joins the set last, since the remote
// claim script removes names that have no hash.
void RedisDirectory::publish(const Local& local) {
    const std::string key = roomKey(local.room.name);
    std::vector<std::string> args{"HSET",     key,
                                  "node",     node_,
                                  "max",      std::to_string(local.room.maxPlayers),
                                  "members",  std::to_string(local.members),
                                  "joinable", local.room.joinable ? "1" : "0"};
    for (const auto& [k, v] : local.room.properties) {
        args.push_back("p:" + k);
        args.push_back(std::to_string(v));
    }
    freeReplyObject(command(args));
    freeReplyObject(command({"PEXPIRE", key, std::to_string(config_.leaseMs)}));
    freeReplyObject(command({"SADD", kRooms, local.room.name}));
}

void RedisDirectory::roomOpened(const DirectoryRoom& room) {
    Local& local = rooms_[room.name];
    local.room = room;
    // The creator's seat is counted here already, so the creator enters without a claimLocal.
    local.members = 1;
    publish(local);
}

void RedisDirectory::roomRemoved(const std::string& name) {
    rooms_.erase(name);
    freeReplyObject(command({"DEL", roomKey(name), claimsKey(name)}));
    freeReplyObject(command({"SREM", kRooms, name}));
}

bool RedisDirectory::claimLocal(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return false;
    // The script answers 1 for a seat taken, 0 for a full room and -1 for a missing entry. With
    // max 5, 3 members and 2 live claims, 3 + 2 reaches 5 and the answer is 0.
    redisReply* r =
        command({"EVAL", kClaimLocal, "2", roomKey(name), claimsKey(name), std::to_string(nowMs())});
    // No answer, or the room's entry lapsed: this node decides alone and publishes again.
    bool ok = !r || r->type != REDIS_REPLY_INTEGER || r->integer != 0;
    bool lapsed = r && r->type == REDIS_REPLY_INTEGER && r->integer == -1;
    freeReplyObject(r);
    if (ok) ++it->second.members;
    // Comes after the local count went up, so the entry written again includes the new seat.
    if (lapsed) publish(it->second);
    return ok;
}

void RedisDirectory::seatFreed(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    // The local count follows even when Redis is away, because publish later writes it as the
    // room's member count.
    if (it->second.members > 0) --it->second.members;
    freeReplyObject(command({"EVAL", kSeatFreed, "1", roomKey(name)}));
}

// Reserves a seat on another node and returns that node's address with the ticket, or nothing when
// no room fits or Redis does not answer. Ticket 0 is drawn again because a join request uses 0 for
// having none.
std::optional<RemoteSeat> RedisDirectory::claimRemote(const protocol::JoinRandom& request) {
    std::uint64_t ticket = 0;
    // A ticket takes a claimed seat: drawn from the system's secure source like the session tokens.
    while (ticket == 0) ticket = (static_cast<std::uint64_t>(tickets_()) << 32) ^ tickets_();
    std::vector<std::string> args{"EVAL",
                                  kClaimRemote,
                                  "0",
                                  std::to_string(nowMs()),
                                  request.filtered ? "1" : "0",
                                  std::to_string(request.expectedMaxPlayers),
                                  node_,
                                  std::to_string(ticket),
                                  std::to_string(config_.ticketMs),
                                  std::to_string(request.filtered ? request.expected.size() : 0)};
    if (request.filtered) {
        for (const auto& [k, v] : request.expected) {
            args.push_back(k);
            args.push_back(std::to_string(v));
        }
    }
    redisReply* r = command(args);
    std::optional<RemoteSeat> seat;
    if (r && r->type == REDIS_REPLY_STRING) {
        // The script returns the node and the room name with a space between; only the part before
        // the first space is needed, as the ticket finds the room later.
        std::string s(r->str, r->len);
        seat = RemoteSeat{s.substr(0, s.find(' ')), ticket};
    }
    freeReplyObject(r);
    return seat;
}

std::optional<std::string> RedisDirectory::takeTicket(std::uint64_t ticket) {
    const std::string t = std::to_string(ticket);
    // The script deletes the ticket as it reads it, so it works once. If its claim has been
    // cleared from the room's set in the meantime, no seat is given.
    redisReply* r = command({"EVAL", kTakeTicket, "1", "zorvex:ticket:" + t, t});
    std::optional<std::string> name;
    if (r && r->type == REDIS_REPLY_STRING) name = std::string(r->str, r->len);
    freeReplyObject(r);
    if (name) {
        auto it = rooms_.find(*name);
        if (it == rooms_.end()) return std::nullopt;
        ++it->second.members;
    }
    return name;
}

void RedisDirectory::renew(int playersOnThisNode) {
    if (!redis_ && !connect()) return;
    if (warned_ && config_.log) config_.log("Redis answers again");
    warned_ = false;
    const std::string lease = std::to_string(config_.leaseMs);
    freeReplyObject(command({"SET", nodeKey(node_), std::to_string(playersOnThisNode), "PX", lease}));
    freeReplyObject(command({"SADD", kNodes, node_}));
    for (const auto& [name, local] : rooms_) {
        // PEXPIRE answers 0 when the key is gone, which means the lease ran out between two
        // renewals and the room has to be written anew.
        redisReply* r = command({"PEXPIRE", roomKey(name), lease});
        bool lapsed = r && r->type == REDIS_REPLY_INTEGER && r->integer == 0;
        freeReplyObject(r);
        if (lapsed) publish(local);
        freeReplyObject(
            command({"PEXPIRE", claimsKey(name), std::to_string(config_.ticketMs + config_.leaseMs)}));
    }
    // The count of every node whose lease stands; the lapsed ones leave the set.
    redisReply* nodes = command({"SMEMBERS", kNodes});
    int others = 0;
    if (nodes && nodes->type == REDIS_REPLY_ARRAY) {
        for (std::size_t i = 0; i < nodes->elements; ++i) {
            std::string n(nodes->element[i]->str, nodes->element[i]->len);
            if (n == node_) continue;
            redisReply* c = command({"GET", nodeKey(n)});
            // This node is skipped above because playersOnline adds its current count itself. Only
            // a nil answer removes a node from the set; a failed command proves nothing about it.
            if (c && c->type == REDIS_REPLY_STRING) {
                others += std::atoi(c->str);
            } else if (c && c->type == REDIS_REPLY_NIL) {
                freeReplyObject(command({"SREM", kNodes, n}));
            }
            freeReplyObject(c);
        }
    }
    freeReplyObject(nodes);
    others_ = others;
}

}  // namespace server::rooms
