/*
 * Holds vertex buffers in a table indexed by handle, fills them element by element and hands them
 * to the graphics layer. VertexBuffer_Begin resets the progress counters and sets the building
 * format that both writers follow. The checked writer places elements by format offset and tracks
 * them in a bit mask, while the unchecked one appends bytes and counts calls. Submit and Freeze
 * work from the separate drawing format, which Begin does not set; Freeze trades the memory block
 * for a device buffer that later submits draw from.
 */
#include "Files/Buffer/VertexBuffer.h"

#include <algorithm>
#include <cstring>

#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"
#include "Platform/MemoryManager.h"

namespace {

struct {
    VertexBuffer** items = nullptr;
    // Counts allocated slots, free ones included; a null entry is a free slot.
    uint32_t count = 0;
} VertexBufferTable;

// Grows the block to hold at least `needed` bytes: by half the capacity plus one stride.
bool Reserve(VertexBuffer* buffer, uint64_t needed, uint32_t stride) {
    if (needed <= buffer->capacity) return true;
    // With capacity 100 and stride 24 the block grows to 174 bytes, or straight to `needed` if
    // that is larger. The limit is tested before reallocating, so a refusal leaves the buffer as
    // it was.
    uint64_t grown = buffer->capacity + buffer->capacity / 2 + stride;
    if (grown < needed) grown = needed;
    if (grown > kVertexBufferMaxBytes) return false;
    buffer->data = static_cast<uint8_t*>(MEM_REALLOC(buffer->data, size_t(grown)));
    buffer->capacity = grown;
    return true;
}

// Frees the record but not its table entry, which the caller has to clear.
void FreeRecord(VertexBuffer* buffer) {
    if (buffer->device) {
        buffer->device->Release();
        delete buffer->device;
    }
    MemoryManager::Free(buffer->data);
    delete buffer;
}

}  // namespace

int32_t VertexBuffer_Create(uint64_t capacity) {
    if (capacity > kVertexBufferMaxBytes) return -1;
    auto* buffer = new VertexBuffer{};
    buffer->capacity = capacity;
    buffer->data = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity), true));
    uint32_t slot = 0;
    while (slot < VertexBufferTable.count && VertexBufferTable.items[slot]) ++slot;
    if (slot == VertexBufferTable.count) {
        // `slot` still holds the old count, so it names the first entry added: a full table of 32
        // grows to 64 and the new handle is 32.
        uint32_t count = VertexBufferTable.count ? VertexBufferTable.count * 2 : 32;
        VertexBufferTable.items =
            static_cast<VertexBuffer**>(MEM_REALLOC(VertexBufferTable.items, sizeof(VertexBuffer*) * count));
        VertexBufferTable.count = count;
    }
    VertexBufferTable.items[slot] = buffer;
    return int32_t(slot);
}

VertexBuffer* VertexBuffer_Get(int32_t handle) {
    return handle >= 0 && uint32_t(handle) < VertexBufferTable.count ? VertexBufferTable.items[handle] : nullptr;
}

bool VertexBuffer_Delete(int32_t handle) {
    VertexBuffer* buffer = VertexBuffer_Get(handle);
    if (!buffer) return false;
    FreeRecord(buffer);
    // Clearing the entry lets a later creation reuse this handle, so a handle kept after deletion
    // may come to name another buffer.
    VertexBufferTable.items[handle] = nullptr;
    return true;
}

void VertexBuffer_Begin(VertexBuffer* buffer, SVertexFormat* format) {
    // The block and its capacity are kept, so refilling a buffer reuses its memory.
    buffer->writeOffset = 0;
    buffer->elementCounter = 0;
    buffer->writtenMask = 0;
    buffer->vertexCount = 0;
    buffer->buildingFormat = format;
    buffer->elementsPerVertex = uint32_t(format->elementCount);
}

