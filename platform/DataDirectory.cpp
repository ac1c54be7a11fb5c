/*
 * Chooses the per-user data directory from the environment and makes sure it exists. Choosing is
 * kept apart from creating: the first works on the strings it is given and the second touches the
 * disk, with both reporting failure by throwing.
 */
#include "platform/DataDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace platform {

std::filesystem::path DataDirectory::locate(const char* xdgDataHome, const char* home) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome != nullptr && *xdgDataHome != '\0') {
        const std::filesystem::path xdg{xdgDataHome};
        // A relative path falls through to HOME, just as an unset or empty one does.
        if (xdg.is_absolute()) return xdg / "zorvex";
    }
    if (home != nullptr && *home != '\0') return std::filesystem::path{home} / ".local" / "share" / "zorvex";
    throw std::runtime_error("cannot find a data directory: neither XDG_DATA_HOME nor HOME is set");
}

std::filesystem::path DataDirectory::defaultPath() {
    std::filesystem::path dir = locate(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // Created before it is returned, so callers get a path that exists.
    ensure(dir);
    return dir;
}

void DataDirectory::ensure(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // A directory that already exists is no error, so repeated calls do no harm.
    if (error) {
        throw std::runtime_error("cannot create the data directory " + dir.string() + ": " + error.message());
    }
    if (!std::filesystem::is_directory(dir, error)) {
        throw std::runtime_error("the data directory " + dir.string() + " is not a directory");
    }
}

}  // namespace platform
