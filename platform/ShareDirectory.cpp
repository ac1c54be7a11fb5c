#include "platform/ShareDirectory.h"

#include <stdexcept>
#include <system_error>

namespace platform {

std::filesystem::path ShareDirectory::locate(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "zorvex";
}

std::filesystem::path ShareDirectory::defaultPath() {
    // Resolved, so a link to the executable (say in ~/bin) still finds the tree it belongs to.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::runtime_error("cannot find the game's own executable (" + error.message() +
                                 "); pass --data DIR to name the folder of its tables");
    return locate(exe);
}

}  // namespace platform
