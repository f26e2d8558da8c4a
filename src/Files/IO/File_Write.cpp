/*
 * Replaces files atomically: the constructor creates a temporary file in the target's folder,
 * Write appends to it, and Commit flushes, closes and renames it over the target. A failure at one
 * step makes the later ones fail too, and Discard, run by both Commit and the destructor, removes
 * what is left.
 */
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
    // 022 is the fallback when the status file cannot be opened or has no Umask line.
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
        // A signal that interrupts the call before a byte is written is no failure, so the same
        // range is tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write may accept fewer bytes than asked: if it takes 4 of 10, the next round sends the
        // remaining 6.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

FileWriteInPlace::FileWriteInPlace(const char* path) : m_path(path ? path : "") {
    size_t slash = m_path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : m_path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // An empty path or one ending in a slash leaves m_fd at -1 and m_ok false, so Write and Commit
    // both return false.
    if (name.empty()) return;
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // "save/a.ini" the template is "save/.a.ini.XXXXXX", and mkstemp fills in the X characters in
    // place.
    m_temporary = folder + "." + name + ".XXXXXX";
    m_fd = mkstemp(m_temporary.data());
    if (m_fd < 0) return;
    // The new file keeps the old one's permissions, or gets those a plain create would give.
    struct stat old;
    // mkstemp creates the file readable and writable by its owner alone, so the mode has to be set
    // explicitly. With no old file and umask 022 it becomes 0644.
    mode_t mode = stat(m_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    m_ok = fchmod(m_fd, mode) == 0;
}

FileWriteInPlace::~FileWriteInPlace() { Discard(); }

bool FileWriteInPlace::Write(const void* data, size_t size) {
    // m_ok is sticky: after one failed piece no later piece is written, and Commit will refuse to
    // rename.
    m_ok = m_ok && (size == 0 || data) && WriteAll(m_fd, data, size);
    return m_ok;
}

bool FileWriteInPlace::Commit() {
    if (m_fd < 0) return false;
    // The data is flushed before the rename, so that the target's name is not moved to contents
    // that are still unwritten.
    bool ok = m_ok && fsync(m_fd) == 0;
    // close stands first in the expression so that the descriptor is released even when the flush
    // failed.
    ok = close(m_fd) == 0 && ok;
    m_fd = -1;
    ok = ok && rename(m_temporary.c_str(), m_path.c_str()) == 0;
    // After the rename the temporary name no longer belongs to this object, so it is cleared to
    // keep Discard from unlinking it.
    if (ok) m_temporary.clear();
    m_ok = false;
    Discard();
    return ok;
}

void FileWriteInPlace::Discard() {
    int error = errno;  // kept for the caller's report
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
    errno = error;
}

bool File_WriteWhole(const char* path, const void* data, size_t size) {
    if (!path || !*path || (size > 0 && !data)) return false;
    FileWriteInPlace file(path);
    return file.Write(data, size) && file.Commit();
}
