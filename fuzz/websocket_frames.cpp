// What a browser's connection sends the room service: any bytes as an opening request, then as frames fed
// in two pieces. Nothing is read out of bounds; a message never passes the cap; the reader takes exactly
// the bytes it says, and an answer to a request is always a whole HTTP head.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "protocol/Codec.h"
#include "server/rooms/WebSocketProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace server::rooms::ws;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Handshake h = readHandshake(text, 8192);
    if (h.status != Handshake::Status::Incomplete) {
        fuzzCheck(h.used <= size, "a request within the input");
        fuzzCheck(h.response.rfind("HTTP/1.1 ", 0) == 0 && h.response.size() >= 4 &&
                      h.response.compare(h.response.size() - 4, 4, "\r\n\r\n") == 0,
                  "a whole HTTP head");
        fuzzCheck(h.status == Handshake::Status::Accepted ? h.response.rfind("HTTP/1.1 101", 0) == 0
                                                          : !h.why.empty(),
                  "a refusal says why");
    }

    // The first byte picks where the frames are split.
    if (size == 0) return 0;
    const std::size_t cut = data[0] % size;
    std::span<const std::uint8_t> all(data + 1, size - 1);
    FrameReader reader(protocol::kMaxMessageBytes);
    std::vector<std::uint8_t> buf(all.begin(),
                                  all.begin() + static_cast<std::ptrdiff_t>(std::min(cut, all.size())));
    std::size_t fed = buf.size();
    for (int round = 0; round < 2; ++round) {
        for (;;) {
            std::size_t used = 0;
            auto item = reader.next(buf, used);
            fuzzCheck(used <= buf.size(), "takes no more than it was given");
            buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(used));
            using Kind = FrameReader::Item::Kind;
            if (item.kind == Kind::NeedMore) break;
            if (item.kind == Kind::Message)
                fuzzCheck(item.payload.size() <= protocol::kMaxMessageBytes, "capped");
            if (item.kind == Kind::Ping || item.kind == Kind::Pong)
                fuzzCheck(item.payload.size() <= 125, "control");
            if (item.kind == Kind::Error)
                fuzzCheck(item.code >= 1000 && !item.why.empty(), "an error says why");
            if (item.kind == Kind::Error || item.kind == Kind::Close) return 0;
        }
        buf.insert(buf.end(), all.begin() + static_cast<std::ptrdiff_t>(fed), all.end());
        fed = all.size();
    }
    return 0;
}
