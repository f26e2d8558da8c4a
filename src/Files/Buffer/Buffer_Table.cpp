/*
 * Keeps a process-wide table of buffer pointers in which a handle is the index of its entry and a
 * null entry is free. Both creation paths take an index from Buffer_NewSlot and then store their
 * pointer there, and the table owns what it holds until Buffer_Delete or Buffer_FreeAll destroys
 * it.
 */
#include "Files/Buffer/Buffer_Table.h"

#include <cstddef>
#include <vector>

#include "Files/Buffer/Buffer.h"

namespace {

std::vector<IBuffer*> g_buffers;

}  // namespace

IBuffer* Buffer_Get(int32_t handle) {
    return handle >= 0 && size_t(handle) < g_buffers.size() ? g_buffers[size_t(handle)] : nullptr;
}

int32_t Buffer_NewSlot() {
    // The slot found is not reserved: until a pointer is stored in it, another call returns the
    // same index.
    for (size_t i = 0; i < g_buffers.size(); ++i)
        if (!g_buffers[i]) return int32_t(i);
    size_t first = g_buffers.size();
    // With 32 slots all taken, the table grows to 64 and handle 32 is returned.
    g_buffers.resize(first == 0 ? 32 : first * 2, nullptr);
    return int32_t(first);
}

int32_t Buffer_Add(IBuffer* buffer) {
    int32_t handle = Buffer_NewSlot();
    g_buffers[size_t(handle)] = buffer;
    return handle;
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
    int32_t handle = Buffer_NewSlot();
    IBuffer* buffer;
    if (type == BUFFER_FAST) buffer = new Buffer_Fast(size, type, alignment);
    else if (type == BUFFER_NETWORK) buffer = new Buffer_Network(size, type, alignment);
    else buffer = new Buffer_Standard(size, type, alignment);
    g_buffers[size_t(handle)] = buffer;
    return handle;
}

int32_t Buffer_CreateFromMemory(void* block, int32_t size, bool owns) {
    return Buffer_Add(new Buffer_Standard(block, size, BUFFER_FIXED, 1, owns));
}

void Buffer_Delete(int32_t handle) {
    if (IBuffer* buffer = Buffer_Get(handle)) {
        g_buffers[size_t(handle)] = nullptr;
        delete buffer;
    }
}

int32_t Buffer_Count() { return int32_t(g_buffers.size()); }

void Buffer_FreeAll() {
    for (IBuffer* buffer : g_buffers) delete buffer;
    g_buffers.clear();
    g_buffers.shrink_to_fit();
}
