/*
 * Moves connections around a ring: the poll thread reads a request into its Conn, complete finds
 * the request's end, dispatch queues it for a worker, and work answers through httplib, then hands
 * the connection back or reports it closed. reading_, perAddress_ and open_ belong to the poll
 * thread and take no lock; the queues, counters_ and stopping_ are shared under mutex_. The
 * eventfd wake_ ends a poll early when a worker or stop has news. bind must come before start,
 * since the poll loop accepts on listen_.
 */
#include "server/records/HttpFront.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/RecordsJson.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char for bytes above 127.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The numeric flags keep getnameinfo from asking DNS, which could block the poll thread. On
// failure the result is empty and port stays as the caller set it.
std::string numericHost(const sockaddr_storage& a, socklen_t len, int& port) {
    char host[NI_MAXHOST] = "", serv[NI_MAXSERV] = "";
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&a), len, host, sizeof host, serv, sizeof serv,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "";
    port = std::atoi(serv);
    return host;
}

// An answer the front gives itself, before any route: small, and the connection closed after it.
std::string canned(int status, const char* text, const std::string& error, const std::string& field) {
    const std::string body = platform::RecordsJson::encodeError({error, field});
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + text +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n";
    if (status == 503 || status == 429) out += "Retry-After: 1\r\n";
    return out + "\r\n" + body;
}

// Best effort on a socket that must not block the loop: a refusal that does not fit is dropped.
void sendNow(int fd, const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which would
    // end the process.
    [[maybe_unused]] const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// One buffered request as the routes read it; the answer goes to the socket within the write deadline.
class RequestStream final : public httplib::Stream {
public:
    // The deadline is one point in time for the whole answer, not a time per write, and it is
    // fixed before the route runs, so the route's own work uses it up too.
    RequestStream(std::string data, int fd, std::string address, int port, Clock::time_point deadline)
        : data_(std::move(data)), fd_(fd), address_(std::move(address)), port_(port), deadline_(deadline) {}

    bool is_readable() const override { return pos_ < data_.size(); }
    bool is_writable() const override { return !failed_; }
    ssize_t read(char* ptr, size_t size) override {
        // Once data_ is used up n is 0, which httplib takes as the end of the input.
        const std::size_t n = std::min(size, data_.size() - pos_);
        std::memcpy(ptr, data_.data() + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        std::size_t done = 0;
        // A full socket buffer leads to a wait for the time left, then another try. failed_ stays
        // set, so later writes give up at once and work closes the connection.
        while (done < size && !failed_) {
            const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                failed_ = true;
                break;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
            pollfd p{fd_, POLLOUT, 0};
            // A spent deadline must be caught before poll, which takes a negative timeout as no
            // limit.
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) failed_ = true;
        }
        return failed_ ? -1 : static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = address_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = numericHost(a, len, port);
    }
    socket_t socket() const override { return fd_; }
    bool failed() const { return failed_; }

private:
    std::string data_;
    std::size_t pos_ = 0;
    int fd_;
    std::string address_;
    int port_;
    Clock::time_point deadline_;
    bool failed_ = false;
};

}  // namespace

// A Conn has one owner at a time: reading_, queue_, a worker or returned_. It does not close its
// socket when destroyed, so whoever drops it must close fd.
struct HttpFront::Conn {
    int fd = -1;
    std::string address;
    int port = 0;
    std::string in;                           // the request so far (and any that follows it)
    std::size_t headEnd = std::string::npos;  // where the blank line after the head starts
    std::size_t need = 0;                     // head and body, once the head is read
    bool started = false;                     // a byte of a request has come
    bool continued = false;                   // "100 Continue" sent
    Clock::time_point since{};                // the request's first byte, or the last answer
};

HttpFront::HttpFront(HttpRoutes& routes, Limits limits) : routes_(routes), limits_(std::move(limits)) {
    // With no threads, queued requests would wait for good; with a queue of 0, dispatch would
    // refuse each one.
    if (limits_.threads < 1) limits_.threads = 1;
    if (limits_.queue < 1) limits_.queue = 1;
}

HttpFront::~HttpFront() {
    stop();
    // The poll loop closes listen_ and sets it to -1 as it ends, so this is for a front that was
    // bound but not started.
    if (listen_ >= 0) close(listen_);
    if (wake_ >= 0) close(wake_);
}

