/*
 * Lists the entries of a folder that match a wildcard and tells what a path is, reporting file
 * state as Windows-style attribute bits. FindFiles splits its pattern at the last slash, tests
 * each entry name with WildcardMatch and hands the matches with their bits to the callback.
 * Attributes gets its bits through the same helper for a single path, while the directory and file
 * tests ask stat directly.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "Host/System/HostSystem.h"

namespace HostSystem {

namespace {

bool Glob(const char* pattern, const char* name) {
    // Iterative match with one backtrack point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Mismatch after a star: the star swallows one more character and matching restarts
            // behind it. For "a*bc" and "abbc", c fails on the second b, so the star takes the
            // first b and "bc" then fits.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

int AttributesOf(const struct stat& info, const char* name) {
    int bits = S_ISDIR(info.st_mode) ? AttrDirectory : AttrArchive;
    if (!(info.st_mode & S_IWUSR)) bits |= AttrReadOnly;
    if (name[0] == '.') bits |= AttrHidden;
    return bits;
}

int AttributesAt(const std::string& path, const char* name) {
    struct stat info;
    // stat follows a symbolic link; lstat answers for the link itself when its target is gone, so
    // a dangling link still gets bits.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) return -1;
    return AttributesOf(info, name);
}

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    if (Glob(pattern, name)) return true;
    // As on Windows, "name.*" also finds a name without any extension.
    size_t length = std::strlen(pattern);
    // "readme.*" on "README" arrives here: the last two characters are cut and Glob compares
    // "readme" with the name.
    if (length >= 2 && std::strcmp(pattern + length - 2, ".*") == 0 && !std::strchr(name, '.'))
        return Glob(std::string(pattern, length - 2).c_str(), name);
    return false;
}

void FindFiles(const std::string& pattern, const std::function<bool(const std::string&, int)>& found) {
    size_t slash = pattern.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (mask.empty()) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (!WildcardMatch(mask.c_str(), entry->d_name)) continue;
        int bits = AttributesAt(folder + (folder.back() == '/' ? "" : "/") + entry->d_name, entry->d_name);
        // An entry removed since readdir returned it gives -1 and is skipped without ending the
        // search.
        if (bits < 0) continue;
        // The callback ends the search by returning false; break, not return, so that closedir
        // still runs.
        if (!found(entry->d_name, bits)) break;
    }
    closedir(dir);
}

int Attributes(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return AttributesAt(path, path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && !S_ISCHR(info.st_mode) &&
           !S_ISBLK(info.st_mode);
}

bool MakeDirectory(const std::string& path) {
    // A folder that already exists counts as success, a file of that name does not. Missing
    // parents are not created.
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(path));
}

}  // namespace HostSystem
