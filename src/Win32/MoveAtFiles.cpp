#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "Win32/ZorvexM.h"

namespace {

// A folder the move may go through: missing (then made) or a real folder, never a link that
// could lead out of the current folder.
bool PrepareFolder(const std::string& folder) {
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0) return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
    return S_ISDIR(info.st_mode);
}

// Renames without replacing a file already at the target.
bool MoveWithoutReplacing(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from, to) != 0) return false;
    return unlink(from) == 0;
}

}  // namespace

bool MoveAtFile(const char* name) {
    std::vector<std::string> parts(1);
    for (const char* c = name; *c; ++c) {
        if (*c == '@')
            parts.emplace_back();
        else
            parts.back() += *c;
    }
    if (parts.size() == 1) return false;
    // A name that would climb out of the current folder or start at the root stays put.
    if (parts.front().empty()) return false;
    for (const std::string& part : parts)
        if (part == "..") return false;
    std::string target = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!PrepareFolder(target)) return false;
        target += '/' + parts[i];
    }
    return MoveWithoutReplacing(name, target.c_str());
}

void MoveAtFiles() {
    DIR* folder = opendir(".");
    if (!folder) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) names.emplace_back(entry->d_name);
    closedir(folder);
    for (const std::string& name : names) {
        struct stat info;
        // Folders, links, hidden and read-only files are left alone.
        if (name[0] == '.' || lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            (info.st_mode & S_IWUSR) == 0)
            continue;
        MoveAtFile(name.c_str());
    }
}
