// One real room client over a simulated network, and on the other end a server the test scripts: it
// records every message the client sends, answers the hello and the clock's pings as a room server
// does, answers joins and creates as the test says, and sends whatever protocol message the test writes
// (a room with players and objects, a spawn, a pose, a master hand-over), so the client's own handling
// of each is what the game sees. Nothing moves until advance().
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/RoomClient.h"
#include "platform/SimulatedNetwork.h"
#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "protocol/Message.h"

namespace test {

class ScriptedRoom final : private platform::SimulatedNetwork::Server {
public:
    static constexpr const char* kHost = "rooms.test";
    static constexpr std::uint16_t kPort = 7777;
    enum class Answer { Succeed, Fail, Silent };

    // --- scripted
    bool listening = true;           // false: nobody answers at the address
    int playersOnline = 1;           // said in the welcome
    std::deque<Answer> joinAnswers;  // in order; past the end a join fails
    bool createFails = false;
    bool answerLeave = true;  // a leave is answered with LeftRoom
    std::int32_t you = 1;     // the client's actor in the rooms it enters
    // The room the client finds when it joins or creates one (players, master and objects as set).
    protocol::RoomState roomState{"room1", 5, {}, {}, 0, 0, "", {}};

    // --- recorded: every message from the client, in order
    std::vector<protocol::Message> fromClient;
    // Added to the network's clock in the pongs: the server's clock runs this far ahead.
    double clockAhead = 0;

    explicit ScriptedRoom(platform::NetworkConditions conditions = {0.01}, std::uint64_t seed = 1)
        : net_(conditions, seed) {}

    // The client, made on the first call.
    platform::RoomClient& client(platform::RoomClientConfig config = {}) {
        if (!client_) {
            if (listening) net_.listen(std::string(kHost) + ":" + std::to_string(kPort), this);
            config.host = kHost;
            config.port = kPort;
            client_ = std::make_unique<platform::RoomClient>(config, net_.transport(), net_.clock());
        }
        return *client_;
    }
    platform::SimulatedNetwork& network() { return net_; }
    void advance(double seconds) { net_.advance(seconds); }

    // To the client, on the channel its kind travels on.
    void send(const protocol::Message& m) {
        if (peer_)
            net_.send(peer_, protocol::channelOf(m) == protocol::Channel::Reliable, protocol::encode(m));
    }
    // The room as roomState describes it, as a join or a create gives it.
    void sendRoom() {
        protocol::RoomState st = roomState;
        st.you = you;
        if (st.players.empty()) st.players.push_back({you, nickname_});
        if (st.master == 0) st.master = you;
        inRoom_ = true;
        send(st);
    }
    // The server cuts the connection.
    void drop() {
        if (peer_) net_.drop(std::exchange(peer_, 0));
    }

    template <class T>
    int count() const {
        int n = 0;
        for (const auto& m : fromClient) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
    template <class T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const auto& m : fromClient)
            if (const auto* t = std::get_if<T>(&m)) out.push_back(*t);
        return out;
    }
    // The latest pose the client wrote for `id`.
    std::optional<protocol::Pose> written(std::uint32_t id) const {
        std::optional<protocol::Pose> out;
        for (const auto& m : fromClient)
            if (const auto* p = std::get_if<protocol::PoseWrite>(&m); p && p->id == id) out = p->pose;
        return out;
    }
    // Client messages other than the clock's and the poses' and streams' steady flow.
    std::vector<protocol::Message> requests() const {
        std::vector<protocol::Message> out;
        for (const auto& m : fromClient)
            if (!std::holds_alternative<protocol::Ping>(m) &&
                !std::holds_alternative<protocol::PoseWrite>(m) &&
                !std::holds_alternative<protocol::StreamWrite>(m))
                out.push_back(m);
        return out;
    }

private:
    using PeerId = std::uint32_t;
    static constexpr std::uint64_t kToken = 7;

    void connected(PeerId peer) override { peer_ = peer; }
    void disconnected(PeerId peer) override {
        if (peer == peer_) peer_ = 0;
    }
    void received(PeerId peer, std::span<const std::uint8_t> bytes) override {
        auto m = protocol::decode(bytes);
        if (!m || peer != peer_) return;
        fromClient.push_back(*m);
        if (const auto* h = std::get_if<protocol::Hello>(&*m)) {
            nickname_ = h->nickname;
            // A session coming back to its held seat finds the room as it is now.
            const bool resumed = h->token == kToken && inRoom_;
            send(protocol::Welcome{kToken, playersOnline, resumed});
            if (resumed) sendRoom();
        } else if (const auto* n = std::get_if<protocol::SetNickname>(&*m)) {
            nickname_ = n->nickname;
        } else if (const auto* p = std::get_if<protocol::Ping>(&*m)) {
            send(protocol::Pong{p->clientTime, net_.now() + clockAhead});
        } else if (inRoom_ && (std::holds_alternative<protocol::JoinRandom>(*m) ||
                               std::holds_alternative<protocol::CreateRoom>(*m))) {
            // A player in a room is refused anything more, as the room service does.
            const auto op = std::holds_alternative<protocol::JoinRandom>(*m) ? protocol::FailedOp::JoinRandom
                                                                             : protocol::FailedOp::CreateRoom;
            send(protocol::Failed{op, 32761, "already in a room"});
        } else if (std::holds_alternative<protocol::JoinRandom>(*m)) {
            const Answer a = joinAnswers.empty() ? Answer::Fail : joinAnswers.front();
            if (!joinAnswers.empty()) joinAnswers.pop_front();
            if (a == Answer::Succeed) {
                // Someone else's room: its master is another player.
                if (roomState.master == 0) roomState.master = you + 1;
                sendRoom();
            } else if (a == Answer::Fail) {
                send(protocol::Failed{protocol::FailedOp::JoinRandom, 32760, "no match found"});
            }
        } else if (const auto* c = std::get_if<protocol::CreateRoom>(&*m)) {
            if (createFails) {
                send(protocol::Failed{protocol::FailedOp::CreateRoom, 32763, "too many rooms"});
            } else {
                roomState.maxPlayers = c->maxPlayers;
                roomState.properties = c->properties;
                sendRoom();
            }
        } else if (std::holds_alternative<protocol::LeaveRoom>(*m)) {
            if (answerLeave) {
                inRoom_ = false;
                send(protocol::LeftRoom{});
            }
        }
    }

    platform::SimulatedNetwork net_;
    std::unique_ptr<platform::RoomClient> client_;
    PeerId peer_ = 0;
    std::string nickname_;
    bool inRoom_ = false;
};

}  // namespace test
