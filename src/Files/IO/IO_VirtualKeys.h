#pragma once
// Virtual keys: screen rectangles in GUI coordinates that act as a key or a mouse button while
// the pointer (the left mouse button) is held on them. They come from "options.ini" or from game
// code, are hit-tested once per step against the pointer-event snapshot, are drawn as white
// rectangles while shown, and are part of saved games. The table has 128 records for the run;
// only the first 32 can register a hit.
#include <cstdint>

class IBuffer;
class IniFile;

constexpr int kVirtualKeyCount = 128;
constexpr int kVirtualKeyHitRecords = 32;
constexpr uint16_t kVirtualKeyActive = 1;  // takes part in hit testing
constexpr uint16_t kVirtualKeyShown = 2;   // drawn each frame
// The saved-game section's version.
constexpr int32_t kVirtualKeysVersion = 851;

struct SVirtualKey {
    uint16_t flags;  // 0: free
    uint16_t index;  // the record's own position; the script handle is index + 1
    int32_t x, y;
    int32_t right, bottom;  // x + width, y + height
    int32_t width, height;
    int32_t u, v;    // texture coordinates from "options.ini", kept and saved
    int32_t key;     // 1 to 255: the key it acts as; 0: it acts as button
    int32_t button;  // 1 left, 2 right, 3 middle
};

// Created by IO_Init with every record free and its index set; freed by IO_Shutdown.
void IO_CreateVirtualKeys();
void IO_FreeVirtualKeys();
// The record at the index, null outside 0 to 127 or without a table.
SVirtualKey* IO_GetVirtualKey(int index);
// The first record whose flags are 0, or null.
SVirtualKey* IO_FindFreeVirtualKey();
// Frees the record; an index outside 0 to 127 is ignored.
void IO_DeleteVirtualKey(int index);
// Frees every record (room end).
void IO_DeleteAllVirtualKeys();

// The buttons of "options.ini": section "IO_VIRTUAL_BUTTONS" key "NUM_BUTTONS", then one section
// "IO_BUTTON_<n>" per button with X, Y, W, H, U, V, KEY ("VK_" constant or a character) and
// BUTTON ("MB_" constant). Each takes the first free record, active and not shown.
void IO_ReadVirtualKeysIni(const IniFile* ini);

// A record's rectangle in back-buffer pixels: GUI coordinates scaled to the application area.
struct SVirtualKeyMapping {
    float guiWidth, guiHeight;
    float left, top;         // the application area's offset in the back buffer
    float spanX, spanY;      // back-buffer size less twice the offset
};
// False when there is nothing to map onto (no back buffer).
bool IO_GetVirtualKeyMapping(SVirtualKeyMapping* mapping);
void IO_MapVirtualKey(const SVirtualKeyMapping& mapping, const SVirtualKey& key, float* left, float* top,
                      float* right, float* bottom);

// Once per step from IO_UpdateStep: sets the step's key or device-0 button edges of the active
// records 0 to 31 that a held pointer of the snapshot lies on.
void IO_HitTestVirtualKeys();

// The saved-game section: version 851, the record count, then per record s16 flags, s16 index
// and ten s32 (x, y, right, bottom, width, height, u, v, key, button). Saving fails only when the
// buffer takes no more; loading changes nothing unless the whole section is sound.
bool IO_SaveVirtualKeys(IBuffer* buffer);
bool IO_LoadVirtualKeys(IBuffer* buffer);
