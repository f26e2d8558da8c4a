/*
 * Builds file lists by running one wildcard search per folder pattern through the host and
 * filtering each hit by attribute, and reads one path's attributes through the same host call.
 */
#include "Files/IO/File_Find.h"

#include <algorithm>
#include <cstring>

#include "Host/System/HostSystem.h"

namespace {

constexpr int kDirectory = HostSystem::AttrDirectory;
constexpr int kReported = 55;  // read-only, hidden, system, directory, archive

void Collect(FileFindList* list, const std::string& pattern, int mask) {
    if (pattern.empty()) return;
    HostSystem::FindFiles(pattern, [&](const std::string& name, int attributes) {
        // Bits outside 55 are dropped first, so they cannot match the mask: an entry with only bit
        // 128 becomes 0 and mask 128 rejects it.
        attributes &= kReported;
        bool take = (attributes & kDirectory) ? (mask & kDirectory) != 0
                                              : (mask & ~kDirectory) == 0 || (mask & attributes) != 0;
        if (take) FileFind_AddName(list, name.c_str());
        return true;
    });
}

}  // namespace

void FileFind_AddName(FileFindList* list, const char* name) {
    if (!name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
    // The earlier entry wins, so a name found in both areas keeps its place from the save-area
    // search.
    if (std::find(list->names.begin(), list->names.end(), name) == list->names.end()) list->names.push_back(name);
}

// The range test comes before the cast because converting an out-of-range double to int is
// undefined. NaN fails both comparisons and also gives 0, which takes plain files but no folders.
void FileFind_Collect(FileFindList* list, const std::string& savePattern, const std::string& readPattern, double mask) {
    // Truncated toward zero; a value no integer can hold asks for nothing in particular.
    int bits = mask > -2147483649.0 && mask < 2147483648.0 ? static_cast<int>(mask) : 0;
    Collect(list, savePattern, bits);
    Collect(list, readPattern, bits);
}

int File_GetAttributes(const char* path) {
    int attributes = 0;
    if (!path || !*path) return 0;
    HostSystem::FindFiles(path, [&](const std::string&, int found) {
        attributes = found & kReported;
        return false;
    });
    return attributes;
}
