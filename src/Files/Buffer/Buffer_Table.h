#pragma once
// The buffers scripts and the runner's own users name by handle. Deleted buffers leave free
// slots that later creations reuse.
#include <cstdint>

class IBuffer;

// The buffer of a handle; null for a free slot or a handle outside the table.
IBuffer* Buffer_Get(int32_t handle);
// The first free slot; when there is none the table doubles (32 slots when it was empty) and the
// first new slot is returned.
int32_t Buffer_NewSlot();
// A new buffer in a free slot: fast for type 3, network for type 5, standard for any other.
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// A fixed buffer over an existing block (freed with the buffer only when owns).
int32_t Buffer_CreateFromMemory(void* block, int32_t size, bool owns);
// Stores a buffer made elsewhere in a free slot; its handle.
int32_t Buffer_Add(IBuffer* buffer);
// Destroys the buffer of a valid handle and frees its slot.
void Buffer_Delete(int32_t handle);
// Slots in the table (free ones included).
int32_t Buffer_Count();
// Destroys every buffer and empties the table (at the end of the process).
void Buffer_FreeAll();
