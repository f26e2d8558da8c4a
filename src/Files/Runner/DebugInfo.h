#pragma once
// The debug information file beside the game file (same path, extension ".vndebug"): per CODE
// entry its line table and source text, and a text per instance creation code. Its offsets are
// from the start of the debug file.
#include <cstdint>

// Keeps the image (a memory-manager block the game file then owns) and its tables. A damaged
// file is reported and its tables are dropped: the game runs without debug information.
bool LoadDebugInfo(uint8_t* image, uint32_t size);

// The line table of CODE entry i (count words), or null when it has none.
const uint8_t* DebugInfo_GetLines(int32_t codeIndex, uint32_t* count);
// The source text of CODE entry i, or null.
const char* DebugInfo_GetSource(int32_t codeIndex);
// The text of the k-th instance creation code (over the rooms in order), or null.
const char* DebugInfo_GetInstanceText(int32_t index);

// Frees the debug image and clears the tables.
void DebugInfo_Free();
