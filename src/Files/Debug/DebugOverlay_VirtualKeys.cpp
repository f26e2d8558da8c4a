/*
 * Counts the shown virtual keys, reserves vertices for that many and fills them with one rectangle
 * per key, mapped to window positions.
 */
#include "Files/Debug/DebugOverlay_VirtualKeys.h"

#include "Files/Debug/DebugOverlay.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Host/Graphics/HostGraphics.h"

namespace {

constexpr int kTriangleList = 4, kTexturedLayout = 24;
constexpr float kDepth = 0.5f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool Shown(const SVirtualKey* record) { return record && (record->flags & kVirtualKeyShown); }

}  // namespace

void IO_DrawVirtualKeys() {
    int shown = 0;
    for (int i = 0; i < kVirtualKeyCount; ++i) shown += Shown(IO_GetVirtualKey(i));
    SVirtualKeyMapping mapping;
    // These checks come before DebugOverlay_Begin, so an early return leaves no drawing state to
    // undo.
    if (shown == 0 || !HostGraphics::HasDevice() || !IO_GetVirtualKeyMapping(&mapping)) return;
    DebugOverlay_Begin();
    auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(kTriangleList, nullptr, kTexturedLayout, 6 * shown));
    // Uses the same test as the count above, so exactly the reserved vertices are filled. If the
    // reservation failed the loop is skipped, but DebugOverlay_End still runs.
    for (int i = 0; v && i < kVirtualKeyCount; ++i) {
        const SVirtualKey* record = IO_GetVirtualKey(i);
        if (!Shown(record)) continue;
        float left, top, right, bottom;
        IO_MapVirtualKey(mapping, *record, &left, &top, &right, &bottom);
        const float corners[6][2] = {{left, top}, {right, top}, {right, bottom}, {right, bottom}, {left, bottom}, {left, top}};
        for (const auto& corner : corners) *v++ = {corner[0], corner[1], kDepth, kWhite, 0.0f, 0.0f};
    }
    DebugOverlay_End();
}
