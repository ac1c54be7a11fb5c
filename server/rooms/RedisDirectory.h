// The room directory of several nodes in one Redis. Each node keeps a lease on its player count and its
// rooms; a node that stops renewing drops out when the lease runs out, with its rooms. Seats are claimed
// by Lua scripts, so the check for a free seat and the taking of it are one step for every node at once.
// Redis unreachable: the node goes on alone with its own rooms and says so in its log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "server/rooms/RoomDirectory.h"

struct redisContext;
struct redisReply;

namespace server::rooms {

struct RedisDirectoryConfig {
    int leaseMs = 3000;    // a node that has not renewed for this long is gone
    int ticketMs = 10000;  // how long a seat claimed for a redirected player waits for it
    int commandTimeoutMs = 500;
    std::function<void(const std::string&)> log;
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
    std::optional<RemoteSeat> claimRemote(const protocol::JoinRandom& request) override;
    std::optional<std::string> takeTicket(std::uint64_t ticket) override;
    void renew(int playersOnThisNode) override;
    int playersOnline(int playersOnThisNode) const override { return others_ + playersOnThisNode; }

private:
    struct Local {
        DirectoryRoom room;
        int members = 0;
    };
    ::redisReply* command(const std::vector<std::string>& args);
    bool connect();
    void publish(const Local& local);

    std::string host_;
    int port_ = 6379;
    int db_ = 0;
    std::string node_;
    RedisDirectoryConfig config_;
    redisContext* redis_ = nullptr;
    std::map<std::string, Local> rooms_;
    std::random_device tickets_;
    int others_ = 0;  // the other nodes' players at the last renewal
    bool warned_ = false;
};

}  // namespace server::rooms
