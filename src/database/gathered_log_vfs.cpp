#include "database/gathered_log_vfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// Why gathering the log is safe. The engine writes a commit's frames one by one, each as a
// 24-byte header and its page, then (synchronous FULL or EXTRA) syncs the log, and only after
// that writes the shared index header that tells readers, in this process or another, how many
// frames there are. The layer writes everything it holds before the sync is passed on, and
// before any read, size, truncation, file control or close of the log, so a reader is never told
// of a frame the file does not hold, and the connection itself reads back what it wrote (a
// spilled page cache included). Below FULL the engine updates the index without syncing the log,
// so a connection that asks for a lower level passes every write straight through.

namespace {

struct LayerFile {
    sqlite3_file base;
    sqlite3_file* below = nullptr;
    // For a log: the database file of the same connection, when this layer opened it.
    LayerFile* database = nullptr;
    bool isLog = false;
    // For a database file: false from the moment its connection asked for a level below FULL,
    // for the rest of the connection's life (a pragma can be prepared and never run).
    bool fullSync = true;
    unsigned char* buffer = nullptr;
    int used = 0;
    sqlite3_int64 start = 0;
    // The error of a write that a file control ran and whose answer the engine may ignore: the
    // next sync answers it, so the commit fails.
    int pendingError = SQLITE_OK;
};

sqlite3_vfs* belowOf(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

LayerFile* layerOf(sqlite3_file* file)
{
    return reinterpret_cast<LayerFile*>(file);
}

constexpr int layerFileSize()
{
    return int((sizeof(LayerFile) + 7) & ~std::size_t(7));
}

int flush(LayerFile* file)
{
    if (file->used == 0)
        return SQLITE_OK;
    const int size = file->used;
    file->used = 0;
    return file->below->pMethods->xWrite(file->below, file->buffer, size, file->start);
}

bool gathers(const LayerFile* file)
{
    return file->isLog && file->database && file->database->fullSync;
}

bool isFullLevel(const char* value)
{
    if (value[0] >= '0' && value[0] <= '9') {
        const int level = std::atoi(value);
        return level == 2 || level == 3;
    }
    return sqlite3_stricmp(value, "full") == 0 || sqlite3_stricmp(value, "extra") == 0;
}

int layerClose(sqlite3_file* file)
{
    LayerFile* self = layerOf(file);
    const int flushed = flush(self);
    const int closed = self->below->pMethods->xClose(self->below);
    std::free(self->buffer);
    self->buffer = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

int layerRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
{
    LayerFile* self = layerOf(file);
    if (const int rc = flush(self); rc != SQLITE_OK)
        return rc;
    return self->below->pMethods->xRead(self->below, out, amount, offset);
}

int layerWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    LayerFile* self = layerOf(file);
    const bool contiguous = self->used > 0 && offset == self->start + self->used;
    if (!gathers(self) || amount > kGatheredLogBytes) {
        if (const int rc = flush(self); rc != SQLITE_OK)
            return rc;
        return self->below->pMethods->xWrite(self->below, data, amount, offset);
    }
    if ((self->used > 0 && !contiguous) || self->used + amount > kGatheredLogBytes) {
        if (const int rc = flush(self); rc != SQLITE_OK)
            return rc;
    }
    if (!self->buffer) {
        self->buffer = static_cast<unsigned char*>(std::malloc(kGatheredLogBytes));
        if (!self->buffer)
            return self->below->pMethods->xWrite(self->below, data, amount, offset);
    }
    if (self->used == 0)
        self->start = offset;
    std::memcpy(self->buffer + self->used, data, std::size_t(amount));
    self->used += amount;
    return SQLITE_OK;
}

int layerTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    LayerFile* self = layerOf(file);
    if (const int rc = flush(self); rc != SQLITE_OK)
        return rc;
    return self->below->pMethods->xTruncate(self->below, size);
}

int layerSync(sqlite3_file* file, int flags)
{
    LayerFile* self = layerOf(file);
    int rc = flush(self);
    if (rc == SQLITE_OK && self->pendingError != SQLITE_OK)
        rc = self->pendingError;
    self->pendingError = SQLITE_OK;
    if (rc != SQLITE_OK)
        return rc;
    return self->below->pMethods->xSync(self->below, flags);
}

int layerFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    LayerFile* self = layerOf(file);
    if (const int rc = flush(self); rc != SQLITE_OK)
        return rc;
    return self->below->pMethods->xFileSize(self->below, size);
}

