// Whole-file reads and writes through the resolvers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Files/Base/Thread.h"
#include "Files/IO/File_Write.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Platform/MemoryManager.h"

namespace {

// Opens path for reading when it is a regular file; -1 otherwise (folders, devices, pipes).
int OpenRegular(const char* path, struct stat* info) {
    if (!path || !*path) return -1;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool CanRead(const std::string& path) {
    struct stat info;
    int fd = OpenRegular(path.c_str(), &info);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// A large file is read in slices of at least this size, each on its own thread, so that the
// copying and the first touch of the new memory are shared out.
constexpr size_t kSliceBytes = size_t(8) << 20;
constexpr int kMostReaders = 8;

struct SSlice {
    int fd;
    unsigned char* block;
    size_t from, to;
    size_t got;  // bytes read from `from` on
};

void ReadSlice(SSlice* slice) {
    size_t at = slice->from;
    while (at < slice->to) {
        ssize_t n = pread(slice->fd, slice->block + at, slice->to - at, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the file shrank while it was read
        at += static_cast<size_t>(n);
    }
    slice->got = at - slice->from;
}

void ReadSliceOnThread(CThread* thread) { ReadSlice(static_cast<SSlice*>(thread->Argument())); }

// Reads the file's first length bytes into block; answers how many of them were there without a
// gap (fewer when the file shrank while it was read).
size_t ReadInSlices(int fd, unsigned char* block, size_t length) {
    size_t count = std::max<size_t>(1, std::min<size_t>(length / kSliceBytes, kMostReaders));
    if (count > 1) MemoryManager::PreferHugePages(block, length);
    std::vector<SSlice> slices(count);
    for (size_t i = 0; i < count; ++i) slices[i] = {fd, block, length * i / count, length * (i + 1) / count, 0};
    std::vector<std::unique_ptr<CThread>> threads;
    for (size_t i = 1; i < count; ++i) {
        auto thread = std::make_unique<CThread>();
        if (thread->Start(ReadSliceOnThread, &slices[i])) threads.push_back(std::move(thread));
        else ReadSlice(&slices[i]);
    }
    ReadSlice(&slices[0]);
    for (auto& thread : threads) thread->Join();
    size_t got = 0;
    for (const SSlice& slice : slices) {
        got += slice.got;
        if (slice.got < slice.to - slice.from) break;
    }
    return got;
}

}  // namespace

void* LoadSave_ReadFile(const char* path, int* size) {
    struct stat info;
    int fd = OpenRegular(path, &info);
    if (fd < 0) return nullptr;
    if (info.st_size > INT_MAX) {
        close(fd);
        return nullptr;
    }
    size_t length = static_cast<size_t>(info.st_size);
    auto* block = static_cast<unsigned char*>(MEM_ALLOC(length > 0 ? length : 1, true));
    size_t got = ReadInSlices(fd, block, length);  // the file shrank while it was read: keep what is there
    close(fd);
    if (size) *size = static_cast<int>(got);
    return block;
}

void* LoadSave_ReadBundleFile(const char* path, int* size) {
    return LoadSave_ReadFile(LoadSave_ResolveReadPath(path).c_str(), size);
}

void* LoadSave_ReadSaveFile(const char* path, int* size) {
    return LoadSave_ReadFile(LoadSave_ResolveSavePath(path).c_str(), size);
}

bool LoadSave_BundleFileExists(const char* path) { return CanRead(LoadSave_ResolveReadPath(path)); }

bool LoadSave_SaveFileExists(const char* path) { return CanRead(LoadSave_ResolveSavePath(path)); }

bool LoadSave_FileExists(const char* path) { return LoadSave_SaveFileExists(path) || LoadSave_BundleFileExists(path); }

std::string LoadSave_ResolveExisting(const char* path, bool orSave) {
    std::string save = LoadSave_ResolveSavePath(path);
    if (CanRead(save)) return save;
    std::string read = LoadSave_ResolveReadPath(path);
    if (CanRead(read)) return read;
    return orSave ? save : std::string();
}

std::string LoadSave_ResolveWritable(const char* path, bool keep) {
    std::string save = LoadSave_ResolveSavePath(path);
    if (save.empty()) return save;
    File_CreateDirectoryForPath(save.c_str());
    if (keep && !CanRead(save)) {
        int size = 0;
        if (void* block = LoadSave_ReadBundleFile(path, &size)) {
            File_WriteWhole(save.c_str(), block, static_cast<size_t>(size));
            MemoryManager::Free(block);
        }
    }
    return save;
}

bool LoadSave_WriteSaveFile(const char* path, const void* data, int size) {
    std::string resolved = LoadSave_ResolveSavePath(path);
    if (resolved.empty() || size < 0) return false;
    File_CreateDirectoryForPath(resolved.c_str());
    return File_WriteWhole(resolved.c_str(), data, static_cast<size_t>(size));
}

bool _WriteFile(const char* path, const void* data, int size) {
    if (size >= 0 && File_WriteWhole(path, data, static_cast<size_t>(size))) return true;
    std::fprintf(stderr, "_WriteFile: %s\n", std::strerror(size < 0 ? EINVAL : errno));
    return false;
}
