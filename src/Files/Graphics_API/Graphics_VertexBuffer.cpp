// One device vertex buffer with the bookkeeping of the batch pool and of script buffers.
#include <algorithm>
#include <cstring>

#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"

// Bytes per vertex. A code with kVertexFormatBit is a format handle, and an unknown handle gives
// 0; otherwise the set bits add up, so 0x142 gives 12 + 4 + 8 = 24.
int GraphicsAPI_VertexSize(uint32_t layoutCode) {
    if (layoutCode & kVertexFormatBit) {
        const SVertexFormat* format = VertexFormat_Get(int32_t(layoutCode));
        return format ? int(format->stride) : 0;
    }
    int size = 0;
    if (layoutCode & 0x2) size += 12;
    if (layoutCode & 0x4) size += 16;
    if (layoutCode & 0x10) size += 12;
    if (layoutCode & 0x40) size += 4;
    if (layoutCode & 0x100) size += 8;
    return size;
}

bool CD3DVertexBuffer::Create(uint32_t code, int vertices, uint32_t createFlags) {
    layoutCode = code;
    stride = GraphicsAPI_VertexSize(code);
    capacity = vertices;
    lastUsedFrame = 0;
    size_t bytes = size_t(std::max(capacity, 0)) * size_t(stride);
    bool dynamic = (createFlags & 0x2) != 0;
    buffer = HostGraphics::CreateVertexBuffer(bytes, dynamic);
    // Flag 0x2 is set only when the dynamic buffer was really made; the plain buffer tried next
    // does not get it.
    if (buffer && dynamic) flags |= 0x2;
    if (!buffer) buffer = HostGraphics::CreateVertexBuffer(bytes, false);
    return buffer != nullptr;
}

bool CD3DVertexBuffer::Update(const void* data, size_t size) {
    // A buffer that is still locked, or null data, counts as success with nothing copied.
    if ((flags & 0x1) || !data) return true;
    // Data beyond the capacity is cut off: 10 vertices of 24 bytes take at most 240 bytes.
    size_t bytes = std::min(size, size_t(capacity) * size_t(stride));
    void* memory = HostGraphics::LockVertexBuffer(buffer, 0, bytes);
    if (!memory) return false;
    std::memcpy(memory, data, bytes);
    HostGraphics::UnlockVertexBuffer(buffer, bytes);
    return true;
}

void CD3DVertexBuffer::Release() {
    HostGraphics::Release(buffer);
    buffer = nullptr;
}

void CD3DVertexBuffer::Unlock() {
    if (!(flags & 0x1)) return;
    // Hands over just the vertices from first up to used: with first 100, used 130 and a stride of
    // 24, that is 720 bytes.
    HostGraphics::UnlockVertexBuffer(buffer, size_t(used - first) * size_t(stride));
    flags &= ~0x1u;
}
