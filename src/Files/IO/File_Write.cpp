#include "Files/IO/File_Write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The process's umask, read without changing it (so other threads never see a zero mask).
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "r");
    mode_t mask = 022;
    if (!status) return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool File_WriteWhole(const char* path, const void* data, size_t size) {
    if (!path || !*path || (size > 0 && !data)) return false;
    std::string target = path;
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return false;
    std::string temporary = folder + "." + name + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;

    // The new file keeps the old one's permissions, or gets those a plain create would give.
    struct stat old;
    mode_t mode = stat(path, &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path) == 0;
    if (!ok) {
        int error = errno;  // kept for the caller's report
        unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}
