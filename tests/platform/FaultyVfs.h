// An SQLite VFS over the real one whose writes can be made to fail as on a full disk, installed as the
// default while it lives: the stores' disk-full paths run on any machine, no tiny file system needed.
#pragma once

#include <sqlite3.h>

#include <atomic>

class FaultyVfs {
public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // While set, every write and every growth of a file fails with SQLITE_FULL.
    static void setFull(bool full) { full_ = full; }

private:
    static std::atomic<bool> full_;
    friend struct FaultyFile;
    sqlite3_vfs vfs_{};
};
