// Where the fixed tables are found: beside the executable, wherever its tree was put.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ShareDirectory.h"

namespace {

using platform::ShareDirectory;

TEST(ShareDirectoryTest, TablesSitBesideTheExecutablesBin) {
    EXPECT_EQ(ShareDirectory::locate("/opt/zorvex/bin/zorvex"), "/opt/zorvex/share/zorvex");
    EXPECT_EQ(ShareDirectory::locate("/home/u/moved/bin/zorvex"), "/home/u/moved/share/zorvex");
    // This test binary sits one folder below the build tree, whose share/zorvex is the source's data/.
    EXPECT_TRUE(std::filesystem::is_regular_file(ShareDirectory::defaultPath() / "stations.txt"));
}

}  // namespace