VertexWrite VertexBuffer_WriteChecked(VertexBuffer* buffer, const SVertexElementValue& value) {
    const SVertexFormat* format = buffer->buildingFormat;
    // An empty mask means a new vertex is starting. Room for the whole stride is secured at that
    // point, so the vertex's later elements need no check.
    if (buffer->writtenMask == 0 && !Reserve(buffer, buffer->writeOffset + format->stride, format->stride))
        return VertexWrite::TooLarge;
    const SVertexElement* found = nullptr;
    bool matched = false;
    // The first unwritten match wins, so two elements of the same type and usage are filled in
    // format order. `matched` records that a match existed even if taken, which separates
    // AlreadyWritten from NotInFormat.
    for (int32_t i = 0; i < format->elementCount && !found; ++i) {
        const SVertexElement& e = format->elements[i];
        if (e.type != value.type || (value.usage && e.usage != value.usage)) continue;
        matched = true;
        if (!(buffer->writtenMask & e.bit)) found = &e;
    }
    if (!found) return matched ? VertexWrite::AlreadyWritten : VertexWrite::NotInFormat;
    buffer->writtenMask |= found->bit;
    std::memcpy(buffer->data + buffer->writeOffset + found->offset, value.bytes, value.size);
    // Elements may arrive in any order; the vertex counts only once every bit is set. An
    // unfinished vertex leaves vertexCount and writeOffset alone.
    if (buffer->writtenMask == format->fullMask) {
        buffer->writtenMask = 0;
        buffer->writeOffset += format->stride;
        ++buffer->vertexCount;
    }
    return VertexWrite::Written;
}

void VertexBuffer_WriteUnchecked(VertexBuffer* buffer, const SVertexElementValue& value) {
    const SVertexFormat* format = buffer->buildingFormat;
    // With zero elements per vertex the counter test below would count a vertex on every write.
    if (!format || buffer->frozen || buffer->elementsPerVertex == 0) return;
    if (!Reserve(buffer, buffer->writeOffset + value.size, format->stride)) return;
    std::memcpy(buffer->data + buffer->writeOffset, value.bytes, value.size);
    buffer->writeOffset += value.size;
    // Types and offsets are not compared with the format, so the caller must write in format
    // order. With three elements per vertex, each third call completes one.
    if (++buffer->elementCounter >= buffer->elementsPerVertex) {
        buffer->elementCounter = 0;
        ++buffer->vertexCount;
    }
}

void VertexBuffer_Submit(VertexBuffer* buffer, int type, SD3DTexture* texture) {
    const SVertexFormat* format = buffer->drawingFormat;
    if (!format || buffer->vertexCount <= 0) return;
    uint32_t code = uint32_t(format->handle);
    // This must come before the data test, because a frozen buffer has no memory block.
    if (buffer->frozen) {
        GraphicsAPI_SubmitVertexBuffer(type, buffer->vertexCount, texture, buffer->device);
        return;
    }
    // Leaves out the bytes of an unfinished vertex: with stride 24, two vertices and a write
    // offset of 60, 48 bytes are copied. If less was written than the count implies, the offset is
    // the limit.
    uint64_t bytes = std::min<uint64_t>(buffer->writeOffset, uint64_t(buffer->vertexCount) * format->stride);
    if (bytes == 0 || !buffer->data) return;
    void* room = GraphicsAPI_ReserveVertices(type, texture, code, buffer->vertexCount);
    if (room) std::memcpy(room, buffer->data, size_t(bytes));
}

bool VertexBuffer_Freeze(VertexBuffer* buffer) {
    const SVertexFormat* format = buffer->drawingFormat;
    auto* device = new CD3DVertexBuffer;
    uint64_t bytes = std::min<uint64_t>(buffer->writeOffset, uint64_t(buffer->vertexCount) * format->stride);
    if (!device->Create(uint32_t(format->handle), buffer->vertexCount, 0) || !device->Update(buffer->data, bytes)) {
        device->Release();
        delete device;
        return false;
    }
    // The record changes only after both Create and Update succeed, so a failed freeze keeps the
    // memory block and the buffer can still be drawn by copying.
    buffer->device = device;
    buffer->frozen = true;
    MemoryManager::Free(buffer->data);
    buffer->data = nullptr;
    return true;
}

void VertexBuffer_ReleaseAll() {
    for (uint32_t i = 0; i < VertexBufferTable.count; ++i) {
        VertexBuffer* buffer = VertexBufferTable.items[i];
        if (!buffer || !buffer->device) continue;
        buffer->device->Release();
        delete buffer->device;
        // The record and its handle survive; clearing the pointer keeps FreeRecord from releasing
        // the device buffer a second time.
        buffer->device = nullptr;
    }
}

void VertexBuffer_FreeAll() {
    for (uint32_t i = 0; i < VertexBufferTable.count; ++i)
        if (VertexBufferTable.items[i]) FreeRecord(VertexBufferTable.items[i]);
    MemoryManager::Free(VertexBufferTable.items);
    VertexBufferTable.items = nullptr;
    // A zero count makes every lookup return null and lets a later creation start a new table.
    VertexBufferTable.count = 0;
}
