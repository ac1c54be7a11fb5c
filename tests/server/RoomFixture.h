// A room server on loopback and game clients of it, with a listener per client that writes down what the
// service told it. The server's clock can be moved on, so held seats run out without waiting.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/EnetRoomService.h"
#include "server/rooms/RoomHost.h"

namespace roomtest {

// Connects game clients to one running RoomHost and lets a test wait on what they were told. The
// fixture starts the host, add() makes a Client whose Recorder listens to its service, and pump()
// delivers until the test's condition, usually on a Recorder's counter or list, holds.
// connected(), creator() and joiner() bring a client to a given state first. A Recorder just
// counts and appends, and nothing resets it, so conditions compare totals since the client was
// made.
struct Recorder : platform::RoomListener {
    int connectedToMaster = 0, disconnected = 0, joined = 0, left = 0, joinFailed = 0, createFailed = 0;
    std::vector<platform::NetPlayer> entered, leftPlayers, masters;
    struct Ev {
        std::uint8_t code;
        platform::NetValues payload;
        std::int32_t sender;
    };
    std::vector<Ev> events;
    std::vector<std::string> scenes;
    std::vector<platform::NetObject> spawned;
    std::vector<std::uint32_t> removed;
    std::vector<std::pair<std::uint32_t, platform::NetValues>> streams;
    std::vector<std::pair<std::uint32_t, bool>> ownership;

    void onConnectedToMaster() override { ++connectedToMaster; }
    void onDisconnected() override { ++disconnected; }
    void onJoinedRoom() override { ++joined; }
    void onLeftRoom() override { ++left; }
    void onJoinRandomFailed(int, const std::string&) override { ++joinFailed; }
    void onCreateRoomFailed(int, const std::string&) override { ++createFailed; }
    void onPlayerEnteredRoom(const platform::NetPlayer& p) override { entered.push_back(p); }
    void onPlayerLeftRoom(const platform::NetPlayer& p) override { leftPlayers.push_back(p); }
    void onMasterClientSwitched(const platform::NetPlayer& p) override { masters.push_back(p); }
    void onEvent(std::uint8_t code, const platform::NetValues& payload, std::int32_t sender) override {
        events.push_back({code, payload, sender});
    }
    void onLoadScene(const std::string& s) override { scenes.push_back(s); }
    void onObjectSpawned(const platform::NetObject& o) override { spawned.push_back(o); }
    void onObjectRemoved(std::uint32_t id) override { removed.push_back(id); }
    void onStream(std::uint32_t id, const platform::NetValues& v) override { streams.emplace_back(id, v); }
    void onOwnershipChanged(std::uint32_t id, bool mine) override { ownership.emplace_back(id, mine); }
};

// The service is given the address of rec, so a Client must stay where it was built. The fixture
// holds each one by unique_ptr, and a growing vector does not move it.
struct Client {
    explicit Client(platform::EnetRoomServiceConfig c) : service(std::move(c)) { service.addListener(&rec); }
    platform::EnetRoomService service;
    Recorder rec;
};

class RoomFixture : public ::testing::Test {
protected:
    explicit RoomFixture(std::uint32_t timeoutMs = 5000) {
        server::rooms::RoomHostConfig config;
        config.timeoutMs = timeoutMs;
        auto start = std::chrono::steady_clock::now();
        // Seconds since the fixture was built plus the shift: after 3 s and an advance of 25 it
        // reads 28.
        config.core.clock = [this, start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() +
                   shift_.load();
        };
        host_ = std::make_unique<server::rooms::RoomHost>(config);
        host_->start();
    }
    ~RoomFixture() override {
        // Clients go while their server still exists. The host is reset here because its clock
        // reads shift_, which is declared last and would otherwise be destroyed before the host.
        clients_.clear();
        host_.reset();
    }

    // The server's clock jumps ahead, as if that much time had passed.
    void advanceServerClock(double seconds) { shift_ = shift_.load() + seconds; }
    double serverClock() {
        double t = 0;
        // t is filled by reference, so this counts on withCore having run the lambda when it
        // returns.
        host_->withCore([&t](server::rooms::RoomCore& c) { t = c.now(); });
        return t;
    }

    // Starts connecting and returns at once; the caller pumps until the outcome shows. Port 0
    // means the fixture's own host. The reference holds until clients_ is cleared.
    Client& add(const std::string& nickname, std::uint16_t port = 0, std::uint32_t timeoutMs = 5000) {
        platform::EnetRoomServiceConfig c;
        c.port = port ? port : host_->port();
        c.timeoutMs = timeoutMs;
        clients_.push_back(std::make_unique<Client>(c));
        Client& client = *clients_.back();
        client.service.setNickname(nickname);
        client.service.setAutomaticallySyncScene(true);
        client.service.setGameVersion("1");
        client.service.connectUsingSettings();
        return client;
    }

    // Delivers on every client until `done` holds; false when `seconds` pass first. The bound only
    // ends a run that went wrong: a loaded machine under a sanitizer can take seconds for a renewal.
    bool pump(const std::function<bool()>& done, double seconds = 30.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (auto& c : clients_) c->service.deliver();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Delivers for a while whatever happens (to see that something does not).
    void pumpFor(double seconds) {
        pump([] { return false; }, seconds);
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // returns a reference. After a timeout the test goes on with a client that is not connected.
    Client& connected(const std::string& nickname) {
        Client& c = add(nickname);
        EXPECT_TRUE(pump([&c] { return c.rec.connectedToMaster > 0; })) << nickname << " did not connect";
        return c;
    }
    // A connected client that created a room with "slojn".
    Client& creator(const std::string& nickname, int slojn) {
        Client& c = connected(nickname);
        platform::RoomOptions o;
        o.customProperties = {{"slojn", slojn}};
        c.service.createRoom(o);
        EXPECT_TRUE(pump([&c] { return c.rec.joined > 0; }));
        return c;
    }
    // Joins without a filter, so the room it lands in is certain only while there is just one.
    Client& joiner(const std::string& nickname) {
        Client& c = connected(nickname);
        c.service.joinRandomRoom();
        EXPECT_TRUE(pump([&c] { return c.rec.joined > 0; }));
        return c;
    }

    std::unique_ptr<server::rooms::RoomHost> host_;
    std::vector<std::unique_ptr<Client>> clients_;
    // Set by the test's thread and read by the host's clock, hence atomic.
    std::atomic<double> shift_{0};
};

}  // namespace roomtest