int HttpFront::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string where = host + ":" + std::to_string(port);
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("cannot listen on " + where + ": not an address");
    std::string why = "no usable address";
    for (addrinfo* a = found; a; a = a->ai_next) {
        // accept() loops until the kernel has nothing left to give, so the listening socket must
        // not block.
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Address reuse lets a restart bind over connections still closing; unlike port reuse it does not
        // let a second service listen beside this one.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 1024) == 0) {
            listen_ = fd;
            break;
        }
        // errno is read before close, which may change it. The last failure is the one reported.
        why = std::strerror(errno);
        close(fd);
    }
    freeaddrinfo(found);
    if (listen_ < 0) throw std::runtime_error("cannot listen on " + where + ": " + why);
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    int bound = 0;
    numericHost(a, len, bound);
    return bound;
}

void HttpFront::start() {
    // Made before the threads, because they use it as soon as they run.
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    for (int i = 0; i < limits_.threads; ++i) workers_.emplace_back([this] { work(); });
    poller_ = std::thread([this] { pollLoop(); });
}

void HttpFront::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    // The poll thread is joined first, so nothing more is queued when the workers are told to
    // finish.
    if (poller_.joinable()) poller_.join();
    ready_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
    std::lock_guard lock(mutex_);
    // A worker that saw stopping_ with an empty queue may leave while the poll thread is still
    // dispatching, so queue_ can hold requests here. They are closed unanswered.
    for (auto& c : returned_) close(c->fd);
    for (auto& c : queue_) close(c->fd);
    returned_.clear();
    queue_.clear();
}

HttpFront::Counters HttpFront::counters() const {
    std::lock_guard lock(mutex_);
    Counters c = counters_;
    c.waiting = queue_.size();
    return c;
}

