// Several game clients' room service in one process, with no network: rooms with custom properties and
// seats, the master client (the longest-present player after a master leaves), objects spawned by a
// player or by the room with their poses, a leaver's objects removed for the others, and scene loads for
// the whole room. Every client's callbacks run on its own deliver(), as the real service's do.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/RoomService.h"

namespace game::test {

// A call changes the shared Room at once, while the resulting callbacks are queued on each
// affected client and wait for that client's own deliver(). A test can therefore see a new player
// in rooms() before the other clients have been told of it. Each Client points at the Room it sits
// in, and the Room points back at its players, so enter() and leaveRoom() change both sides
// together. Who is master and who controls an object are never stored: both are worked out from
// the order of the players whenever they are asked for.
class FakeRoomHub {
public:
    class Client;

    struct Room {
        std::string name;
        platform::RoomOptions options;
        std::vector<Client*> players;  // in the order they entered: the first is master
        // Only ever counts up, so a number is not reused in a room: if actor 1 leaves and enters
        // again while actor 2 stays, it becomes 3. Starting at 1 leaves 0 free as the owner of
        // room objects.
        std::int32_t nextActor = 1;
        std::map<std::uint32_t, platform::NetObject> objects;
        // Filled by setPose() alone. An object that has not moved since its spawn has no entry
        // here, and its starting pose is in `objects`.
        std::map<std::uint32_t, platform::NetPose> poses;
    };

    class Client final : public platform::RoomService {
    public:
        explicit Client(FakeRoomHub& hub) : hub_(hub) {}

        // --- connection
        void setNickname(const std::string& n) override { nick_ = n; }
        const std::string& nickname() const override { return nick_; }
        void setGameVersion(const std::string&) override {}
        void setAutomaticallySyncScene(bool on) override { sync_ = on; }
        // The flag is set inside the queued callback, so isConnected() stays false until deliver()
        // runs with at least one listener registered.
        void connectUsingSettings() override {
            post([this](platform::RoomListener& l) {
                connected_ = true;
                l.onConnectedToMaster();
            });
        }
        bool isConnected() const override { return connected_; }
        void disconnect() override { connected_ = false; }
        int countOfPlayers() const override { return hub_.connectedCount(); }

