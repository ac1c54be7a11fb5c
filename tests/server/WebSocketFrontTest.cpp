// The room service's WebSocket front: the handshake and its hash, the frame reader's refusals, and
// browsers and desktop clients in one room over a real host on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RoomFixture.h"
#include "WebSocketPeer.h"
#include "platform/RoomClient.h"
#include "protocol/Codec.h"
#include "server/rooms/Sha1.h"
#include "server/rooms/WebSocketFront.h"
#include "server/rooms/WebSocketProtocol.h"

namespace {

using namespace server::rooms;
using roomtest::WebSocketPeer;

// Two lower-case digits for each byte, so 0x0A gives "0a" and a digest compares directly with the
// text of its vector. The buffer holds the two digits and the closing zero that snprintf writes.
std::string hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    char b[3];
    for (auto v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        out += b;
    }
    return out;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// The inputs are picked by how they fill SHA-1's 64-byte blocks. Padding takes one byte and the
// length eight: 55 + 9 = 64 just fits one block, while the 56-letter text needs 65 and spills into
// a second. The million letters fill 15625 blocks exactly, so their padding gets a block to
// itself.
TEST(WebSocketHash, Sha1AndBase64MeetTheirPublishedVectors) {
    struct Case {
        std::string in, sha1;
    };
    for (const Case& c : {Case{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
                          Case{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                          Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                               "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
                          Case{std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
                          // 55 and 64 bytes: the length fits the last block, or needs one more
                          Case{std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
                          Case{std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"}}) {
        // Traces the length rather than the text, or a failure would print a million letters.
        SCOPED_TRACE(c.in.size());
        EXPECT_EQ(hex(sha1(c.in)), c.sha1);
    }
    for (auto [in, out] :
         {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}}) {
        // Both directions are checked on the same pairs; one, two and three input bytes give two,
        // one and no padding signs.
        EXPECT_EQ(base64Encode(bytesOf(in)), out);
        EXPECT_EQ(base64Decode(out), bytesOf(in));
    }
    // In turn: a length that is no multiple of four, a lone digit whose 6 bits make no byte, a
    // character outside the alphabet, padding in the middle, and padding at the front.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="})
        EXPECT_FALSE(base64Decode(bad)) << bad;
    // The worked example of the WebSocket standard.
    EXPECT_EQ(ws::acceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketHandshake, AnswersAGoodRequestAndRefusesBadOnesWithTheirStatus) {
    const std::string good = WebSocketPeer::request();
    auto h = ws::readHandshake(good, 8192);
    ASSERT_EQ(h.status, ws::Handshake::Status::Accepted);
    // The count of used bytes lets a caller drop exactly the request and keep what follows it.
    EXPECT_EQ(h.used, good.size());
    EXPECT_NE(h.response.find("HTTP/1.1 101 Switching Protocols\r\n"), std::string::npos);
    EXPECT_NE(h.response.find("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
              std::string::npos);
    EXPECT_EQ(h.origin, "http://pages.example");
    // This request offered no subprotocol, so the answer must not name one.
    EXPECT_EQ(h.response.find("Sec-WebSocket-Protocol"), std::string::npos);
    // emscripten's client names "binary": it is echoed, or the browser would drop the connection.
    h = ws::readHandshake(WebSocketPeer::request(WebSocketPeer::kKey, "Sec-WebSocket-Protocol: binary\r\n"),
                          8192);
    EXPECT_NE(h.response.find("\r\nSec-WebSocket-Protocol: binary\r\n"), std::string::npos);
    // Bytes after the head (a first frame) are not the request's.
    EXPECT_EQ(ws::readHandshake(good + "\x82", 8192).used, good.size());
    // Without its last two bytes the request lacks the blank line that ends the head. That is a
    // reason to wait for more, not to refuse.
    EXPECT_EQ(ws::readHandshake(good.substr(0, good.size() - 2), 8192).status,
              ws::Handshake::Status::Incomplete);

    struct Case {
        std::string request, status;
    };
    // Left open on purpose: it has no version, no key and no closing blank line, so each case adds
    // its own ending and differs from a good request only there.
    const std::string base = "GET / HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    for (const Case& c : {
             Case{WebSocketPeer::request("c2hvcnQ="), "400"},                  // 5 bytes, not 16
             Case{WebSocketPeer::request("dGhlIHNhbXBsZSBub25jZQ"), "400"},    // unpadded
             Case{WebSocketPeer::request("dGhlIHNhbXBsZSBub25jZQ=!"), "400"},  // not base64
             Case{base + "Sec-WebSocket-Version: 13\r\n\r\n", "400"},          // no key at all
             Case{base + "Sec-WebSocket-Version: 8\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
                  "426"},
             Case{"GET / HTTP/1.1\r\nHost: h\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: "
                  "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
                  "400"},  // a plain GET
             Case{"POST / HTTP/1.1\r\n\r\n", "400"},
             Case{"GET / HTTP/1.1\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n", "431"},
             Case{"GET / HTTP/1.1\r\nX-Pad: " + std::string(9000, 'a'), "431"},  // too long before its end
         }) {
        // Cut to 120 characters so that the 9000-byte padding cases don't flood a failure message.
        SCOPED_TRACE(c.request.substr(0, 120));
        h = ws::readHandshake(c.request, 8192);
        ASSERT_EQ(h.status, ws::Handshake::Status::Refused);
        // Twelve characters are "HTTP/1.1 " (nine) and the three digits of the status.
        EXPECT_EQ(h.response.substr(0, 12), "HTTP/1.1 " + c.status);
        EXPECT_FALSE(h.why.empty());
    }
    // The key is bad here as well, yet the answer must still tell the client which version is
    // spoken.
    EXPECT_NE(ws::readHandshake(base + "Sec-WebSocket-Version: 7\r\nSec-WebSocket-Key: x\r\n\r\n", 8192)
                  .response.find("Sec-WebSocket-Version: 13"),
              std::string::npos);
}

using Kind = ws::FrameReader::Item::Kind;

// Every item the reader makes of `in`, fed in pieces of `piece` bytes.
std::vector<ws::FrameReader::Item> readAll(const std::vector<std::uint8_t>& in, std::size_t piece,
                                           std::size_t max = 4096) {
    // One reader serves the whole input, because it has to remember a half-finished fragmented
    // message from one call to the next.
    ws::FrameReader r(max);
    std::vector<ws::FrameReader::Item> out;
    std::vector<std::uint8_t> buf;
    // `piece` must be above 0, or `at` would never move on. Ten bytes in pieces of 7 arrive as 7
    // and then 3; the min below keeps the last piece inside the input.
    for (std::size_t at = 0; at < in.size(); at += piece) {
        buf.insert(buf.end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                   in.begin() + static_cast<std::ptrdiff_t>(std::min(in.size(), at + piece)));
        // One piece can complete several frames, so the reader is asked again until it wants more
        // bytes.
        for (;;) {
            std::size_t used = 0;
            auto item = r.next(buf, used);
            // Used bytes are dropped before the kind is looked at: whatever the reader took while
            // still answering NeedMore must not be offered to it a second time.
            buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(used));
            if (item.kind == Kind::NeedMore) break;
            // Worked out before the item is moved into `out`, so it isn't read afterwards.
            const bool last = item.kind == Kind::Error || item.kind == Kind::Close;
            out.push_back(std::move(item));
            // An error or a close ends the connection's input, so anything after it is left
            // unread. Callers can count on such an item being the last.
            if (last) return out;
        }
    }
    return out;
}

TEST(WebSocketFrames, FragmentsJoinAndControlFramesComeBetweenThemInAnyPieces) {
    const std::vector<std::uint8_t> big(3000, 0x5A);
    std::vector<std::uint8_t> in;
    auto add = [&in](std::vector<std::uint8_t> f) { in.insert(in.end(), f.begin(), f.end()); };
    // The final false leaves the frame marked as unfinished, so the message stays open until the
    // continuation frames (opcode 0) bring its end.
    add(WebSocketPeer::frameBytes(2, {1, 2, 3}, false));
    add(WebSocketPeer::frameBytes(9, {7}));  // a ping inside the fragmented message
    add(WebSocketPeer::frameBytes(0, {4, 5}, false));
    add(WebSocketPeer::frameBytes(0, {6}, true));
    add(WebSocketPeer::frameBytes(2, big));  // a 16-bit length
    add(WebSocketPeer::frameBytes(2, {}));
    // The close code travels with its high byte first: 0x03E8 is 1000.
    add(WebSocketPeer::frameBytes(8, {0x03, 0xE8}));
    // Single bytes split every header and payload, sevens cut at shifting places, and the full
    // size delivers all frames at once. The items must not depend on it.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, in.size()}) {
        SCOPED_TRACE(piece);
        auto items = readAll(in, piece);
        // Seven frames make five items: the three fragments join into one message, and the ping,
        // the big message, the empty message and the close count one each.
        ASSERT_EQ(items.size(), 5U);
        // The ping comes out first although its frame came second, because the message around it
        // is complete only with its last fragment.
        EXPECT_EQ(items[0].kind, Kind::Ping);
        EXPECT_EQ(items[0].payload, std::vector<std::uint8_t>{7});
        EXPECT_EQ(items[1].kind, Kind::Message);
        EXPECT_EQ(items[1].payload, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(items[2].payload, big);
        EXPECT_EQ(items[3].kind, Kind::Message);
        // A frame without payload is still a message and must not be swallowed.
        EXPECT_TRUE(items[3].payload.empty());
        EXPECT_EQ(items[4].kind, Kind::Close);
        EXPECT_EQ(items[4].code, 1000);
    }
    // A 64-bit length is read too, up to the message cap.
    auto items = readAll(WebSocketPeer::frameBytes(2, std::vector<std::uint8_t>(70000, 1)), 4096, 100000);
    // 70000 is above 65535, the most a 16-bit length can hold, and above the helper's usual cap of
    // 4096, hence the raised one.
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].payload.size(), 70000U);
}

TEST(WebSocketFrames, RefusesWhatAClientMustNotSend) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> in;
        std::uint16_t code;
    };
    // Takes its first argument by value, so appending the second changes only the copy.
    auto cat = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The sizes sit just past the limits: 4097 bytes against the cap of 4096, 4000 + 97 = 4097
    // summed over two fragments, and a ping of 126 where control frames may carry 125. In the raw
    // cases 0xC2 is a final binary frame with a reserved bit set, and 0xFF announces a mask and a
    // 64-bit length, whose first byte 0x80 then sets the forbidden top bit.
    const std::vector<Case> cases = {
        {"unmasked", WebSocketPeer::frameBytes(2, {1}, true, false), ws::kCloseProtocol},
        {"too big in one frame", WebSocketPeer::frameBytes(2, std::vector<std::uint8_t>(4097, 0)),
         ws::kCloseTooBig},
        {"too big in fragments",
         cat(WebSocketPeer::frameBytes(2, std::vector<std::uint8_t>(4000, 0), false),
             WebSocketPeer::frameBytes(0, std::vector<std::uint8_t>(97, 0))),
         ws::kCloseTooBig},
        {"text", WebSocketPeer::frameBytes(1, bytesOf("hi")), ws::kCloseUnsupported},
        {"continuation first", WebSocketPeer::frameBytes(0, {1}), ws::kCloseProtocol},
        {"new message inside one",
         cat(WebSocketPeer::frameBytes(2, {1}, false), WebSocketPeer::frameBytes(2, {2})),
         ws::kCloseProtocol},
        {"fragmented ping", WebSocketPeer::frameBytes(9, {1}, false), ws::kCloseProtocol},
        {"long ping", WebSocketPeer::frameBytes(9, std::vector<std::uint8_t>(126, 0)), ws::kCloseProtocol},
        {"reserved bit", {0xC2, 0x80, 0, 0, 0, 0}, ws::kCloseProtocol},
        {"unknown opcode", WebSocketPeer::frameBytes(3, {}), ws::kCloseProtocol},
        {"top length bit", {0x82, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1}, ws::kCloseProtocol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refused from the header: the huge payload never has to come.
        auto items = readAll(
            std::vector<std::uint8_t>(
                c.in.begin(),
                c.in.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(c.in.size()), 4200)),
            c.in.size());
        ASSERT_FALSE(items.empty());
        // Reading stops at the first error, so if there was one it is the last item; the check
        // above keeps back() off an empty list.
        EXPECT_EQ(items.back().kind, Kind::Error);
        EXPECT_EQ(items.back().code, c.code);
    }
    // An oversized frame is refused on its header alone.
    auto head = WebSocketPeer::frameBytes(2, std::vector<std::uint8_t>(5000, 0));
    // Leaves the two fixed bytes and the 16-bit length of 5000. The mask and the payload never
    // come, so an answer here can rest only on the announced length.
    head.resize(4);
    auto items = readAll(head, head.size());
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].code, ws::kCloseTooBig);
}