void HttpFront::wake() {
    if (wake_ < 0) return;
    const std::uint64_t one = 1;
    // A write that fails because the eventfd's counter is full loses nothing: the fd is readable
    // already.
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

void HttpFront::accept() {
    for (;;) {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        const int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // none left, or out of descriptors: the next turn tries again
        int port = 0;
        std::string address = numericHost(a, len, port);
        std::size_t& mine = perAddress_[address];
        const bool overAll = open_ >= limits_.maxConnections;
        // Addresses in unlimited still count toward maxConnections. With the default of 32, the
        // 33rd connection from one other address is refused.
        const bool overMine = mine >= limits_.maxPerAddress && !limits_.unlimited.count(address);
        if (overAll || overMine) {
            // The lookup above made a zero entry for a new address; a refused one must not leave
            // it behind.
            if (mine == 0) perAddress_.erase(address);
            {
                std::lock_guard lock(mutex_);
                ++counters_.refusedConnections;
            }
            sendNow(fd, overAll
                            ? canned(503, "Service Unavailable", "the service is full; try again later", "")
                            : canned(429, "Too Many Requests", "too many connections from one address", ""));
            close(fd);
            continue;
        }
        ++mine;
        ++open_;
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        c->address = std::move(address);
        c->port = port;
        c->since = Clock::now();
        reading_.emplace(fd, std::move(c));
    }
}

bool HttpFront::readFrom(Conn& c) {
    // Never more than one whole request and a little of the next.
    const std::size_t cap = limits_.maxHead + limits_.maxBody + 4096;
    char buf[16384];
    while (c.in.size() < cap) {
        const ssize_t n = recv(c.fd, buf, std::min(sizeof buf, cap - c.in.size()), 0);
        if (n > 0) {
            // The deadline runs from the first byte and later bytes do not move it, so a slow
            // sender cannot stretch its time.
            if (!c.started) {
                c.started = true;
                c.since = Clock::now();
            }
            c.in.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
}

// Parses a head once and keeps the result in headEnd and need; later calls for the same request
// only compare sizes. False means the caller must close the connection; true with ready unset
// means more bytes are due.
bool HttpFront::complete(Conn& c, bool& ready) {
    ready = false;
    if (c.headEnd == std::string::npos) {
        const auto end = c.in.find("\r\n\r\n");
        if (end == std::string::npos || end > limits_.maxHead) {
            // Without a blank line, up to maxHead bytes may still grow into a head. Beyond that
            // the request is refused without waiting for its end.
            if (c.in.size() <= limits_.maxHead) return true;
            sendNow(c.fd,
                    canned(431, "Request Header Fields Too Large", "the request head is too large", ""));
            return false;
        }
        c.headEnd = end;
        std::size_t length = 0, lengths = 0;
        bool chunked = false, expect = false;
        // Skips the request line. at stands on the CRLF before a header and next on the one after
        // it; the last header's next equals end, which stops the loop.
        std::size_t at = c.in.find("\r\n");
        while (at < end) {
            const std::size_t next = c.in.find("\r\n", at + 2);
            const std::string line = c.in.substr(at + 2, next - at - 2);
            at = next;
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string name = lower(trim(line.substr(0, colon))), value = trim(line.substr(colon + 1));
            if (name == "content-length") {
                ++lengths;
                // At most 12 digits keep stoull from overflowing, and digits alone rule out the
                // signs it would accept.
                if (value.empty() || value.size() > 12 ||
                    value.find_first_not_of("0123456789") != std::string::npos) {
                    sendNow(c.fd, canned(400, "Bad Request", "a bad Content-Length", "Content-Length"));
                    return false;
                }
                length = std::stoull(value);
            } else if (name == "transfer-encoding") {
                chunked = true;
            } else if (name == "expect") {
                expect = lower(value) == "100-continue";
            }
        }
        // Chunked bodies are not decoded here, and with two lengths it would be unclear where the
        // body ends and the next request starts.
        if (chunked || lengths > 1) {
            sendNow(c.fd, canned(411, "Length Required", "a body is sent with one Content-Length",
                                 "Content-Length"));
            return false;
        }
        if (length > limits_.maxBody) {
            sendNow(c.fd, canned(413, "Payload Too Large", "the body is larger than 64 KB", "body"));
            return false;
        }
        // The 4 is the CRLF pair that ends the head: with end at 100 and a length of 20 the
        // request takes 124 bytes.
        c.need = end + 4 + length;
        // The client may hold its body back until this interim answer comes. With the body already
        // here it is left out.
        if (expect && c.in.size() < c.need && !c.continued) {
            c.continued = true;
            sendNow(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
        }
    }
    ready = c.in.size() >= c.need;
    return true;
}

// For the poll thread only, since the counts have no lock. An address whose count falls to 0
// leaves the map.
void HttpFront::closeConn(std::unique_ptr<Conn> c) {
    close(c->fd);
    auto it = perAddress_.find(c->address);
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
    --open_;
}

// Takes the connection over either way: queued, or answered 503 and closed. The refusal goes out
// after the lock is released, so it does not hold up the workers.
void HttpFront::dispatch(std::unique_ptr<Conn> c) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() < limits_.queue) {
            queue_.push_back(std::move(c));
            ready_.notify_one();
            return;
        }
        ++counters_.overloaded;
    }
    sendNow(c->fd, canned(503, "Service Unavailable", "the service is busy; try again later", ""));
    closeConn(std::move(c));
}

void HttpFront::pollLoop() {
    std::vector<pollfd> fds;
    for (;;) {
        std::vector<std::unique_ptr<Conn>> back;
        std::vector<std::string> gone;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& c : returned_) back.push_back(std::move(c));
            returned_.clear();
            gone.swap(closedAddresses_);
        }
        // Workers close sockets but must not touch the poll thread's counts, so they leave the
        // address and the count is taken down here.
        for (const std::string& a : gone) {
            auto it = perAddress_.find(a);
            if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
            --open_;
        }
        // Bytes of the next request may already sit in the buffer, where poll cannot see them, so
        // a returned connection is checked before it waits again.
        for (auto& c : back) {
            bool ready = false;
            if (!complete(*c, ready))
                closeConn(std::move(c));
            else if (ready)
                dispatch(std::move(c));
            else
                reading_.emplace(c->fd, std::move(c));
        }

        // Expire what waited too long, and find the next deadline.
        const auto now = Clock::now();
        auto next = now + std::chrono::seconds(1);
        for (auto it = reading_.begin(); it != reading_.end();) {
            Conn& c = *it->second;
            const auto due = c.since + (c.started ? limits_.requestDeadline : limits_.idleTimeout);
            if (due <= now) {
                // An unfinished request is told with a 408; an idle connection is closed without
                // an answer.
                if (c.started) {
                    {
                        std::lock_guard lock(mutex_);
                        ++counters_.timedOut;
                    }
                    sendNow(c.fd, canned(408, "Request Timeout", "the request did not arrive in time", ""));
                }
                // Moved out first, because erase destroys the map's entry and closeConn still
                // needs the fd and the address.
                auto conn = std::move(it->second);
                it = reading_.erase(it);
                closeConn(std::move(conn));
                continue;
            }
            next = std::min(next, due);
            ++it;
        }

        fds.clear();
        fds.push_back({wake_, POLLIN, 0});
        fds.push_back({listen_, POLLIN, 0});
        for (const auto& [fd, c] : reading_) fds.push_back({fd, POLLIN, 0});
        // The cast rounds down, so 1 is added: with 4.6 ms left, waiting 4 would wake too early
        // and find nothing due.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        if (poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0 && errno != EINTR) break;
        if (fds[0].revents) {
            std::uint64_t n = 0;
            // Reading resets the eventfd to 0; otherwise poll would return at once from then on.
            [[maybe_unused]] const ssize_t r = ::read(wake_, &n, sizeof n);
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            auto it = reading_.find(fds[i].fd);
            if (it == reading_.end()) continue;
            bool ready = false;
            // A client that sent its request and closed its side still gets the answer.
            const bool open = readFrom(*it->second);
            if (!complete(*it->second, ready) || (!open && !ready)) {
                auto conn = std::move(it->second);
                reading_.erase(it);
                closeConn(std::move(conn));
            } else if (ready) {
                auto conn = std::move(it->second);
                reading_.erase(it);
                dispatch(std::move(conn));
            }
        }
        // Accepting comes last, so connections closed in this turn have already freed their places
        // under the caps.
        if (fds[1].revents) accept();
    }
    for (auto& [fd, c] : reading_) close(fd);
    reading_.clear();
    close(listen_);
    listen_ = -1;
}

