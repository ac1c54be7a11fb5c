// The room directory of several nodes in one Redis. Each node keeps a lease on its player count and its
// rooms; a node that stops renewing drops out when the lease runs out, with its rooms. Open rooms are
// indexed in sorted sets (all of them, by size, by each property value), scored by seats taken, so a
// search reads the fullest few of one set; a seat in another node's room is claimed by a stored script
// that checks and takes it in one step. Every key carries the {zorvex} hash tag and every script names
// its keys, so the directory runs on a Redis Cluster too (all in one slot). The relay never waits for
// Redis: a RedisLink talks to it on its own thread. Redis unreachable: the node goes on alone with its
// own rooms and says so in its log.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/rooms/RoomDirectory.h"

namespace server::rooms {

class RedisLink;

struct RedisDirectoryConfig {
    int leaseMs = 3000;    // a node that has not renewed for this long is gone
    int ticketMs = 10000;  // how long a seat claimed for a redirected player waits for it
    int commandTimeoutMs = 500;
    std::size_t candidates = 16;                  // rooms of the index a search looks at, fullest first
    std::function<void(const std::string&)> log;  // on the directory's own thread
};

class RedisDirectory final : public RoomDirectory {
public:
    // `url` is redis://HOST[:PORT][/DB]; `nodeAddress` is where clients reach this node. Throws
    // std::runtime_error naming the URL when it is malformed or nothing answers there.
    RedisDirectory(const std::string& url, std::string nodeAddress, RedisDirectoryConfig config = {});
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    void roomOpened(const DirectoryRoom& room) override;
    void roomRemoved(const std::string& name) override;
    bool claimLocal(const std::string& name) override;
    void seatFreed(const std::string& name) override;
    void claimRemote(const protocol::JoinRandom& request,
                     std::function<void(std::optional<RemoteSeat>)> done) override;
    void takeTicket(std::uint64_t ticket, std::function<void(std::optional<std::string>)> done) override;
    void renew(int playersOnThisNode) override;
    int playersOnline(int playersOnThisNode) const override { return others_.load() + playersOnThisNode; }
    void poll() override;
    std::optional<std::string> lighterNode(int playersOnThisNode) const override;

private:
    struct Local {
        DirectoryRoom room;
        int members = 0;
        int promised = 0;  // seats other nodes claimed in it, as of the last renewal
    };
    std::vector<std::string> indexKeys(const Local& local) const;
    void publishMembers(const Local& local);

    std::string node_;
    RedisDirectoryConfig config_;
    std::unique_ptr<RedisLink> link_;
    // The caller's thread only.
    std::map<std::string, Local> rooms_;
    bool renewing_ = false;
    // Redis's clock less this machine's steady one, from the last renewal, in ms.
    std::atomic<long long> redisClockOffsetMs_{0};
    std::atomic<int> others_{0};              // the other nodes' players at the last renewal
    std::map<std::string, int> nodePlayers_;  // each other live node's, as of then; the caller's thread
};

}  // namespace server::rooms
