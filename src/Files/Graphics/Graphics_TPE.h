#pragma once
// Texture page entries: where an image lies on its texture page and how it sits inside its
// untrimmed frame. Scripts see an entry through a handle of 16385 or more (which keeps handles
// apart from texture ids); a handle is checked against the table before it is used.
#include <cstdint>

struct TPE {
    int16_t x, y, w, h;                  // source rectangle on the page
    int16_t targetX, targetY, targetW, targetH;  // where it lies inside the untrimmed frame
    int16_t frameW, frameH;              // untrimmed frame size
    int16_t page;                        // texture id of the page
};

constexpr int32_t kTPEHandleBase = 16385;

// Adds a copy of the entry to the table; returns its handle.
int32_t TPE_Add(const TPE& entry);
// The handle of an entry held elsewhere (a resource's frame): the same handle as long as the
// entry keeps its place and its fields; a copy is added to the table the first time.
int32_t TPE_Handle(const TPE* entry);
// The entry of a handle, null when the handle names none.
TPE* TPE_Get(int32_t handle);
void TPE_Clear();
