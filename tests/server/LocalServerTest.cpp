// The game's default: no server named, so the room service starts in-process on loopback at the first
// connect, and a lone player gets a room of its own.
#include <gtest/gtest.h>

#include "../platform/TempDir.h"
#include "RoomFixture.h"
#include "platform/RoomService.h"
#include "platform/Services.h"
#include "platform/SystemServices.h"

namespace {

// Follows a lone player from first connect to a room of its own: connecting calls the
// localRoomServer callback, which starts a host and returns its address; the random join finds no
// room and fails; creating one then succeeds.
TEST(LocalServer, AFreshInstallPlaysOnlineAloneOnALoopbackServer) {
    TempDir dir;
    // Declared before the services, so it is destroyed after them and the server outlives its
    // client.
    std::unique_ptr<server::rooms::RoomHost> local;
    platform::Services services(platform::Services::OnDisk{
        .dataDir = dir.path(), .localRoomServer = [&local] {
            local = std::make_unique<server::rooms::RoomHost>(server::rooms::RoomHostConfig{});
            local->start();
            // The port is read only after start(), from the running host.
            return "127.0.0.1:" + std::to_string(local->port());
        }});
    platform::RoomService& rooms = *services.rooms();
    roomtest::Recorder rec;
    rooms.addListener(&rec);
    rooms.setNickname("Sputnik7");
    rooms.connectUsingSettings();
    // One deadline shared by all the waits, so the whole exchange has five seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto pump = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < until) {
            rooms.deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(pump([&] { return rec.connectedToMaster == 1; }));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(rooms.countOfPlayers(), 1);
    rooms.joinRandomRoom({{"slojn", 0}}, 5);
    ASSERT_TRUE(pump([&] { return rec.joinFailed == 1; }));
    platform::RoomOptions options;
    options.customProperties = {{"slojn", 0}};
    rooms.createRoom(options);
    ASSERT_TRUE(pump([&] { return rec.joined == 1; }));
    EXPECT_TRUE(rooms.isMasterClient());
    // The recorder is destroyed before the services, so it has to be unregistered while it still
    // exists.
    rooms.disconnect();
    rooms.removeListener(&rec);
}

}  // namespace
