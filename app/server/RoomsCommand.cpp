// zorvex-server rooms: the room service on ENet (and WebSocket for browsers), alone or as one node of
// several sharing a Redis.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/BotPilots.h"
#include "app/server/ServerCommands.h"
#include "server/rooms/RedisDirectory.h"
#include "server/rooms/RoomHost.h"

namespace app::server {

namespace {

// Turns the options into one host configuration, then builds 1 to 64 nodes from it, each a host
// with its pilots and, given a Redis URL, a directory. Every node is built before any host is
// started. The first host then runs on the calling thread and the others through start(), until a
// signal handler ends the first through the shared pointer `running`. After that all hosts are
// stopped and their directories detached before anything is destroyed. The exit code is 0 after
// help or a normal stop, 2 for bad arguments and 1 for an exception.
constexpr const char* kRoomsUsage = R"(usage: zorvex-server rooms [options]

The room service of the online battle: rooms of up to five players over ENet (UDP), and over
WebSocket (TCP) for the game in a browser with --ws-port.

Options:
  --port N               UDP port to listen on (default 7777; 0 takes a free one)
  --bind ADDR            address to listen on (default 0.0.0.0, every interface)
  --ws-port N            also listen for browsers on this TCP port, WebSocket (ws://ADDR:N/), in
                         the same rooms; 0 takes a free one (default: none). Pages from any origin
                         may connect
  --redis URL            share rooms and player counts with the other nodes through this Redis,
                         redis://HOST[:PORT][/DB] (default: none, a node of its own)
  --node-address H:P     where clients reach this node, as the other nodes send them here
                         (default: the bind address and port; required with --redis when
                         binding 0.0.0.0)
  --hosts N              serve on N threads (1..64, default 1), each a node of its own on ports
                         PORT..PORT+N-1 (so one a core); with N > 1 --redis ties them: a player
                         who finds no room anywhere is sent to make one on the node with fewest;
                         the bot pilots are shared out among them
  --timeout MS           a client that does not answer for this long is dropped (default 5000)
  --bots N               fill a room with players to N bot pilots (0..4, default 0: none) when it
                         has had fewer than N + 1 pilots for 3 seconds; they fly on this machine,
                         at most 48 at a time (one core)
  --help                 show this help and exit
)";

// The host that serves on the main thread, set while it does: a signal ends its run, and then the
// command stops the other nodes.
::server::rooms::RoomHost* running = nullptr;

// Does nothing while `running` is null, which it is again once run() has returned, although the
// handlers stay installed.
extern "C" void onSignal(int) {
    if (running) running->stop();
}

// The whole string must be one number in lo..hi: "12x" stops after two of its three characters and
// is refused. std::stol throws on empty or overflowing text, which the catch turns into false.
// `out` changes only on success.
bool toInt(const std::string& s, long lo, long hi, long& out) {
    try {
        std::size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

int runRooms(const std::vector<std::string>& args) {
    ::server::rooms::RoomHostConfig config;
    // Refusals and counters, one whole line at a time (the directory writes from its own thread).
    config.log = [](const std::string& line) { std::cerr << "zorvex-server rooms: " + line + "\n"; };
    // The timeout and the browser port keep RoomHostConfig's own defaults unless an option sets
    // them.
    config.bind = "0.0.0.0";
    config.port = 7777;
    std::string redis;
    std::string nodeAddress;
    long bots = 0;
    long hosts = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--bind --port" binds to "--port". It
        // moves `i` itself, and the loop's own step then passes the value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                std::cerr << "zorvex-server rooms: " << a << " needs a value\n";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        // Options act in order: help after a bad option is not reached, and options after help are
        // not looked at.
        if (a == "--help" || a == "-h") {
            std::cout << kRoomsUsage;
            return 0;
        } else if (a == "--port") {
            if (!value(v)) return 2;
            if (!toInt(v, 0, 65535, n)) {
                std::cerr << "zorvex-server rooms: --port takes 0..65535, not '" << v << "'\n";
                return 2;
            }
            config.port = static_cast<std::uint16_t>(n);
        } else if (a == "--ws-port") {
            if (!value(v)) return 2;
            if (!toInt(v, 0, 65535, n)) {
                std::cerr << "zorvex-server rooms: --ws-port takes 0..65535, not '" << v << "'\n";
                return 2;
            }
            // Setting it is what asks for the browser listener, so 0 counts as asked for; later
            // tests check whether it is set, not its value.
            config.webSocketPort = static_cast<std::uint16_t>(n);
        } else if (a == "--bind") {
            if (!value(config.bind)) return 2;
        } else if (a == "--redis") {
            if (!value(redis)) return 2;
        } else if (a == "--node-address") {
            if (!value(nodeAddress)) return 2;
        } else if (a == "--hosts") {
            if (!value(v)) return 2;
            if (!toInt(v, 1, 64, hosts)) {
                std::cerr << "zorvex-server rooms: --hosts takes 1..64, not '" << v << "'\n";
                return 2;
            }
        } else if (a == "--timeout") {
            if (!value(v)) return 2;
            if (!toInt(v, 500, 60000, n)) {
                std::cerr << "zorvex-server rooms: --timeout takes 500..60000 ms, not '" << v << "'\n";
                return 2;
            }
            config.timeoutMs = static_cast<std::uint32_t>(n);
        } else if (a == "--bots") {
            if (!value(v)) return 2;
            if (!toInt(v, 0, 4, bots)) {
                std::cerr << "zorvex-server rooms: --bots takes 0..4, not '" << v << "'\n";
                return 2;
            }
        } else {
            std::cerr << "zorvex-server rooms: unknown option '" << a << "'\n" << kRoomsUsage;
            return 2;
        }
    }
    if (hosts > 1 && redis.empty()) {
        std::cerr << "zorvex-server rooms: --hosts N > 1 needs --redis, which sends players between them\n";
        return 2;
    }
    // The last node's port must fit 16 bits, or the cast below would wrap: four hosts from 65532
    // end at 65535 and pass, from 65533 they are refused.
    if (hosts > 1 && static_cast<long>(config.port) + hosts - 1 > 65535) {
        std::cerr << "zorvex-server rooms: ports " << config.port << ".." << config.port + hosts - 1
                  << " do not all exist\n";
        return 2;
    }
    if (!nodeAddress.empty() && nodeAddress.rfind(':') == std::string::npos) {
        std::cerr << "zorvex-server rooms: --node-address takes HOST:PORT, not '" << nodeAddress << "'\n";
        return 2;
    }
    try {
        // One node a thread: a host, its pilots (which outlive its thread, which calls them) and its
        // directory. Node i listens on PORT + i and is reached at the node address's port + i.
        struct Node {
            // Members are destroyed in reverse order. The pilots come first so that they go last,
            // after the host whose callBot holds a raw pointer to them. The directory goes before
            // the host, so at shutdown the core has to let go of it beforehand.
            std::unique_ptr<BotPilots> pilots;
            std::unique_ptr<::server::rooms::RoomHost> host;
            std::unique_ptr<::server::rooms::RedisDirectory> directory;
        };
        std::vector<Node> nodes(static_cast<std::size_t>(hosts));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            Node& node = nodes[i];
            ::server::rooms::RoomHostConfig c = config;
            c.port = static_cast<std::uint16_t>(config.port + i);
            // Browsers reach the first node: a redirect names an ENet address, which a page cannot follow.
            if (i > 0) c.webSocketPort.reset();
            BotPilotsConfig pilotsConfig;
            // What one core steps at the physics rate, shared by the nodes.
            pilotsConfig.maxBots = std::max<int>(4, 48 / static_cast<int>(hosts));
            // On this machine: loopback when the host serves every interface.
            if (config.bind != "0.0.0.0") pilotsConfig.host = config.bind;
            node.pilots = std::make_unique<BotPilots>(pilotsConfig);
            // callBot must be in the configuration before the host is built from it, while the
            // pilots can start only afterwards, because they need the port the host really has;
            // c.port may be 0.
            if (bots > 0) {
                c.core.botsPerRoom = static_cast<int>(bots);
                c.core.callBot = [p = node.pilots.get()](std::uint64_t ticket) { p->call(ticket); };
            }
            node.host = std::make_unique<::server::rooms::RoomHost>(c);
            if (bots > 0) node.pilots->start(node.host->port());
            std::string address = config.bind + ":" + std::to_string(node.host->port());
            if (!nodeAddress.empty()) {
                const auto colon = nodeAddress.rfind(':');
                long base = 0;
                // The upper limit leaves room for the last node: with four hosts the base may be
                // at most 65532. Given H:9000, node 2 is announced as H:9002. The split is at the
                // last colon, so a host part may hold colons itself.
                if (!toInt(nodeAddress.substr(colon + 1), 1, 65535 - (hosts - 1), base)) {
                    std::cerr << "zorvex-server rooms: --node-address takes HOST:PORT, not '" << nodeAddress
                              << "'\n";
                    return 2;
                }
                address = nodeAddress.substr(0, colon) + ":" + std::to_string(base + static_cast<long>(i));
            }
            if (!redis.empty()) {
                if (config.bind == "0.0.0.0" && address.rfind("0.0.0.0:", 0) == 0) {
                    std::cerr << "zorvex-server rooms: with --redis and --bind 0.0.0.0, say where clients "
                                 "reach this node with --node-address HOST:PORT\n";
                    return 2;
                }
                ::server::rooms::RedisDirectoryConfig directoryConfig;
                // On the directory's own thread: one whole line at a time.
                directoryConfig.log = [](const std::string& line) {
                    std::cerr << "zorvex-server rooms: " + line + "\n";
                };
                node.directory =
                    std::make_unique<::server::rooms::RedisDirectory>(redis, address, directoryConfig);
                // The core gets a plain pointer and the Node keeps ownership. This happens before
                // the host is started.
                node.host->withCore(
                    [&](::server::rooms::RoomCore& core) { core.setDirectory(node.directory.get()); });
            }
            std::cout << "zorvex-server rooms: serving on " << config.bind << ":" << node.host->port()
                      << (redis.empty() ? "" : " as node " + address + " of " + redis)
                      << (c.webSocketPort ? ", browsers on ws://" + config.bind + ":" +
                                                std::to_string(node.host->webSocketPort()) + "/"
                                          : std::string())
                      << std::endl;
        }
        // The first node serves on this thread, the others on their own.
        for (std::size_t i = 1; i < nodes.size(); ++i) nodes[i].host->start();
        // Set before the handlers are installed, so that a handled signal finds a host to stop,
        // and cleared after run() so that a second signal during shutdown does nothing.
        running = nodes[0].host.get();
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        nodes[0].host->run();
        running = nullptr;
        // Includes the first host, whose run has already ended. Only after every host has been
        // told to stop are the directories taken from the cores, while both still exist.
        for (auto& node : nodes) node.host->stop();
        for (auto& node : nodes)
            node.host->withCore([](::server::rooms::RoomCore& core) { core.setDirectory(nullptr); });
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "zorvex-server rooms: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app::server