        // --- matchmaking
        void joinRandomRoom(const platform::RoomProperties& expected, int expectedMaxPlayers) override {
            // Every expected property must be present with an equal value; further properties of
            // the room do not matter. An expected size of 0 accepts rooms of any size.
            joinMatching([&](const Room& r) {
                for (const auto& [k, v] : expected) {
                    auto it = r.options.customProperties.find(k);
                    if (it == r.options.customProperties.end() || it->second != v) return false;
                }
                return expectedMaxPlayers == 0 || r.options.maxPlayers == expectedMaxPlayers;
            });
        }
        void joinRandomRoom() override {
            joinMatching([](const Room&) { return true; });
        }
        void createRoom(const platform::RoomOptions& options) override {
            auto room = std::make_unique<Room>();
            // Rooms are never removed from the list, so the count gives each one a new name.
            room->name = "room" + std::to_string(hub_.rooms_.size() + 1);
            room->options = options;
            Room& r = *room;
            hub_.rooms_.push_back(std::move(room));
            enter(r);
        }
        void leaveRoom() override {
            Room* r = room_;
            if (!r) return;
            // Has to be read before the erase below, because isMasterClient() looks at room_ and
            // at the front of the player list.
            const bool wasMaster = isMasterClient();
            std::erase(r->players, this);
            room_ = nullptr;
            post([](platform::RoomListener& l) { l.onLeftRoom(); });
            const platform::NetPlayer me{actor_, nick_, wasMaster, false};
            // Room objects have owner 0, which no actor number equals, so they survive the leaver.
            // The id is copied first because the pose is erased and the callbacks are queued under
            // it.
            for (auto it = r->objects.begin(); it != r->objects.end();) {
                if (it->second.owner == actor_) {
                    const std::uint32_t id = it->first;
                    for (Client* c : r->players)
                        c->post([id](platform::RoomListener& l) { l.onObjectRemoved(id); });
                    r->poses.erase(id);
                    it = r->objects.erase(it);
                } else {
                    ++it;
                }
            }
            for (Client* c : r->players) c->post([me](platform::RoomListener& l) { l.onPlayerLeftRoom(me); });
            // Past this point the master has changed: with actors 1, 2 and 3 in the room, 1
            // leaving makes 2 the front of the list and so the new master.
            if (!wasMaster || r->players.empty()) return;
            Client* next = r->players.front();
            const platform::NetPlayer master{next->actor_, next->nick_, true, false};
            for (Client* c : r->players)
                c->post([master](platform::RoomListener& l) { l.onMasterClientSwitched(master); });
            // No stored owner changes here, since view() already gives room objects to whoever is
            // master. Only the new master is told that it now controls them.
            for (const auto& [id, o] : r->objects)
                if (o.owner == 0)
                    next->post([id = id](platform::RoomListener& l) { l.onOwnershipChanged(id, true); });
        }
        bool inRoom() const override { return room_ != nullptr; }
        std::optional<platform::RoomInfo> currentRoom() const override {
            if (!room_) return std::nullopt;
            platform::RoomInfo info{
                room_->name, room_->options.maxPlayers, room_->options.customProperties, {}};
            for (const Client* c : room_->players)
                info.players.push_back({c->actor_, c->nick_, c == room_->players.front(), c == this});
            return info;
        }
        // Also answers outside a room, with the actor number of the last room entered, or 0 before
        // the first.
        std::optional<platform::NetPlayer> localPlayer() const override {
            if (!connected_) return std::nullopt;
            return platform::NetPlayer{actor_, nick_, isMasterClient(), true};
        }
        // A client whose room_ is set is in that room's player list, so front() has an element to
        // return.
        bool isMasterClient() const override { return room_ && room_->players.front() == this; }
        // The caller's own scene load is queued like the others' and starts at its next deliver().
        // The others follow only if the caller is master and has scene syncing on; their own sync
        // setting is not looked at.
        void loadLevel(const std::string& scene) override {
            post([scene](platform::RoomListener& l) { l.onLoadScene(scene); });
            if (!room_ || !sync_ || !isMasterClient()) return;
            for (Client* c : room_->players)
                if (c != this) c->post([scene](platform::RoomListener& l) { l.onLoadScene(scene); });
        }

        // --- networked objects
        std::uint32_t instantiate(const std::string& key, const platform::NetPose& pose, std::uint8_t group,
                                  const platform::NetValues& data) override {
            return spawn(key, pose, group, data, actor_);
        }
        // Ids start at 1, so 0 tells the caller that nothing was spawned.
        std::uint32_t instantiateRoomObject(const std::string& key, const platform::NetPose& pose,
                                            std::uint8_t group, const platform::NetValues& data) override {
            return isMasterClient() ? spawn(key, pose, group, data, 0) : 0;
        }
        void destroy(std::uint32_t) override {}
        std::vector<platform::NetObject> objects() const override {
            std::vector<platform::NetObject> out;
            if (!room_) return out;
            for (const auto& [id, o] : room_->objects) out.push_back(view(o));
            return out;
        }
        // Records from a client that does not control the object are dropped. Nothing is kept in
        // the room, so a player who enters later gets only the records written from then on.
        void writeStream(std::uint32_t id, const platform::NetValues& values) override {
            if (!room_) return;
            auto it = room_->objects.find(id);
            if (it == room_->objects.end() || !view(it->second).isMine) return;
            for (Client* c : room_->players)
                if (c != this) c->post([id, values](platform::RoomListener& l) { l.onStream(id, values); });
        }
        // Unlike the stream this needs no deliver(): the other clients read the new pose from the
        // shared room straight away.
        void setPose(std::uint32_t id, const platform::NetPose& pose) override {
            if (!room_) return;
            auto it = room_->objects.find(id);
            if (it != room_->objects.end() && view(it->second).isMine) room_->poses[id] = pose;
        }
        std::optional<platform::NetPose> pose(std::uint32_t id) const override {
            if (!room_) return std::nullopt;
            auto it = room_->poses.find(id);
            if (it == room_->poses.end()) return std::nullopt;
            return it->second;
        }

        // --- events and clock
        void raiseEvent(std::uint8_t, const platform::NetValues&, platform::EventReceivers, bool) override {}
        double serverTime() const override { return 0; }

