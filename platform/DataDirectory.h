// Where the game keeps its files on this machine: the user's XDG data directory.
#pragma once

#include <filesystem>

namespace platform {

class DataDirectory {
public:
    // $XDG_DATA_HOME/zorvex when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/zorvex.
    // Either argument may be null. Throws std::runtime_error when neither gives a place.
    static std::filesystem::path locate(const char* xdgDataHome, const char* home);

    // The directory from this process's environment, created if missing. Throws std::runtime_error
    // with the path when it cannot be created.
    static std::filesystem::path defaultPath();

    // Creates `dir` and its parents if missing; throws std::runtime_error with the path on failure.
    static void ensure(const std::filesystem::path& dir);
};

}  // namespace platform