int layerLock(sqlite3_file* file, int level)
{
    return layerOf(file)->below->pMethods->xLock(layerOf(file)->below, level);
}

int layerUnlock(sqlite3_file* file, int level)
{
    return layerOf(file)->below->pMethods->xUnlock(layerOf(file)->below, level);
}

int layerCheckReservedLock(sqlite3_file* file, int* out)
{
    return layerOf(file)->below->pMethods->xCheckReservedLock(layerOf(file)->below, out);
}

int layerFileControl(sqlite3_file* file, int op, void* arg)
{
    LayerFile* self = layerOf(file);
    if (const int rc = flush(self); rc != SQLITE_OK) {
        self->pendingError = rc;
        return rc;
    }
    if (op == SQLITE_FCNTL_PRAGMA && !self->isLog) {
        char** words = static_cast<char**>(arg);
        if (words[1] && words[2] && sqlite3_stricmp(words[1], "synchronous") == 0 && !isFullLevel(words[2]))
            self->fullSync = false;
    }
    return self->below->pMethods->xFileControl(self->below, op, arg);
}

int layerSectorSize(sqlite3_file* file)
{
    return layerOf(file)->below->pMethods->xSectorSize(layerOf(file)->below);
}

int layerDeviceCharacteristics(sqlite3_file* file)
{
    return layerOf(file)->below->pMethods->xDeviceCharacteristics(layerOf(file)->below);
}

int layerShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* below = layerOf(file)->below;
    if (below->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    return below->pMethods->xShmMap(below, region, size, extend, out);
}

int layerShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    sqlite3_file* below = layerOf(file)->below;
    if (below->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMLOCK;
    return below->pMethods->xShmLock(below, offset, count, flags);
}

void layerShmBarrier(sqlite3_file* file)
{
    sqlite3_file* below = layerOf(file)->below;
    if (below->pMethods->iVersion >= 2)
        below->pMethods->xShmBarrier(below);
}

int layerShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* below = layerOf(file)->below;
    if (below->pMethods->iVersion < 2)
        return SQLITE_OK;
    return below->pMethods->xShmUnmap(below, deleteFlag);
}

int layerFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    LayerFile* self = layerOf(file);
    *out = nullptr;
    if (self->below->pMethods->iVersion < 3)
        return SQLITE_OK;
    if (const int rc = flush(self); rc != SQLITE_OK)
        return rc;
    return self->below->pMethods->xFetch(self->below, offset, amount, out);
}

int layerUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* below = layerOf(file)->below;
    if (below->pMethods->iVersion < 3)
        return SQLITE_OK;
    return below->pMethods->xUnfetch(below, offset, page);
}

const sqlite3_io_methods kLayerMethods = {
    3,
    &layerClose,
    &layerRead,
    &layerWrite,
    &layerTruncate,
    &layerSync,
    &layerFileSize,
    &layerLock,
    &layerUnlock,
    &layerCheckReservedLock,
    &layerFileControl,
    &layerSectorSize,
    &layerDeviceCharacteristics,
    &layerShmMap,
    &layerShmLock,
    &layerShmBarrier,
    &layerShmUnmap,
    &layerFetch,
    &layerUnfetch,
};

int layerOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* self = new (file) LayerFile();
    self->below = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + layerFileSize());
    self->below->pMethods = nullptr;
    sqlite3_vfs* below = belowOf(vfs);
    const int rc = below->xOpen(below, name, self->below, flags, outFlags);
    // The engine closes a file whose methods are set even when the open failed.
    file->pMethods = self->below->pMethods ? &kLayerMethods : nullptr;
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    if (flags & SQLITE_OPEN_WAL) {
        self->isLog = true;
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (database && database->pMethods == &kLayerMethods)
            self->database = layerOf(database);
    }
    return SQLITE_OK;
}

int layerDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return belowOf(vfs)->xDelete(belowOf(vfs), name, syncDir);
}

int layerAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return belowOf(vfs)->xAccess(belowOf(vfs), name, flags, out);
}

int layerFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return belowOf(vfs)->xFullPathname(belowOf(vfs), name, size, out);
}

void* layerDlOpen(sqlite3_vfs* vfs, const char* name)
{
    return belowOf(vfs)->xDlOpen(belowOf(vfs), name);
}

void layerDlError(sqlite3_vfs* vfs, int size, char* out)
{
    belowOf(vfs)->xDlError(belowOf(vfs), size, out);
}

void (*layerDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    return belowOf(vfs)->xDlSym(belowOf(vfs), handle, symbol);
}

void layerDlClose(sqlite3_vfs* vfs, void* handle)
{
    belowOf(vfs)->xDlClose(belowOf(vfs), handle);
}

int layerRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return belowOf(vfs)->xRandomness(belowOf(vfs), size, out);
}

int layerSleep(sqlite3_vfs* vfs, int microseconds)
{
    return belowOf(vfs)->xSleep(belowOf(vfs), microseconds);
}

int layerCurrentTime(sqlite3_vfs* vfs, double* out)
{
    return belowOf(vfs)->xCurrentTime(belowOf(vfs), out);
}

int layerGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return belowOf(vfs)->xGetLastError ? belowOf(vfs)->xGetLastError(belowOf(vfs), size, out) : 0;
}

int layerCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out)
{
    return belowOf(vfs)->xCurrentTimeInt64(belowOf(vfs), out);
}

int layerSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call)
{
    return belowOf(vfs)->xSetSystemCall(belowOf(vfs), name, call);
}

sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs* vfs, const char* name)
{
    return belowOf(vfs)->xGetSystemCall(belowOf(vfs), name);
}

const char* layerNextSystemCall(sqlite3_vfs* vfs, const char* name)
{
    return belowOf(vfs)->xNextSystemCall(belowOf(vfs), name);
}

// The layer over `below`. It stays for the process: the engine keeps pointers to it.
sqlite3_vfs* makeGatheredLogVfs(sqlite3_vfs* below)
{
    auto* vfs = new sqlite3_vfs();
    vfs->iVersion = below->iVersion < 3 ? below->iVersion : 3;
    vfs->szOsFile = layerFileSize() + below->szOsFile;
    vfs->mxPathname = below->mxPathname;
    vfs->zName = "kestrovan";
    vfs->pAppData = below;
    vfs->xOpen = &layerOpen;
    vfs->xDelete = &layerDelete;
    vfs->xAccess = &layerAccess;
    vfs->xFullPathname = &layerFullPathname;
    vfs->xDlOpen = &layerDlOpen;
    vfs->xDlError = &layerDlError;
    vfs->xDlSym = &layerDlSym;
    vfs->xDlClose = &layerDlClose;
    vfs->xRandomness = &layerRandomness;
    vfs->xSleep = &layerSleep;
    vfs->xCurrentTime = &layerCurrentTime;
    vfs->xGetLastError = &layerGetLastError;
    if (vfs->iVersion >= 2)
        vfs->xCurrentTimeInt64 = &layerCurrentTimeInt64;
    if (vfs->iVersion >= 3) {
        vfs->xSetSystemCall = &layerSetSystemCall;
        vfs->xGetSystemCall = &layerGetSystemCall;
        vfs->xNextSystemCall = &layerNextSystemCall;
    }
    return vfs;
}

} // namespace

void installGatheredLogVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        sqlite3_vfs* vfs = makeGatheredLogVfs(sqlite3_vfs_find(nullptr));
        sqlite3_vfs_register(vfs, 1);
    });
}
