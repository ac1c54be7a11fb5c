// The host's datagrams moved in batches: one recvmmsg fills a ring that ENet then reads a datagram at a
// time, and what ENet sends during a pass waits in a queue that sendmmsg empties when the pass ends. ENet
// keeps its whole protocol: only its two socket calls (enet_socket_receive, enet_socket_send) are served
// from the batch, for the sockets handed over here and on the thread inside a Pass; every other socket of
// the process (the game's clients, other hosts) goes to ENet's own calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace server::rooms {

class DatagramBatch {
public:
    DatagramBatch();
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    // A socket of an ENet host of this batch's thread.
    void add(int socket);

    // While one lives, ENet's socket calls on this thread use the batch; at its end what waits goes out.
    class Pass {
    public:
        explicit Pass(DatagramBatch& batch);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        DatagramBatch& batch_;
        DatagramBatch* outer_;
    };
    // Sends what waits now (a pass ends so).
    void flush();

    // Datagrams read from a socket and not yet handed to ENet: a reason not to sleep.
    bool holding() const;

    // Whether ENet's socket calls reach this module at all (they do unless ENet is linked in so that its
    // own calls cannot be replaced): without it the host works as ENet alone would.
    static bool interposed();

    struct Counters {
        std::uint64_t receiveCalls = 0, datagramsIn = 0;
        std::uint64_t sendCalls = 0, datagramsOut = 0;
    };
    const Counters& counters() const { return counters_; }

    // ENet's calls, for the hooks.
    struct Socket;
    Socket* find(int socket);
    int receive(Socket& s, void* address, void* buffers, std::size_t count);
    int send(Socket& s, const void* address, const void* buffers, std::size_t count);

private:
    void flush(Socket& s);

    std::vector<std::unique_ptr<Socket>> sockets_;
    Counters counters_;
};

}  // namespace server::rooms
