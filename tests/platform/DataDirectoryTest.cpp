// Where the data directory is, and that it is made when missing.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/DataDirectory.h"

namespace {

using platform::DataDirectory;

TEST(DataDirectoryTest, LocateFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"/data", "/home/u", "/data/zorvex"},
        {nullptr, "/home/u", "/home/u/.local/share/zorvex"},
        {"", "/home/u", "/home/u/.local/share/zorvex"},
        {"relative/dir", "/home/u", "/home/u/.local/share/zorvex"},  // ignored, as XDG says
    };
    // An absolute XDG value wins; when it is null, empty or relative the path is built from the
    // home directory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DataDirectory::locate(c.xdg, c.home), c.expected);
    }
    // With neither value usable there is no directory to fall back on, so locate throws. An empty
    // home counts as none.
    EXPECT_THROW(DataDirectory::locate(nullptr, nullptr), std::runtime_error);
    EXPECT_THROW(DataDirectory::locate("relative", ""), std::runtime_error);
}

TEST(DataDirectoryTest, DefaultPathIsCreated) {
    TempDir dir;
    // The test makes neither "a" nor "b", so the missing parents have to be created as well.
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path() / "a" / "b").c_str());
    const auto path = DataDirectory::defaultPath();
    EXPECT_EQ(path, dir.path() / "a" / "b" / "zorvex");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(DataDirectory::defaultPath(), path);  // and found again as it is

    // A plain file stands where a parent directory is needed, so nothing can be created below it
    // and the call must throw.
    std::ofstream(dir.path() / "blocker") << "x";
    ScopedEnv blocked("XDG_DATA_HOME", (dir.path() / "blocker").c_str());
    EXPECT_THROW(DataDirectory::defaultPath(), std::runtime_error);
}

}  // namespace
