#pragma once
// Lookups from a code position to its source line, through a code object's debug table: pairs
// {code offset, source position} (int32 each) in ascending order of code offset.
#include <cstdint>

#include "Files/Code/VM_Buffer.h"

// The last pair whose code offset is not greater than the offset; null when there is none.
const uint8_t* VMDebug_FindEntry(const VMBuffer* table, uint32_t offset);
// The line of the pair's position in the text (1-based, "#line name number" directives
// honoured), -1 without a pair; *name (when asked) receives a new copy of a directive's name or
// null. The caller frees the name.
int32_t VMDebug_GetLine(const uint8_t* pair, const char* text, char** name);
// The text of the pair's source line (up to a carriage return, at most 255 bytes), or
// "<unknown source line>". The buffer is reused by the next call.
const char* VMDebug_GetLineText(const uint8_t* pair, const char* text);