// A host with the WebSocket listener, its clock movable like RoomFixture's.
class WebSocketRoom : public ::testing::Test {
protected:
    WebSocketRoom() {
        RoomHostConfig config;
        // Port 0 lets the system pick a free one; the tests ask the host for the real number
        // afterwards.
        config.webSocketPort = 0;
        // The host may log from its own thread while a test searches the lines, hence the lock.
        // The callback holds `this`, so the host must not outlive the fixture's members.
        config.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        };
        auto start = std::chrono::steady_clock::now();
        // Real seconds since construction plus `shift_`. Setting `shift_` to 6 makes the server
        // believe 6 s have passed at once, so deadlines can be tested without waiting for them.
        config.core.clock = [this, start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() +
                   shift_.load();
        };
        host_ = std::make_unique<RoomHost>(config);
        host_->start();
    }
    // The host is stopped by hand because the order matters: `host_` is declared first and would
    // be destroyed last, after `shift_` and the log that its callbacks still use.
    ~WebSocketRoom() override {
        clients_.clear();
        host_.reset();
    }
    // The counters are copied inside withCore, which gives access to the host's state, and only
    // the copy leaves it.
    WebSocketFront::Counts counts() {
        WebSocketFront::Counts c;
        host_->withCore([&](RoomCore&) { c = host_->webSocketsOnHostThread()->counts(); });
        return c;
    }
    bool logged(const std::string& part) {
        std::lock_guard lock(logMutex_);
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The browsers' clock leaves out `shift_`, so a jump of the server's clock doesn't move
    // theirs. It is static so that it can be passed as a plain function.
    static double now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // A browser: the real room client over the WebSocket transport.
    platform::RoomClient& browser(const std::string& nickname) {
        platform::RoomClientConfig c;
        c.port = host_->webSocketPort();
        // The transport and the client are given the same clock, so their times can be compared.
        auto client = std::make_unique<platform::RoomClient>(
            c, std::make_unique<roomtest::WebSocketTestTransport>(&WebSocketRoom::now), &WebSocketRoom::now);
        start(*client, nickname);
        browsers_.push_back(std::move(client));
        // The vector holds pointers, so this reference stays good when later browsers make it
        // grow.
        return *browsers_.back();
    }
    // Takes the ENet port where browser() takes the WebSocket one; the host behind both is the
    // same. The client stays owned by `clients_`.
    platform::RoomService& desktop(const std::string& nickname) {
        platform::EnetRoomServiceConfig c;
        c.port = host_->port();
        clients_.push_back(std::make_unique<roomtest::Client>(c));
        start(clients_.back()->service, nickname);
        return clients_.back()->service;
    }
    // Shared by both kinds of client. Name, version and scene setting come before the connect
    // call; a test then has to pump until isConnected() before it asks for a room.
    void start(platform::RoomService& s, const std::string& nickname) {
        s.setNickname(nickname);
        s.setGameVersion("1");
        s.setAutomaticallySyncScene(true);
        s.connectUsingSettings();
    }
    // Delivers to every client first and only then asks `done`, so the condition sees the results
    // of the same round. On timeout it returns false, which the callers turn into a test failure.
    bool pump(const std::function<bool()>& done, double seconds = 30) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (auto& c : clients_) c->service.deliver();
            for (auto& b : browsers_) b->deliver();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::unique_ptr<RoomHost> host_;
    std::vector<std::unique_ptr<roomtest::Client>> clients_;
    std::vector<std::unique_ptr<platform::RoomClient>> browsers_;
    // Atomic because the test writes it while the host reads it through its clock.
    std::atomic<double> shift_{0};
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(WebSocketRoom, ABrowserAndADesktopClientMeetInOneRoomAndHearEachOther) {
    platform::RoomService& ace = desktop("Ace");
    roomtest::Recorder aceHeard;
    ace.addListener(&aceHeard);
    platform::RoomClient& bob = browser("Bob");
    roomtest::Recorder bobHeard;
    bob.addListener(&bobHeard);
    // Both must be connected before either asks for a room.
    ASSERT_TRUE(pump([&] { return ace.isConnected() && bob.isConnected(); }));

    platform::RoomOptions options;
    options.customProperties = {{"slojn", 2}};
    bob.createRoom(options);
    ASSERT_TRUE(pump([&] { return bobHeard.joined == 1; }));
    // Bob made the room and is its master, so the saucer is his to stream from further down.
    const std::uint32_t saucer = bob.instantiateRoomObject("Tarelka", {}, 0, {});
    ace.joinRandomRoom({{"slojn", 2}}, 5);
    ASSERT_TRUE(pump([&] { return aceHeard.joined == 1 && bobHeard.entered.size() == 1; }));
    EXPECT_EQ(bobHeard.entered[0].nickname, "Ace");
    ASSERT_EQ(ace.currentRoom()->players.size(), 2U);
    EXPECT_TRUE(bob.isMasterClient());

    // Events both ways on the reliable channel, a stream and a pose on the unreliable one.
    bob.raiseEvent(12, {std::int32_t{5}, std::string("station")}, platform::EventReceivers::Others, true);
    const std::uint32_t sat = ace.instantiate("Sputnik", {}, 0, {std::int32_t{1}});
    ace.raiseEvent(15, {true}, platform::EventReceivers::All, true);  // not the master: refused
    ace.writeStream(sat, {1.5F, std::int32_t{3}});
    ace.setPose(sat, platform::NetPose{{1, 2, 3}, {0, 0, 0, 1}});
    bob.writeStream(saucer, {std::int32_t{9}});
    // Waits for all five results together, since events, spawns, streams and poses need not arrive
    // in one order.
    ASSERT_TRUE(pump([&] {
        return !aceHeard.events.empty() && !bobHeard.spawned.empty() && !bobHeard.streams.empty() &&
               !aceHeard.streams.empty() && bob.pose(sat).has_value();
    }));
    EXPECT_EQ(aceHeard.events[0].code, 12);
    EXPECT_EQ(aceHeard.events[0].payload, (platform::NetValues{std::int32_t{5}, std::string("station")}));
    EXPECT_EQ(bobHeard.spawned[0].ownerNickname, "Ace");
    EXPECT_EQ(bobHeard.streams.back(), std::make_pair(sat, platform::NetValues{1.5F, std::int32_t{3}}));
    EXPECT_EQ(aceHeard.streams.back(), std::make_pair(saucer, platform::NetValues{std::int32_t{9}}));
    EXPECT_TRUE(bobHeard.events.empty()) << "the refused event reached the master";

    // The browser leaves: the desktop becomes master.
    bob.disconnect();
    // With Bob gone, Ace is the only player left to take over.
    ASSERT_TRUE(pump([&] { return ace.isMasterClient(); }));
    // Nothing the real client sent was dropped as unreadable: client and front agree on the
    // encoding.
    EXPECT_EQ(counts().undecodable, 0U);
}

TEST_F(WebSocketRoom, ClosesConnectionsThatBreakTheProtocolWithTheirCode) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> send;
        std::uint16_t code;
    };
    // A well-formed message, so in the unmasked case the missing mask is the only thing wrong.
    auto hello = protocol::encode(protocol::Hello{});
    const std::vector<Case> cases = {
        {"unmasked", WebSocketPeer::frameBytes(2, hello, true, false), ws::kCloseProtocol},
        {"oversized",
         WebSocketPeer::frameBytes(2, std::vector<std::uint8_t>(protocol::kMaxMessageBytes + 1, 0)),
         ws::kCloseTooBig},
        {"text", WebSocketPeer::frameBytes(1, bytesOf("{}")), ws::kCloseUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a connection of its own, because the server closes it at the end.
        WebSocketPeer p(host_->webSocketPort());
        ASSERT_TRUE(p.handshake());
        p.writeBytes(c.send);
        auto f = p.frame();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->opcode, 8);
        // The close frame with its code is read first; only after it does the stream end.
        EXPECT_EQ(f->closeCode(), c.code);
        EXPECT_TRUE(p.closedByServer());
    }
    // A bad key gets a 400 and the end of the connection.
    WebSocketPeer bad(host_->webSocketPort());
    bad.write(WebSocketPeer::request("c2hvcnQ="));
    EXPECT_EQ(bad.answer().substr(0, 12), "HTTP/1.1 400");
    EXPECT_TRUE(bad.closedByServer());
    // Bytes that are no room message are dropped and counted; the connection stays, and pings are answered.
    WebSocketPeer junk(host_->webSocketPort());
    ASSERT_TRUE(junk.handshake());
    junk.sendFrame(2, {0xFF, 0xFF});
    // Sent after the junk on the same connection. Frames are handled in order, so the pong shows
    // that the junk has been dealt with before the counters are read.
    junk.sendFrame(9, {4, 2});
    auto pong = junk.frame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, 10);
    EXPECT_EQ(pong->payload, (std::vector<std::uint8_t>{4, 2}));
    EXPECT_EQ(counts().undecodable, 1U);
    // Three broken protocols and one bad key make four; the junk frame cost no connection and
    // isn't among them.
    EXPECT_EQ(counts().refused, 4U);
    EXPECT_TRUE(logged("a client frame without a mask"));
    EXPECT_TRUE(logged("Sec-WebSocket-Key"));
}

