/*
 * Turns paths into absolute, tidy ones and finds files whose names differ from the wanted path
 * only in case. FullPath works on the text alone, so the path need not exist; FindCaseInsensitive
 * walks the disk part by part, asking MatchEntry where the exact name is absent.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <strings.h>

#include "Host/System/HostSystem.h"

namespace HostSystem {

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    // lstat, so a symbolic link exists even when its target does not.
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name ignoring ASCII case; empty when there is none.
std::string MatchEntry(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "";
    std::string match;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            match = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return match;
}

}  // namespace

std::string FullPath(const std::string& path) {
    if (path.empty()) return "";
    std::string text = path;
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text[0] != '/') text = CurrentDirectory() + "/" + text;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == "..") {
            // ".." at the root has nothing to remove and is dropped. "/a/./b/../c/" leaves the
            // parts a and c and comes out as "/a/c/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    // A path written with a trailing separator names a folder and keeps it.
    if (full.empty()) return "/";
    if (text.back() == '/') full += '/';
    return full;
}

std::string FindCaseInsensitive(const std::string& base, const std::string& path) {
    // A path that exists as written wins over other spellings, and one outside base comes back
    // unchanged. The base must end with a slash, because parts are appended to it directly.
    if (Exists(path) || path.compare(0, base.size(), base) != 0) return path;
    std::string found = base;
    size_t start = base.size();
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = found + part;
            if (!Exists(candidate)) {
                std::string entry = MatchEntry(found, part);
                // One part without a match gives back the original path, not a half-corrected one.
                if (entry.empty()) return path;
                candidate = found + entry;
            }
            found = candidate;
            if (end < path.size()) found += '/';
        }
        start = end + 1;
    }
    return found;
}

}  // namespace HostSystem
