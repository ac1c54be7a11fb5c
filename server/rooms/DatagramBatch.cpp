/*
 * Stands between ENet and the kernel so that one system call moves many datagrams. The two extern
 * "C" functions at the end take the place of ENet's socket calls: inside a Pass they look the
 * socket up in the thread's current batch, and otherwise they hand the call to ENet's own
 * function. Receiving serves datagrams from a ring that is refilled once it is empty; sending
 * copies them into slots that go out when the slots fill up or the pass ends. A batch has no lock,
 * so its sockets and its passes belong to one thread.
 */
#include "server/rooms/DatagramBatch.h"

#include <dlfcn.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace server::rooms {

namespace {

// What one recvmmsg takes and one sendmmsg gives at most; a slot holds the largest datagram ENet makes.
constexpr std::size_t kSlots = 64;
// With ENet's maximum of 4096 bytes, the 64 slots take 256 KB in each direction for a socket.
constexpr std::size_t kSlotBytes = ENET_PROTOCOL_MAXIMUM_MTU;

// Being per thread, it lets several hosts run their passes at the same time without seeing each
// other's batch.
thread_local DatagramBatch* current = nullptr;
std::atomic<bool> reached{false};

using SendFn = int (*)(ENetSocket, const ENetAddress*, const ENetBuffer*, size_t);
using ReceiveFn = int (*)(ENetSocket, ENetAddress*, ENetBuffer*, size_t);

// ENet's own calls, for every socket that is not a batch's; the plain system calls ENet makes when the
// library cannot be asked for them.
int plainSend(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    msghdr m{};
    sockaddr_in sin{};
    if (address) {
        sin.sin_family = AF_INET;
        sin.sin_port = htons(address->port);
        // ENet keeps the host in network byte order and the port in the machine's own, so only the
        // port is converted.
        sin.sin_addr.s_addr = address->host;
        m.msg_name = &sin;
        m.msg_namelen = sizeof sin;
    }
    // On Unix an ENetBuffer has the layout of an iovec, pointer first and length second, which is
    // what allows the cast.
    m.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
    m.msg_iovlen = count;
    const ssize_t n = sendmsg(socket, &m, MSG_NOSIGNAL);
    // ENet reads 0 as nothing done for now and a negative value as an error.
    if (n == -1) return errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<int>(n);
}

int plainReceive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t count) {
    msghdr m{};
    sockaddr_in sin{};
    if (address) {
        m.msg_name = &sin;
        m.msg_namelen = sizeof sin;
    }
    m.msg_iov = reinterpret_cast<iovec*>(buffers);
    m.msg_iovlen = count;
    const ssize_t n = recvmsg(socket, &m, MSG_NOSIGNAL);
    if (n == -1) return errno == EWOULDBLOCK ? 0 : -1;
    if (m.msg_flags & MSG_TRUNC) return -1;
    if (address) {
        address->host = sin.sin_addr.s_addr;
        address->port = ntohs(sin.sin_port);
    }
    return static_cast<int>(n);
}

// RTLD_NEXT looks for the name in the libraries after this one; a plain lookup could find the
// replacement below, which would then call itself. The static is set once, even when threads race
// to it.
SendFn enetSend() {
    static const SendFn fn = [] {
        auto* f = reinterpret_cast<SendFn>(dlsym(RTLD_NEXT, "enet_socket_send"));
        return f ? f : &plainSend;
    }();
    return fn;
}

ReceiveFn enetReceive() {
    static const ReceiveFn fn = [] {
        auto* f = reinterpret_cast<ReceiveFn>(dlsym(RTLD_NEXT, "enet_socket_receive"));
        return f ? f : &plainReceive;
    }();
    return fn;
}

}  // namespace

