/*
 * Splits paths as plain text, and tests for files and creates folders through HostSystem. Paths
 * may use backslashes or '/': ToHostPath turns them all into '/' for the host, while the splitting
 * functions keep the text as given. Each text result is a fresh String_Duplicate block, even when
 * empty, so callers free it the same way in every case.
 */
#include "Files/Support/Win32/Support_FileM.h"

#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Host/System/HostSystem.h"

namespace {

// The index of the last backslash, else of the last '/'; npos when there is neither.
size_t LastSeparator(const std::string& path) {
    // A backslash wins even over a later '/': "a\b/c" splits at index 1, into the path "a" and the
    // name "b/c".
    size_t backslash = path.find_last_of('\\');
    return backslash != std::string::npos ? backslash : path.find_last_of('/');
}

std::string ToHostPath(const char* path) {
    std::string text = path;
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

}  // namespace

char* File_GetCurrentDirectory() { return String_Duplicate(HostSystem::CurrentDirectory().c_str()); }

bool File_Exists(const char* path) { return path && *path && HostSystem::IsFile(ToHostPath(path)); }

bool Directory_Exists(const char* path) { return path && *path && HostSystem::IsDirectory(ToHostPath(path)); }

char* File_ExtractPath(const char* path) {
    std::string text = path ? path : "";
    size_t separator = LastSeparator(text);
    if (separator == std::string::npos || separator == 0) return String_Duplicate("");
    return String_Duplicate(text.substr(0, separator).c_str());
}

char* File_ExtractDrive(const char* path) {
    // The letter test comes first, so path[1] is read only when path[0] is not the terminator.
    bool drive = path && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
    return String_Duplicate(drive ? std::string(path, 2).c_str() : "");
}

char* File_ExtractName(const char* path) {
    std::string text = path ? path : "";
    size_t separator = LastSeparator(text);
    return String_Duplicate(separator == std::string::npos ? text.c_str() : text.c_str() + separator + 1);
}

char* File_ExtractExt(const char* path) {
    std::string text = path ? path : "";
    size_t name = text.find_last_of("\\/");
    size_t dot = text.find_last_of('.');
    // A dot before the last separator belongs to a folder: "dir.d/file" has its dot at 3 and its
    // separator at 5, so the result is empty. Unlike in LastSeparator, whichever separator comes
    // last counts.
    bool found = dot != std::string::npos && (name == std::string::npos || dot > name);
    return String_Duplicate(found ? text.c_str() + dot : "");
}

bool Directory_CreateAll(const char* path) {
    if (!path || !*path) return false;
    std::string folder = ToHostPath(path);
    // Otherwise "a/b/" would yield "a/b" as its own parent, and the last step would try to make a
    // folder that already exists. The size test keeps "/" whole.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // An existing folder ends the recursion, so only the missing levels below it are made.
    if (folder == "/" || HostSystem::IsDirectory(folder)) return true;
    size_t slash = folder.find_last_of('/');
    // Parents first, from the top down; a bare name has none to make.
    if (slash != std::string::npos && slash > 0 && !Directory_CreateAll(folder.substr(0, slash).c_str())) return false;
    return HostSystem::MakeDirectory(folder);
}

bool File_CreateDirectoryForPath(const char* path) {
    std::string text = path ? path : "";
    size_t separator = LastSeparator(text);
    if (separator == std::string::npos) return true;
    if (separator == 0) return true;  // the root
    return Directory_CreateAll(text.substr(0, separator).c_str());
}
