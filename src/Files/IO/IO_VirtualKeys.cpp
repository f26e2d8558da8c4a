/*
 * Turns on-screen rectangles into key and mouse button input. Records live in a fixed table,
 * filled from an ini file, by callers through the returned pointers, or from a saved buffer; flags
 * of 0 mark a free one. Each step IO_HitTestVirtualKeys scales the active rectangles from GUI to
 * window coordinates, tests them against the pointer snapshot and compares the result with the
 * previous step's mask. Apply then writes the differences into InputStep. IO_CreateVirtualKeys or
 * a successful load must come first, as lookups and the hit test do nothing until g_created is
 * set.
 */
#include "Files/IO/IO_VirtualKeys.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Base/IniFile.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

using VirtualKeyTable = std::array<SVirtualKey, kVirtualKeyCount>;

VirtualKeyTable g_keys;
bool g_created = false;
// Bit i is set when record i was hit on the last tested step; edges come from comparing it with
// the new mask.
uint32_t g_previousMask = 0;

SVirtualKey FreeRecord(int index) {
    SVirtualKey record{};
    record.index = uint16_t(index);
    return record;
}

// The low 8 bits of a constant's value, truncated; 0 when there is no such constant or its
// value is no number a key code can come from.
int32_t ConstantLowByte(const char* name) {
    const ScriptValue* value = Constant_Find(name);
    if (!value) return 0;
    double number = std::trunc(Value_Number(*value));
    // Written as a negated range test so that NaN fails it too. Converting NaN or a huge number to
    // an integer would be undefined.
    if (!(number >= -2147483648.0 && number < 2147483648.0)) return 0;
    // Keeps the low byte: 321 is 0x141 and gives 65, and -1 gives 255.
    return int32_t(int64_t(number) & 0xFF);
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int32_t KeyFromText(const char* text) {
    if (!text) return 0;
    if (StartsWith(text, "VK_")) return ConstantLowByte(text);
    if (StartsWith(text, "MB_")) return 0;
    unsigned char first = static_cast<unsigned char>(text[0]);
    // Leading white space means no key. Otherwise the first byte is the code, with its case
    // unchanged: "A" gives 65 and "a" gives 97.
    if (first == ' ' || (first >= '\t' && first <= '\r')) return 0;
    return first;
}

int32_t ButtonFromText(const char* text) { return text && StartsWith(text, "MB_") ? ConstantLowByte(text) : 0; }

// Adds as unsigned because signed overflow is undefined; 2147483647 + 1 wraps to -2147483648.
int32_t Wrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// One step's effect of a record: pressed on the step the pointer arrives, down while it stays,
// released on the step after it leaves.
void Apply(const SVirtualKey& record, bool hit, bool edge) {
    uint8_t *pressed, *down, *released;
    // A key takes precedence, and the button counts just when key is 0. Loaded records carry
    // unchecked numbers, so the ranges are tested before indexing.
    if (record.key != 0) {
        if (record.key < 1 || record.key >= kInputKeys) return;
        pressed = &InputStep.keyPressed[record.key];
        down = &InputStep.keyDown[record.key];
        released = &InputStep.keyReleased[record.key];
    } else {
        if (record.button < 1 || record.button > kMouseButtons) return;
        pressed = &InputStep.buttonPressed[0][record.button - 1];
        down = &InputStep.buttonDown[0][record.button - 1];
        released = &InputStep.buttonReleased[0][record.button - 1];
    }
    // Flags are set but not cleared, so real keyboard or mouse input already in the step survives.
    // A pointer resting for three steps gives pressed, down, down, then released.
    if (hit && edge) *pressed = 1;
    if (hit && !edge) *down = 1;
    if (edge && !hit) *released = 1;
}

// Typed reads that tell a value from the end of the data (which reads as -3 without advancing
// past it).
bool ReadNumber(IBuffer* buffer, int32_t type, int32_t* out) {
    ScriptValue value{};
    if (buffer->Read(type, value) != kBufferOk) return false;
    double number = Value_Number(value);
    // A field may really hold -3, so the value alone proves nothing. It counts as the end only if
    // another value of this type would not fit after the current position.
    bool pastEnd = buffer->Type() != BUFFER_WRAP && number == kBufferPastEnd &&
                   int64_t(buffer->Position()) + Buffer_SizeOf(type) > buffer->Size();
    if (pastEnd) return false;
    *out = int32_t(number);
    return true;
}

bool WriteNumber(IBuffer* buffer, int32_t type, int32_t number) {
    ScriptValue value{};
    ScriptValue_SetReal(value, double(number));
    return buffer->Write(type, value) == kBufferOk;
}

}  // namespace

