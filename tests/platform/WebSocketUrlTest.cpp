// The page's ?rooms= address of a room service: what is taken, what is refused, and the address the
// transport builds back for the host and port the room client keeps.
#include <gtest/gtest.h>

#include "platform/WebSocketUrl.h"

namespace {

TEST(WebSocketUrl, TakesWsAndWssAddressesAndRefusesTheRest) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        int port;
        const char* path;
    };
    for (const Case& c : {Case{"ws://127.0.0.1:7778", false, "127.0.0.1", 7778, "/"},
                          Case{"ws://rooms.example.org/play", false, "rooms.example.org", 80, "/play"},
                          Case{"wss://rooms.example.org", true, "rooms.example.org", 443, "/"},
                          Case{"ws://[::1]:9000/", false, "::1", 9000, "/"}}) {
        SCOPED_TRACE(c.url);
        auto u = platform::parseWebSocketUrl(c.url);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->secure, c.secure);
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->path, c.path);
    }
    for (const char* bad : {"", "127.0.0.1:7778", "http://h:1/", "ws://", "ws://:80", "ws://h:", "ws://h:0",
                            "ws://h:65536", "ws://h:12a", "ws://user@h:1", "ws://h:1/?x=1", "ws://h:1/#f",
                            "ws://h h:1", "ws://[::1", "ws://[]:1", "ws://[::1]x", "ws://h:1/a b"})
        EXPECT_FALSE(platform::parseWebSocketUrl(bad)) << bad;
    EXPECT_FALSE(platform::parseWebSocketUrl("ws://" + std::string(300, 'h')));

    auto u = platform::parseWebSocketUrl("wss://a.example/rooms");
    EXPECT_EQ(u->with("b.example", 8443), "wss://b.example:8443/rooms");
    EXPECT_EQ(u->with("::1", 1), "wss://[::1]:1/rooms");
}

}  // namespace