// The message headers point into the arrays and buffers of the same object, so a Socket must stay
// at one address and its two vectors must keep their size.
struct DatagramBatch::Socket {
    int fd = -1;
    // In: what the last recvmmsg read, handed to ENet from `next` on.
    std::vector<std::uint8_t> in = std::vector<std::uint8_t>(kSlots * kSlotBytes);
    mmsghdr inMsgs[kSlots]{};
    iovec inIov[kSlots]{};
    sockaddr_in inFrom[kSlots]{};
    std::size_t got = 0, next = 0;
    // Out: what ENet sent during the pass, `queued` of them.
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kSlots * kSlotBytes);
    mmsghdr outMsgs[kSlots]{};
    iovec outIov[kSlots]{};
    sockaddr_in outTo[kSlots]{};
    std::size_t queued = 0;
};

DatagramBatch::DatagramBatch() = default;

DatagramBatch::~DatagramBatch() {
    if (current == this) current = nullptr;
}

// Ties each header to its slot once, so that later calls change only lengths and addresses. The
// pointers survive growth of sockets_, since only the unique_ptr moves.
void DatagramBatch::add(int socket) {
    auto s = std::make_unique<Socket>();
    s->fd = socket;
    for (std::size_t i = 0; i < kSlots; ++i) {
        s->inIov[i] = {s->in.data() + i * kSlotBytes, kSlotBytes};
        s->inMsgs[i].msg_hdr.msg_iov = &s->inIov[i];
        s->inMsgs[i].msg_hdr.msg_iovlen = 1;
        s->inMsgs[i].msg_hdr.msg_name = &s->inFrom[i];
        // Length 0 until send fills the slot; the incoming slots above offer their full size.
        s->outIov[i] = {s->out.data() + i * kSlotBytes, 0};
        s->outMsgs[i].msg_hdr.msg_iov = &s->outIov[i];
        s->outMsgs[i].msg_hdr.msg_iovlen = 1;
        s->outMsgs[i].msg_hdr.msg_name = &s->outTo[i];
        s->outMsgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    sockets_.push_back(std::move(s));
}

// Remembers the batch that was current, so passes may nest and must end in reverse order.
DatagramBatch::Pass::Pass(DatagramBatch& batch) : batch_(batch), outer_(current) {
    current = &batch;
}

DatagramBatch::Pass::~Pass() {
    current = outer_;
    batch_.flush();
}

bool DatagramBatch::holding() const {
    return std::any_of(sockets_.begin(), sockets_.end(), [](const auto& s) { return s->next < s->got; });
}

// The flag is set by find, which the hooks call inside a pass. Before the first such call the
// answer is false even where the hooks work.
bool DatagramBatch::interposed() {
    return reached.load(std::memory_order_relaxed);
}

DatagramBatch::Socket* DatagramBatch::find(int socket) {
    // Reading first spares the threads a write to a shared variable on every socket call.
    if (!reached.load(std::memory_order_relaxed)) reached.store(true, std::memory_order_relaxed);
    for (auto& s : sockets_)
        if (s->fd == socket) return s.get();
    return nullptr;
}

// Returns the bytes of one datagram, 0 when none waits and -1 on an error. The loop goes round
// again past a datagram that does not fit, and may refill the ring on the way.
int DatagramBatch::receive(Socket& s, void* addressOut, void* buffersOut, std::size_t count) {
    auto* address = static_cast<ENetAddress*>(addressOut);
    auto* buffers = static_cast<ENetBuffer*>(buffersOut);
    for (;;) {
        if (s.next == s.got) {
            s.next = s.got = 0;
            // The kernel overwrites each name length with the one it used, so the full size is put
            // back before every call.
            for (auto& m : s.inMsgs) m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
            ++counters_.receiveCalls;
            const int n = recvmmsg(s.fd, s.inMsgs, kSlots, MSG_DONTWAIT, nullptr);
            // An interrupted call counts as nothing waiting. The ring was marked empty above, so
            // holding() stays false.
            if (n < 0) return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR ? 0 : -1;
            if (n == 0) return 0;
            s.got = static_cast<std::size_t>(n);
            counters_.datagramsIn += s.got;
        }
        const std::size_t i = s.next++;
        const mmsghdr& m = s.inMsgs[i];
        // Cut short by our slot: ENet would refuse it too; the next one is served instead.
        if (m.msg_hdr.msg_flags & MSG_TRUNC) continue;
        std::size_t left = m.msg_len, total = 0;
        const std::uint8_t* from = s.in.data() + i * kSlotBytes;
        // Spreads the datagram over the caller's buffers in order: 1000 bytes into two buffers of
        // 600 put 600 in the first and 400 in the second.
        for (std::size_t b = 0; b < count && left > 0; ++b) {
            const std::size_t n = std::min(left, buffers[b].dataLength);
            std::memcpy(buffers[b].data, from + total, n);
            total += n;
            left -= n;
        }
        if (left > 0) continue;  // larger than ENet's buffer: refused as above
        if (address) {
            address->host = s.inFrom[i].sin_addr.s_addr;
            address->port = ntohs(s.inFrom[i].sin_port);
        }
        return static_cast<int>(total);
    }
}

// Reports the full size as soon as the datagram is copied, before the kernel has seen it, so a
// failure in a later flush does not reach ENet.
int DatagramBatch::send(Socket& s, const void* addressIn, const void* buffersIn, std::size_t count) {
    const auto* address = static_cast<const ENetAddress*>(addressIn);
    const auto* buffers = static_cast<const ENetBuffer*>(buffersIn);
    std::size_t total = 0;
    for (std::size_t b = 0; b < count; ++b) total += buffers[b].dataLength;
    if (total > kSlotBytes || !address) {
        // Not a datagram a slot holds: it goes now, after what waits, so the order stays.
        flush(s);
        return enetSend()(s.fd, address, buffers, count);
    }
    // The 65th datagram of a pass first sends the 64 that wait.
    if (s.queued == kSlots) flush(s);
    const std::size_t i = s.queued++;
    std::uint8_t* to = s.out.data() + i * kSlotBytes;
    for (std::size_t b = 0; b < count; ++b) {
        // Copied, because the caller's buffers need to last only until this call returns.
        std::memcpy(to, buffers[b].data, buffers[b].dataLength);
        to += buffers[b].dataLength;
    }
    s.outIov[i].iov_len = total;
    s.outTo[i] = {};
    s.outTo[i].sin_family = AF_INET;
    s.outTo[i].sin_port = htons(address->port);
    s.outTo[i].sin_addr.s_addr = address->host;
    return static_cast<int>(total);
}

void DatagramBatch::flush() {
    for (auto& s : sockets_) flush(*s);
}

// sendmmsg may take fewer than it is given. Of 10 queued, a first call that returns 4 makes the
// next start at the fifth; if that one is refused it is skipped and the sixth follows.
void DatagramBatch::flush(Socket& s) {
    std::size_t sent = 0;
    while (sent < s.queued) {
        ++counters_.sendCalls;
        const int n = sendmmsg(s.fd, s.outMsgs + sent, static_cast<unsigned>(s.queued - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            counters_.datagramsOut += static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
            break;  // the socket's buffer is full: what is left is lost, as a datagram may be
        } else {
            ++sent;  // this one cannot go (its address refused it): the others still do
        }
    }
    // The queue is emptied whatever happened, so datagrams left after a full socket buffer are not
    // tried again.
    s.queued = 0;
}

}  // namespace server::rooms

// ENet's socket calls: a batch's sockets inside its pass, ENet's own for everything else.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                size_t count) {
    using server::rooms::current;
    if (current)
        if (auto* s = current->find(socket)) return current->send(*s, address, buffers, count);
    return server::rooms::enetSend()(socket, address, buffers, count);
}

extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                                   size_t count) {
    using server::rooms::current;
    // A socket the batch does not know falls through to ENet's own call, even inside a pass.
    if (current)
        if (auto* s = current->find(socket)) return current->receive(*s, address, buffers, count);
    return server::rooms::enetReceive()(socket, address, buffers, count);
}
