// A room service for tests: it records what the game asks, answers matchmaking as the test scripts it
// (each random join fails, succeeds or stays unanswered, in turn), holds the room's objects and the
// others' poses as the test sets them, and runs its callbacks only on deliver(), as the real one does.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/RoomService.h"

namespace game::test {

// Request methods write a line to calls, change the fake's own fields at once and queue the answer
// in pending_, so code under test can already see the new room state before a listener hears of
// it. Connecting is the exception: its flag changes only when the answer is delivered. Both joins
// go through answerJoin(), a granted join or creation through enter(), and this client's objects
// through spawn(). deliver() drains the queue, including answers to requests made by listeners
// meanwhile, so a failed join, a second join and a creation can all play out in one call. Tests
// compare the text in calls literally, so its wording must stay stable.
class FakeRoomService final : public platform::RoomService {
public:
    // Silent records the join and uses up its turn but queues nothing, which leaves the caller
    // searching.
    enum class Answer { Succeed, Fail, Silent };

    // --- scripted
    bool connectSucceeds = true;
    // Returned as it stands by countOfPlayers(); joining or leaving a room does not change it.
    int players = 0;
    // Answers to the random joins in order; past the end they succeed.
    std::deque<Answer> joinAnswers;
    // The attempt is still recorded in calls and lastCreate; only entering the room is skipped.
    bool createFails = false;
    // Joining or creating makes this client master when the room was empty.
    bool masterOnCreate = true;
    // Becomes the owner of objects made by instantiate(). Keep it nonzero, because spawn() treats
    // owner 0 as the room itself and leaves the owner's nickname empty.
    std::int32_t actor = 1;

    // --- recorded
    std::vector<std::string> calls;
    std::string nick;
    std::string version;
    bool syncScene = false;
    // Only the filtered join writes this and lastExpectedMax, so after a fallback to any room they
    // still hold the earlier filter.
    platform::RoomProperties lastExpected;
    int lastExpectedMax = -1;
    // Also supplies the properties that currentRoom() reports, even for a room that was joined and
    // not created.
    platform::RoomOptions lastCreate;
    // Kept apart from remote: a pose this client writes never comes back through pose().
    std::map<std::uint32_t, platform::NetPose> written;    // setPose by this client
    std::map<std::uint32_t, platform::NetPose> remote;     // pose(id) answers
    std::map<std::uint32_t, platform::NetValues> streams;  // writeStream by this client, the latest

    // --- state
    bool connected = false;
    // Tests may set this directly to begin inside a room; no callback is queued then.
    bool room = false;
    bool master = false;
    std::vector<platform::NetObject> roomObjects;
    // Starts at 100, so tests can give other clients' objects small ids such as 1 or 3 without a
    // clash.
    std::uint32_t nextId = 100;
    // Not owned. deliver() calls through these pointers, so a listener has to remove itself before
    // it is destroyed.
    std::vector<platform::RoomListener*> listeners;

    // Queues a callback for the next deliver().
    void post(std::function<void(platform::RoomListener&)> fn) { pending_.push_back(std::move(fn)); }
    // An object of another client arriving here.
    void arrive(const platform::NetObject& o) {
        // The object is listed at once but announced only on deliver(), so objects() may show it
        // before onObjectSpawned runs.
        roomObjects.push_back(o);
        post([o](platform::RoomListener& l) { l.onObjectSpawned(o); });
    }
    // The removal is announced even when no object has this id.
    void removeObject(std::uint32_t id) {
        std::erase_if(roomObjects, [id](const platform::NetObject& o) { return o.id == id; });
        post([id](platform::RoomListener& l) { l.onObjectRemoved(id); });
    }
    // Matches the start of each entry, so "createRoom" also counts "createRoom refused".
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    // --- connection
    void setNickname(const std::string& n) override {
        nick = n;
        calls.push_back("setNickname " + n);
    }
    const std::string& nickname() const override { return nick; }
    void setGameVersion(const std::string& v) override {
        version = v;
        calls.push_back("setGameVersion " + v);
    }
    void setAutomaticallySyncScene(bool on) override {
        syncScene = on;
        calls.push_back(std::string("setAutomaticallySyncScene ") + (on ? "on" : "off"));
    }
    void connectUsingSettings() override {
        calls.push_back("connectUsingSettings");
        // connectSucceeds is read on delivery, not on request. With no listener registered the
        // callback body never runs and connected stays false.
        post([this](platform::RoomListener& l) {
            if (connectSucceeds) {
                connected = true;
                l.onConnectedToMaster();
            } else {
                l.onDisconnected();
            }
        });
    }
    bool isConnected() const override { return connected; }
    void disconnect() override {
        calls.push_back("disconnect");
        // Takes effect at once, unlike connecting; only the notice waits for deliver().
        connected = false;
        post([](platform::RoomListener& l) { l.onDisconnected(); });
    }
    int countOfPlayers() const override { return players; }