void IO_CreateVirtualKeys() {
    for (int i = 0; i < kVirtualKeyCount; ++i) g_keys[size_t(i)] = FreeRecord(i);
    g_previousMask = 0;
    g_created = true;
}

// The records keep their contents; clearing the flag just makes lookups and the hit test refuse
// them.
void IO_FreeVirtualKeys() { g_created = false; }

SVirtualKey* IO_GetVirtualKey(int index) {
    return g_created && index >= 0 && index < kVirtualKeyCount ? &g_keys[size_t(index)] : nullptr;
}

// Returns the lowest free record without reserving it. The same one comes back until the caller
// sets its flags.
SVirtualKey* IO_FindFreeVirtualKey() {
    if (!g_created) return nullptr;
    for (SVirtualKey& record : g_keys)
        if (record.flags == 0) return &record;
    return nullptr;
}

void IO_DeleteVirtualKey(int index) {
    if (SVirtualKey* record = IO_GetVirtualKey(index)) record->flags = 0;
}

void IO_DeleteAllVirtualKeys() {
    for (SVirtualKey& record : g_keys) record.flags = 0;
}

void IO_ReadVirtualKeysIni(const IniFile* ini) {
    if (!ini) return;
    int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    // Sections fill whatever records are free, so section i need not end up in record i.
    for (int i = 0; i < count; ++i) {
        SVirtualKey* record = IO_FindFreeVirtualKey();
        if (!record) break;  // the rest find no free record either
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        record->x = ini->ReadInt(section, "X", 0);
        record->y = ini->ReadInt(section, "Y", 0);
        record->width = ini->ReadInt(section, "W", 0);
        record->height = ini->ReadInt(section, "H", 0);
        record->u = ini->ReadInt(section, "U", 0);
        record->v = ini->ReadInt(section, "V", 0);
        // The hit test uses right and bottom, not the size, so they are derived here: x 100 and
        // width 50 give right 150.
        record->right = Wrapped(record->x, record->width);
        record->bottom = Wrapped(record->y, record->height);
        record->key = KeyFromText(ini->ReadString(section, "KEY", nullptr));
        record->button = ButtonFromText(ini->ReadString(section, "BUTTON", nullptr));
        record->flags = kVirtualKeyActive;
    }
}

bool IO_GetVirtualKeyMapping(SVirtualKeyMapping* mapping) {
    const float width = float(g_GraphicsDevice.backBufferWidth), height = float(g_GraphicsDevice.backBufferHeight);
    const SGuiSettings& gui = g_RoomDraw.gui;
    mapping->guiWidth = gui.width > 0 ? float(gui.width) : width;
    mapping->guiHeight = gui.height > 0 ? float(gui.height) : height;
    int left, top, right, bottom;
    GR_Get_Application_Rect(&left, &top, &right, &bottom);
    mapping->left = float(left);
    mapping->top = float(top);
    // Takes the margin on the far side to equal the near one: width 1920 with left 240 leaves a
    // span of 1440.
    mapping->spanX = width - 2.0f * float(left);
    mapping->spanY = height - 2.0f * float(top);
    // False warns callers not to map, as IO_MapVirtualKey divides by these sizes.
    return mapping->guiWidth > 0 && mapping->guiHeight > 0;
}

void IO_MapVirtualKey(const SVirtualKeyMapping& m, const SVirtualKey& key, float* left, float* top, float* right,
                      float* bottom) {
    // With a GUI width of 640, a span of 1440 and an offset of 240, x 320 becomes 0.5 * 1440 + 240
    // = 960.
    auto map = [](int32_t value, float gui, float span, float offset) {
        float scaled = float(value) / gui;
        scaled = scaled * span;
        return scaled + offset;
    };
    *left = map(key.x, m.guiWidth, m.spanX, m.left);
    *right = map(key.right, m.guiWidth, m.spanX, m.left);
    *top = map(key.y, m.guiHeight, m.spanY, m.top);
    *bottom = map(key.bottom, m.guiHeight, m.spanY, m.top);
}

