/*
 * Puts a thin layer between SQLite and the platform's own VFS: calls are handed on to the real
 * one, except that writes and syncs return SQLITE_FULL while a shared flag is set. The constructor
 * registers the layer as the default, so databases opened afterwards without naming a VFS go
 * through it. Its xOpen opens the real file behind a small header and gives SQLite the wrapper
 * methods, which find the real file again from that header. Create the object before opening a
 * database and close the database before the object ends, because open connections keep using its
 * vfs_.
 */
#include "FaultyVfs.h"

#include <cstring>
#include <new>

// One flag for the whole process, since SQLite's callbacks are plain functions with no FaultyVfs
// object at hand.
std::atomic<bool> FaultyVfs::full_{false};

namespace {

// Looked up once and kept. The first call must come before our VFS is registered as the default,
// or the lookup would return our own and every call would go round in a circle; the constructor
// sees to that.
sqlite3_vfs* real() {
    static sqlite3_vfs* r = sqlite3_vfs_find(nullptr);
    return r;
}

// Our file: the methods pointer SQLite reads first, then the real file right behind it.
struct Shim {
    // Must stay the first member: SQLite's file pointer is cast to Shim, and SQLite reads pMethods
    // through it.
    sqlite3_file base;
    // The address just past the Shim, in room reserved by szOsFile. If a Shim took 8 bytes and a
    // real file 120, SQLite would allocate 128 and the real file would start at byte 8.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Shim* shim(sqlite3_file* f) {
    return reinterpret_cast<Shim*>(f);
}

}  // namespace

// The friend that lets the free functions below read the private flag. It stands outside the
// unnamed namespaces because the friend declaration in the header means the global struct.
struct FaultyFile {
    static bool full() { return FaultyVfs::full_; }
};

namespace {

// Closes the real file only; the memory of both belongs to SQLite.
int xClose(sqlite3_file* f) {
    return shim(f)->inner()->pMethods->xClose(shim(f)->inner());
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return shim(f)->inner()->pMethods->xRead(shim(f)->inner(), p, n, o);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    // Checked before anything is passed on, so a refused write leaves the file as it was.
    if (FaultyFile::full()) return SQLITE_FULL;
    return shim(f)->inner()->pMethods->xWrite(shim(f)->inner(), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return shim(f)->inner()->pMethods->xTruncate(shim(f)->inner(), size);
}
int xSync(sqlite3_file* f, int flags) {
    // Syncs fail too, so data written before the flag was set cannot be confirmed as being on the
    // disk.
    if (FaultyFile::full()) return SQLITE_FULL;
    return shim(f)->inner()->pMethods->xSync(shim(f)->inner(), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return shim(f)->inner()->pMethods->xFileSize(shim(f)->inner(), size);
}
int xLock(sqlite3_file* f, int l) {
    return shim(f)->inner()->pMethods->xLock(shim(f)->inner(), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return shim(f)->inner()->pMethods->xUnlock(shim(f)->inner(), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return shim(f)->inner()->pMethods->xCheckReservedLock(shim(f)->inner(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return shim(f)->inner()->pMethods->xFileControl(shim(f)->inner(), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return shim(f)->inner()->pMethods->xSectorSize(shim(f)->inner());
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return shim(f)->inner()->pMethods->xDeviceCharacteristics(shim(f)->inner());
}
// The four shared-memory calls serve SQLite's write-ahead log index and do not look at the flag.
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return shim(f)->inner()->pMethods->xShmMap(shim(f)->inner(), page, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return shim(f)->inner()->pMethods->xShmLock(shim(f)->inner(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    shim(f)->inner()->pMethods->xShmBarrier(shim(f)->inner());
}
int xShmUnmap(sqlite3_file* f, int del) {
    return shim(f)->inner()->pMethods->xShmUnmap(shim(f)->inner(), del);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return shim(f)->inner()->pMethods->xFetch(shim(f)->inner(), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return shim(f)->inner()->pMethods->xUnfetch(shim(f)->inner(), o, p);
}

// The entries go by position and must follow the order in sqlite3_io_methods. Version 3 tells
// SQLite that the table reaches as far as xFetch and xUnfetch.
const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    Shim* s = shim(f);
    s->base.pMethods = nullptr;
    // The real VFS may set its methods even when it returns an error. The Shim then gets its own
    // as well, so the xClose that SQLite makes still reaches the real file.
    const int rc = real()->xOpen(real(), name, s->inner(), flags, outFlags);
    // SQLite calls xClose only when pMethods is set, so a failed open leaves it null.
    if (s->inner()->pMethods != nullptr) s->base.pMethods = &kMethods;
    return rc;
}
// Here and below real() is passed in place of the pointer received, because the real functions
// expect their own VFS object.
int xDelete(sqlite3_vfs*, const char* name, int sync) {
    return real()->xDelete(real(), name, sync);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real()->xAccess(real(), name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real()->xFullPathname(real(), name, n, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return real()->xRandomness(real(), n, out);
}
int xSleep(sqlite3_vfs*, int us) {
    return real()->xSleep(real(), us);
}
int xCurrentTime(sqlite3_vfs*, double* t) {
    return real()->xCurrentTime(real(), t);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return real()->xGetLastError ? real()->xGetLastError(real(), n, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return real()->xCurrentTimeInt64(real(), t);
}

}  // namespace

FaultyVfs::FaultyVfs() {
    sqlite3_vfs* r = real();
    // Version 2 takes in xCurrentTimeInt64 and stops before the system-call entries, which stay
    // null.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per file, enough for the Shim and the real file behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(Shim)) + r->szOsFile;
    vfs_.mxPathname = r->mxPathname;
    vfs_.zName = "zorvex-faulty";
    vfs_.xOpen = xOpen;
    vfs_.xDelete = xDelete;
    vfs_.xAccess = xAccess;
    vfs_.xFullPathname = xFullPathname;
    vfs_.xDlOpen = r->xDlOpen;
    vfs_.xDlError = r->xDlError;
    vfs_.xDlSym = r->xDlSym;
    vfs_.xDlClose = r->xDlClose;
    vfs_.xRandomness = xRandomness;
    vfs_.xSleep = xSleep;
    vfs_.xCurrentTime = xCurrentTime;
    vfs_.xGetLastError = xGetLastError;
    vfs_.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The flag outlives each object, so it is cleared to start every test with a working disk.
    full_ = false;
    sqlite3_vfs_register(&vfs_, 1);
}

FaultyVfs::~FaultyVfs() {
    full_ = false;
    // SQLite holds a pointer to this member, so it must be unregistered before the object's memory
    // goes. The real VFS is then named as the default outright.
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real(), 1);
}
