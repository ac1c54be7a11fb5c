// Where the game's fixed tables (stations, texts) are: beside the executable, as installed, so an
// installed tree can be moved anywhere.
#pragma once

#include <filesystem>

namespace platform {

class ShareDirectory {
public:
    // <folder of the executable>/../share/zorvex. The build tree mirrors this: <build>/share/zorvex
    // links to the source tree's data/, so programs built there find the tables being edited.
    static std::filesystem::path locate(const std::filesystem::path& executable);

    // The folder for this process (/proc/self/exe). Throws std::runtime_error when the executable
    // cannot be found.
    static std::filesystem::path defaultPath();
};

}  // namespace platform