void IO_HitTestVirtualKeys() {
    if (!g_created) return;
    SVirtualKeyMapping mapping;
    const bool mapped = IO_GetVirtualKeyMapping(&mapping);
    uint32_t mask = 0;
    for (SPointerEvent& pointer : PointerEventsSnapshot) {
        if (!(pointer.flags & 0x80000000u)) continue;
        const float px = float(pointer.x), py = float(pointer.y);
        // If there is no usable mapping nothing is hit, so the mask stays 0 and keys held until
        // now are released.
        for (int i = 0; mapped && i < kVirtualKeyHitRecords; ++i) {
            const SVirtualKey& record = g_keys[size_t(i)];
            if (!(record.flags & kVirtualKeyActive)) continue;
            float left, top, right, bottom;
            IO_MapVirtualKey(mapping, record, &left, &top, &right, &bottom);
            // Left and top edges are inside, right and bottom outside, so a pointer on the border
            // of two adjoining keys hits one of them.
            if (left <= px && px < right && top <= py && py < bottom) mask |= 1u << i;
        }
        // Uses the pointer up. Unless a new snapshot is taken, the next step finds no pointer
        // here.
        pointer.flags = 0;
    }
    // From 01 to 10 the changed bits are 11: record 0 is released and record 1 pressed in the same
    // step.
    const uint32_t changed = g_previousMask ^ mask;
    for (int i = 0; i < kVirtualKeyHitRecords; ++i) {
        const SVirtualKey& record = g_keys[size_t(i)];
        if (record.flags & kVirtualKeyActive) Apply(record, mask >> i & 1, changed >> i & 1);
    }
    g_previousMask = mask;
}

bool IO_SaveVirtualKeys(IBuffer* buffer) {
    if (!WriteNumber(buffer, BUFFER_S32, kVirtualKeysVersion) || !WriteNumber(buffer, BUFFER_S32, kVirtualKeyCount))
        return false;
    for (const SVirtualKey& r : g_keys) {
        // Flags go through a signed 16-bit value, and the cast to uint16_t on loading restores the
        // same bits.
        if (!WriteNumber(buffer, BUFFER_S16, int16_t(r.flags)) || !WriteNumber(buffer, BUFFER_S16, int16_t(r.index)))
            return false;
        for (int32_t field : {r.x, r.y, r.right, r.bottom, r.width, r.height, r.u, r.v, r.key, r.button})
            if (!WriteNumber(buffer, BUFFER_S32, field)) return false;
    }
    return true;
}

bool IO_LoadVirtualKeys(IBuffer* buffer) {
    int32_t version = 0, count = 0;
    if (!ReadNumber(buffer, BUFFER_S32, &version) || version != kVirtualKeysVersion) return false;
    if (!ReadNumber(buffer, BUFFER_S32, &count) || count < 0 || count > kVirtualKeyCount) return false;
    // Loads into a separate table, so a failure at any point leaves the live records untouched.
    // Records beyond count stay free.
    VirtualKeyTable loaded;
    for (int i = 0; i < kVirtualKeyCount; ++i) loaded[size_t(i)] = FreeRecord(i);
    for (int i = 0; i < count; ++i) {
        SVirtualKey& r = loaded[size_t(i)];
        int32_t flags, index;
        if (!ReadNumber(buffer, BUFFER_S16, &flags) || !ReadNumber(buffer, BUFFER_S16, &index)) return false;
        r.flags = uint16_t(flags);  // the index stays the record's own position
        // The field order must match IO_SaveVirtualKeys.
        for (int32_t* field : {&r.x, &r.y, &r.right, &r.bottom, &r.width, &r.height, &r.u, &r.v, &r.key, &r.button})
            if (!ReadNumber(buffer, BUFFER_S32, field)) return false;
    }
    // Copies in place, so pointers from IO_GetVirtualKey stay valid but now show the loaded
    // values.
    g_keys = loaded;
    g_created = true;
    return true;
}