TEST_F(WebSocketRoom, AClientThatNeverFinishesItsRequestIsClosedAtTheDeadline) {
    WebSocketPeer slow(host_->webSocketPort());
    // The blank line is missing, so the request stays incomplete however long the server waits.
    slow.write("GET / HTTP/1.1\r\nHost: x\r\n");
    // Once the front has taken the connection (its clock starts there), the server's clock jumps.
    std::size_t open = 0;
    // Polls for up to 30000 rounds of about 1 ms. If the clock jumped before the connection was
    // taken, the deadline would be counted from the later time and the jump would have no effect.
    for (int i = 0; i < 30000 && open == 0; ++i) {
        host_->withCore([&](RoomCore&) { open = host_->webSocketsOnHostThread()->connections(); });
        if (open == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(open, 1U);
    shift_ = 6.0;  // past the 5 s deadline on the server's clock
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_TRUE(logged("no opening request within 5 s"));
}

TEST_F(WebSocketRoom, AFlooderIsCutOffAndSilentPeersArePingedThenDropped) {
    WebSocketPeer flood(host_->webSocketPort());
    ASSERT_TRUE(flood.handshake());
    std::vector<std::uint8_t> burst;
    // A ping of the room protocol inside a binary frame, not a WebSocket ping. Each one is valid
    // by itself, so it is the number of them that gets the peer cut off.
    const auto ping = WebSocketPeer::frameBytes(2, protocol::encode(protocol::Ping{}));
    for (int i = 0; i < 900; ++i) burst.insert(burst.end(), ping.begin(), ping.end());
    // All 900 go out as one write, so they reach the server nearly at once.
    flood.writeBytes(burst);
    EXPECT_TRUE(flood.closedByServer());
    EXPECT_EQ(counts().cut, 1U);

    WebSocketPeer quiet(host_->webSocketPort());
    ASSERT_TRUE(quiet.handshake());
    // Added to the present shift, not set outright, so the server's clock can only go forward. 1.5
    // s of silence is enough for the server to send a ping.
    shift_ = shift_.load() + 1.5;
    auto f = quiet.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->opcode, 9);
    // The test sends no pong. With 5 s more, 6.5 s of silence in all, the server gives the peer
    // up.
    shift_ = shift_.load() + 5.0;
    EXPECT_TRUE(quiet.closedByServer());
}

}  // namespace