        // --- callbacks
        void addListener(platform::RoomListener* l) override { listeners_.push_back(l); }
        void removeListener(platform::RoomListener* l) override { std::erase(listeners_, l); }
        // Runs until the queue is empty, including callbacks that the listeners add to this client
        // meanwhile. The result counts callbacks, not listeners reached.
        std::size_t deliver() override {
            std::size_t n = 0;
            while (!pending_.empty()) {
                auto fn = std::move(pending_.front());
                pending_.pop_front();
                // Listeners may add or remove themselves inside a callback, so the loop walks a
                // copy and skips those no longer registered. One added during a callback hears
                // from the next one on.
                const std::vector<platform::RoomListener*> now = listeners_;
                for (platform::RoomListener* l : now)
                    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
                ++n;
            }
            return n;
        }

        std::int32_t actor() const { return actor_; }

    private:
        friend class FakeRoomHub;

        void post(std::function<void(platform::RoomListener&)> fn) { pending_.push_back(std::move(fn)); }
        // Takes a copy, so the isMine worked out for this client never reaches the shared object,
        // where it stays false.
        platform::NetObject view(platform::NetObject o) const {
            o.isMine = o.owner == 0 ? isMasterClient() : o.owner == actor_;
            return o;
        }
        // Takes the first fitting room in order of creation. A room everyone has left is skipped,
        // and one for 2 players is taken with 1 inside but not with 2. The failure is queued like
        // any other callback.
        void joinMatching(const std::function<bool(const Room&)>& match) {
            for (auto& r : hub_.rooms_)
                if (r->options.isOpen && !r->players.empty() &&
                    static_cast<int>(r->players.size()) < r->options.maxPlayers && match(*r)) {
                    enter(*r);
                    return;
                }
            post([](platform::RoomListener& l) { l.onJoinRandomFailed(32760, "no match"); });
        }
        void enter(Room& r) {
            room_ = &r;
            actor_ = r.nextActor++;
            r.players.push_back(this);
            post([](platform::RoomListener& l) { l.onJoinedRoom(); });
            // Built after the client is in the list, because isMasterClient() depends on it.
            // Objects already in the room are not announced to the newcomer, who finds them
            // through objects().
            const platform::NetPlayer me{actor_, nick_, isMasterClient(), false};
            for (Client* c : r.players)
                if (c != this) c->post([me](platform::RoomListener& l) { l.onPlayerEnteredRoom(me); });
        }
        // The spawning client gets no callback, only the returned id. The counter belongs to the
        // hub, so ids are unique across all rooms.
        std::uint32_t spawn(const std::string& key, const platform::NetPose& pose, std::uint8_t group,
                            const platform::NetValues& data, std::int32_t owner) {
            if (!room_) return 0;
            const platform::NetObject o{hub_.nextId_++, key,   owner, false,
                                        pose,           group, data,  owner ? nick_ : ""};
            room_->objects[o.id] = o;
            for (Client* c : room_->players)
                if (c != this) {
                    // Each receiver gets the object as seen from its own side, so isMine is false
                    // in these copies.
                    const platform::NetObject seen = c->view(o);
                    c->post([seen](platform::RoomListener& l) { l.onObjectSpawned(seen); });
                }
            return o.id;
        }

        // Clients keep a reference to the hub, so it must stay in place for as long as they are
        // used.
        FakeRoomHub& hub_;
        std::string nick_;
        bool sync_ = false;
        bool connected_ = false;
        Room* room_ = nullptr;
        std::int32_t actor_ = 0;
        std::vector<platform::RoomListener*> listeners_;
        std::deque<std::function<void(platform::RoomListener&)>> pending_;
    };

    // The hub owns the client and never drops it. The reference stays valid when more clients are
    // added, because the vector holds pointers.
    Client& client() {
        clients_.push_back(std::make_unique<Client>(*this));
        return *clients_.back();
    }
    const std::vector<std::unique_ptr<Room>>& rooms() const { return rooms_; }

private:
    int connectedCount() const {
        return static_cast<int>(
            std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return c->isConnected(); }));
    }

    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Room>> rooms_;
    std::uint32_t nextId_ = 1;
};

}  // namespace game::test
