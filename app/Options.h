// The game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool analytics = false;
    bool bot = false;
    bool stats = false;
    bool fullscreen = false;
    bool vsync = true;
    bool gles = false;
    static constexpr int kMsaaAuto = -1;  // 4 on a graphics card, none on a software renderer
    int msaa = kMsaaAuto;
    std::string dataDir;
    std::string tablesDir;  // --data: the game's fixed tables, when not beside the executable
    std::string script;
    std::string clock;
    std::string lang;
    std::string scene;
    std::string screenshot;
    std::string logFile;
    bool verbose = false;
    int frames = 0;
    int width = 1280;
    int height = 720;
    std::optional<int> seed;
    std::string record;   // write the run to this file as it is played
    std::string replay;   // play a recorded run back
    std::string server;   // the room server, HOST:PORT
    std::string records;  // the records service's address; the store on the device without one
    // Simulated advert network.
    bool adsFailLoad = false;
    bool adsFailShow = false;
    std::optional<double> adsFill;
    std::optional<double> adsDelay;
};

// Parses argv; false with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usage();

}  // namespace app
