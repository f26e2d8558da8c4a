#pragma once
// String items of the value stack are 4 bytes wide: each holds a handle into this table, which
// keeps the text (a memory-manager block) until the item is popped. Handle 0 is the null string.
// Handles are recycled, so pushing and popping strings allocates only the texts themselves.
#include <cstdint>

// Takes ownership of the text and gives its handle (0 for a null text).
uint32_t VMString_Add(char* text);
// Gives back the text (the caller owns it now) and frees the handle.
char* VMString_Take(uint32_t handle);
// The text of a live handle, still owned by the table.
const char* VMString_Get(uint32_t handle);
// Handles currently in use.
int32_t VMString_LiveCount();
// The nesting level of the running run: handles are tagged with it, and a run that ends frees
// the handles of its level still in use (items its stack abandoned, as a stopped run does).
void VMString_EnterRun(int32_t level);
void VMString_ReleaseLevel(int32_t level);
// Frees every text still held and the table (shutdown).
void VMString_FreeAll();