    // --- matchmaking
    void joinRandomRoom(const platform::RoomProperties& expected, int expectedMaxPlayers) override {
        lastExpected = expected;
        lastExpectedMax = expectedMaxPlayers;
        // Builds one comparable line: slojn=1 with a limit of 5 gives "joinRandomRoom slojn=1
        // max=5".
        std::string c = "joinRandomRoom";
        for (const auto& [k, v] : expected) c += " " + k + "=" + std::to_string(v);
        calls.push_back(c + " max=" + std::to_string(expectedMaxPlayers));
        answerJoin();
    }
    void joinRandomRoom() override {
        calls.push_back("joinRandomRoom");
        answerJoin();
    }
    void createRoom(const platform::RoomOptions& options) override {
        // Checked before lastCreate is written, so a late request from a client already in a room
        // leaves the recorded options alone.
        if (room) {
            calls.push_back("createRoom refused");
            post([](platform::RoomListener& l) { l.onCreateRoomFailed(32765, "already in a room"); });
            return;
        }
        lastCreate = options;
        std::string c = "createRoom";
        for (const auto& [k, v] : options.customProperties) c += " " + k + "=" + std::to_string(v);
        calls.push_back(c + " max=" + std::to_string(options.maxPlayers));
        if (createFails) {
            post([](platform::RoomListener& l) { l.onCreateRoomFailed(32766, "no room"); });
            return;
        }
        enter(masterOnCreate);
    }
    void leaveRoom() override {
        calls.push_back("leaveRoom");
        // Cleared before the notice, so a listener in onLeftRoom() already sees itself outside.
        // roomObjects and lastCreate are kept.
        room = false;
        master = false;
        post([](platform::RoomListener& l) { l.onLeftRoom(); });
    }
    bool inRoom() const override { return room; }
    std::optional<platform::RoomInfo> currentRoom() const override {
        if (!room) return std::nullopt;
        // Dereferences localPlayer(), which is empty while disconnected, so a test that sets room
        // must set connected as well.
        return platform::RoomInfo{"room1", 5, lastCreate.customProperties, {*localPlayer()}};
    }
    std::optional<platform::NetPlayer> localPlayer() const override {
        if (!connected) return std::nullopt;
        return platform::NetPlayer{actor, nick, master, true};
    }
    bool isMasterClient() const override { return room && master; }
    void loadLevel(const std::string& scene) override {
        calls.push_back("loadLevel " + scene);
        // Only announces the scene; the listener does the loading.
        post([scene](platform::RoomListener& l) { l.onLoadScene(scene); });
    }

    // --- networked objects
    std::uint32_t instantiate(const std::string& key, const platform::NetPose& pose, std::uint8_t group,
                              const platform::NetValues& data) override {
        calls.push_back("instantiate " + key);
        return spawn(key, pose, group, data, actor);
    }
    std::uint32_t instantiateRoomObject(const std::string& key, const platform::NetPose& pose,
                                        std::uint8_t group, const platform::NetValues& data) override {
        calls.push_back("instantiateRoomObject " + key);
        // The refused request is already in calls. 0 stands for no object, the same value spawn()
        // returns outside a room.
        if (!isMasterClient()) return 0;
        return spawn(key, pose, group, data, 0);
    }
    // Only records the request. The object stays in roomObjects until the test calls
    // removeObject().
    void destroy(std::uint32_t id) override { calls.push_back("destroy " + std::to_string(id)); }
    std::vector<platform::NetObject> objects() const override { return roomObjects; }
    void writeStream(std::uint32_t id, const platform::NetValues& values) override { streams[id] = values; }
    void setPose(std::uint32_t id, const platform::NetPose& pose) override { written[id] = pose; }
    std::optional<platform::NetPose> pose(std::uint32_t id) const override {
        auto it = remote.find(id);
        if (it == remote.end()) return std::nullopt;
        return it->second;
    }

    // --- events and clock
    void raiseEvent(std::uint8_t, const platform::NetValues&, platform::EventReceivers, bool) override {}
    double serverTime() const override { return 0; }

    // --- callbacks
    void addListener(platform::RoomListener* l) override { listeners.push_back(l); }
    void removeListener(platform::RoomListener* l) override { std::erase(listeners, l); }
    // Returns the number of callbacks taken from the queue, not the number of listener calls.
    std::size_t deliver() override {
        std::size_t n = 0;
        while (!pending_.empty()) {
            // Moved out and popped before it runs, so a listener that posts more only appends to
            // the queue.
            auto fn = std::move(pending_.front());
            pending_.pop_front();
            // A listener may go while the callbacks run (a scene ends): only the ones still here hear.
            const std::vector<platform::RoomListener*> now = listeners;
            for (platform::RoomListener* l : now)
                if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) fn(*l);
            ++n;
        }
        return n;
    }

private:
    // A refusal inside a room does not use up a scripted answer.
    void answerJoin() {
        if (room) {
            post([](platform::RoomListener& l) { l.onJoinRandomFailed(32765, "already in a room"); });
            return;
        }
        // With {Fail, Silent} the first join fails, the second gets no answer and the third
        // succeeds.
        const Answer a = joinAnswers.empty() ? Answer::Succeed : joinAnswers.front();
        if (!joinAnswers.empty()) joinAnswers.pop_front();
        if (a == Answer::Fail)
            post([](platform::RoomListener& l) { l.onJoinRandomFailed(32760, "no match"); });
        else if (a == Answer::Succeed)
            enter(false);
    }
    void enter(bool asMaster) {
        // Set before the callback is queued, so a second request made before deliver() is already
        // refused.
        room = true;
        master = asMaster;
        post([](platform::RoomListener& l) { l.onJoinedRoom(); });
    }
    // Queues no onObjectSpawned: the caller learns of its own object from the returned id, while
    // arrive() announces those of others.
    std::uint32_t spawn(const std::string& key, const platform::NetPose& pose, std::uint8_t group,
                        const platform::NetValues& data, std::int32_t owner) {
        if (!room) return 0;
        platform::NetObject o{nextId++, key, owner, true, pose, group, data, owner ? nick : ""};
        roomObjects.push_back(o);
        return o.id;
    }

    std::deque<std::function<void(platform::RoomListener&)>> pending_;
};

}  // namespace game::test
