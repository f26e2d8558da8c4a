#pragma once
// Whole-file writes that never leave half a file: the bytes go to a temporary file beside the
// target, which then replaces it in one rename.
#include <cstddef>

// Writes size bytes to exactly path (no save-area rules, no folder creation). False, with the old
// file untouched, when any step fails (open, write, flush, rename).
bool File_WriteWhole(const char* path, const void* data, size_t size);
