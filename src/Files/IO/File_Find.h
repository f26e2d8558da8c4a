#pragma once
// The file search behind file_find_first and file_attributes.
#include <string>
#include <vector>

// Names found by one search, in the order found, and the index of the next one to hand out.
struct FileFindList {
    std::vector<std::string> names;
    size_t current = 0;
};

// Appends name unless it is "." or ".." or already listed.
void FileFind_AddName(FileFindList* list, const char* name);
// Adds the names matching the save-area pattern, then those matching the game-folder pattern
// (both already resolved; an empty one matches nothing). A folder is taken when the mask has
// bit 16; anything else when the mask without bit 16 is 0 or shares a bit with its attributes.
void FileFind_Collect(FileFindList* list, const std::string& savePattern, const std::string& readPattern, double mask);
// Attribute bits of an already resolved path (read-only 1, hidden 2, system 4, directory 16,
// archive 32); 0 when nothing is there.
int File_GetAttributes(const char* path);
