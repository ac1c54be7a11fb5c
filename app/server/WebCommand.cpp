// zorvex-server web: serves the browser build's page (build/web/page) over HTTP, each file with its type
// and, to a browser that takes it, compressed with gzip once at start.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/server/ServerCommands.h"

namespace app::server {

namespace {

// Reads the whole page directory into memory at start, with a gzip copy beside each body that
// shrinks enough, and answers GET requests from that map alone, so a file changed on disk shows
// only after a restart. The options, index.html, the loading and the port are checked in that
// order, and serving begins only when all have passed. A second thread then serves while the
// calling thread waits for a signal, stops the server and joins it. The handler reads the map
// without a lock, which holds because nothing changes it after loading.
constexpr const char* kUsage =
    "usage: zorvex-server web [options]\n"
    "  --dir DIR       the built page (default build/web/page)\n"
    "  --listen HOST   address to serve on (default 127.0.0.1)\n"
    "  --port N        port (default 8480; 0 picks a free one)\n";

struct File {
    std::string type;
    std::string body;
    std::string gzip;  // empty when compressing does not pay
};

// Only the last extension counts and case matters: "a.js.map" and "A.PNG" both fall back to
// application/octet-stream.
std::string typeOf(const std::filesystem::path& p) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
    };
    auto it = types.find(p.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

// gzip at the best level; empty if it does not save at least a tenth.
std::string gzipped(const std::string& in) {
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own, as "Content-Encoding: gzip" requires.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Sized for the worst case, so that a single deflate call with Z_FINISH can end the stream;
    // the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // From 1000 bytes, 900 are kept (9000 is not above 9000) and 901 are dropped. An empty file
    // yields only header and trailer, so it is dropped too.
    if (rc != Z_STREAM_END || out.size() * 10 > in.size() * 9) return {};
    return out;
}

// Every regular file below `dir`, by its path from there ("/zorvex.wasm"). Only these are served, so no
// request reaches anything else on the disk.
std::map<std::string, File> load(const std::filesystem::path& dir) {
    std::map<std::string, File> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        File f;
        f.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the stream failed without reaching its end. One such
        // file ends the whole load, and runWeb returns 1.
        if (!in && !in.eof()) throw std::runtime_error("cannot read " + entry.path().string());
        f.type = typeOf(entry.path());
        f.gzip = gzipped(f.body);
        // The key has to look like a request path: a leading slash and forward slashes, as in
        // "/js/a.js" for js/a.js below `dir`.
        files["/" + entry.path().lexically_relative(dir).generic_string()] = std::move(f);
    }
    return files;
}

bool acceptsGzip(const httplib::Request& req) {
    const std::string accepted = req.get_header_value("Accept-Encoding");
    return accepted.find("gzip") != std::string::npos;
}

}  // namespace

int runWeb(const std::vector<std::string>& args) {
    std::filesystem::path dir = "build/web/page";
    std::string host = "127.0.0.1";
    int port = 8480;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that comes last without its value matches no branch and is reported as a bad
        // argument.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--dir" && hasValue) {
            dir = args[++i];
        } else if (a == "--listen" && hasValue) {
            host = args[++i];
        } else if (a == "--port" && hasValue) {
            const std::string v = args[++i];
            // The order matters: at most five digits are let through to std::stoi, so it cannot
            // throw, and 99999 still fits an int before the range test refuses it.
            if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(v) > 65535) {
                std::cerr << "zorvex-server web: --port takes 0..65535, not '" << v << "'\n";
                return 2;
            }
            port = std::stoi(v);
        } else {
            std::cerr << "zorvex-server web: bad argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    std::error_code ec;
    // The error_code form returns false where the other would throw, as this stands outside the
    // try.
    if (!std::filesystem::is_regular_file(dir / "index.html", ec)) {
        std::cerr << "zorvex-server web: no page in " << dir.string()
                  << " (build it: bash scripts/run.sh --web, or see the README)\n";
        return 2;
    }
    std::map<std::string, File> files;
    try {
        files = load(dir);
    } catch (const std::exception& e) {
        std::cerr << "zorvex-server web: " << e.what() << "\n";
        return 1;
    }
    std::size_t plain = 0, sent = 0;
    for (const auto& [path, f] : files) {
        plain += f.body.size();
        sent += f.gzip.empty() ? f.body.size() : f.gzip.size();
    }

    // SIGINT and SIGTERM are taken by this thread alone, as the records service does.
    sigset_t stopSignals;
    // Must come before the serving thread is created, since a new thread inherits the mask, and
    // sigwait needs the signals blocked to collect them.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server http;
    http.Get(R"(/.*)", [&files](const httplib::Request& req, httplib::Response& res) {
        // An exact lookup; the request path is never joined to a disk path. Only "/" stands for an
        // index page, so "/sub/" gives 404.
        auto it = files.find(req.path == "/" ? "/index.html" : req.path);
        if (it == files.end()) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        const File& f = it->second;
        res.set_header("Cache-Control", "no-cache");
        res.set_header("X-Content-Type-Options", "nosniff");
        // Sent with both forms, so that a cache does not hand the gzip copy to a client that did
        // not ask for it.
        res.set_header("Vary", "Accept-Encoding");
        if (!f.gzip.empty() && acceptsGzip(req)) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(f.gzip, f.type);
        } else {
            res.set_content(f.body, f.type);
        }
    });
    // Binding here, before the thread exists, lets a failure return with nothing to join and gives
    // the message below the real port when 0 was asked for.
    const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        std::cerr << "zorvex-server web: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    std::thread serving([&http] { http.listen_after_bind(); });
    std::cout << "web: serving " << dir.string() << " (" << files.size() << " files, " << plain / 1024
              << " KB, " << sent / 1024 << " KB compressed) at http://" << host << ":" << bound << "/"
              << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::cerr << "web: stopping\n";
    http.stop();
    // The thread uses `http` and `files`, both locals here, so it must end before they are
    // destroyed.
    serving.join();
    return 0;
}

}  // namespace app::server