void HttpFront::work() {
    for (;;) {
        std::unique_ptr<Conn> c;
        bool closing = false;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // stopping_ alone does not end a worker: it leaves once the queue is empty, so
            // requests already queued still get an answer.
            if (queue_.empty()) return;
            c = std::move(queue_.front());
            queue_.pop_front();
            closing = stopping_;
        }
        // The routes see the request without its ranges and expectations: this service answers whole,
        // and the body is here already.
        std::string request = c->in.substr(0, c->headEnd + 2);
        // request ends with the last header's CRLF, without the blank line. Lines are cut with
        // their own CRLF, so kept ones join as they are: at = 14 and next = 30 give the 16
        // characters from 16 on.
        std::size_t at = request.find("\r\n");
        std::string head = request.substr(0, at + 2);
        while (at + 2 < request.size()) {
            const std::size_t next = request.find("\r\n", at + 2);
            const std::string line = request.substr(at + 2, next - at);
            at = next;
            const std::string name = lower(trim(line.substr(0, line.find(':'))));
            if (name != "range" && name != "if-range" && name != "expect") head += line;
        }
        head += "\r\n";
        // The body alone: with headEnd 100 and need 124, 20 bytes from 104 on. Anything later
        // belongs to the next request.
        head.append(c->in, c->headEnd + 4, c->need - c->headEnd - 4);
        RequestStream stream(std::move(head), c->fd, c->address, c->port,
                             Clock::now() + limits_.writeTimeout);
        bool closed = false;
        // closing asks httplib to end the connection with this answer; closed comes back set when
        // the exchange ended it.
        const bool ok = routes_.process_request(stream, closing, closed,
                                                [](httplib::Request& req) { req.ranges.clear(); });
        // A request that followed now starts at 0, as complete expects.
        c->in.erase(0, c->need);
        std::lock_guard lock(mutex_);
        if (!ok || closed || closing || stream.failed()) {
            close(c->fd);
            closedAddresses_.push_back(c->address);
        } else {
            c->headEnd = std::string::npos;
            c->need = 0;
            c->continued = false;
            // Leftover bytes are the start of the next request, so its deadline runs from now;
            // with none, the idle time does.
            c->started = !c->in.empty();
            c->since = Clock::now();
            returned_.push_back(std::move(c));
        }
        wake();
    }
}

}  // namespace server
