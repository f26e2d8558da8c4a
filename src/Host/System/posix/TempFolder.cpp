/*
 * Creates uniquely named temporary folders and deletes whole folder trees. RemoveTree opens the
 * top folder and lets EmptyFolder clear it depth first, then removes the folder itself. The first
 * failure stops the work and leaves the remaining entries in place.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Host/System/HostSystem.h"

namespace HostSystem {

namespace {

// Empties the folder open at fd; each sub-folder is opened relative to its parent with
// O_NOFOLLOW, so a symbolic link is only ever removed, never entered.
bool EmptyFolder(int fd) {
    // On success dir owns fd and closedir closes it; on failure it is closed here. Either way the
    // caller must not use fd again.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (ok) {
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        dirent* entry = readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat info;
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
        } else if (S_ISDIR(info.st_mode)) {
            int child = openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                ok = false;
            } else {
                // Removing entries needs write and search permission on their folder, so a
                // read-only one gets both first.
                if (!(info.st_mode & S_IWUSR)) fchmod(child, info.st_mode | S_IWUSR | S_IXUSR);
                ok = EmptyFolder(child) && unlinkat(fd, entry->d_name, AT_REMOVEDIR) == 0;
            }
        } else {
            ok = unlinkat(fd, entry->d_name, 0) == 0;
        }
    }
    closedir(dir);
    return ok;
}

}  // namespace

std::string MakeTempFolder(const std::string& base, const std::string& prefix) {
    std::string pattern = base + (base.empty() || base.back() != '/' ? "/" : "") + prefix + "XXXXXX";
    // mkdtemp replaces the six X characters inside pattern itself, so pattern then holds the real
    // name.
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

bool RemoveTree(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) == 0 && !(info.st_mode & S_IWUSR)) fchmod(fd, info.st_mode | S_IWUSR | S_IXUSR);
    return EmptyFolder(fd) && rmdir(path.c_str()) == 0;
}

}  // namespace HostSystem
