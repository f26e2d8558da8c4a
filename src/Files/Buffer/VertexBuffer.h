#pragma once
// Vertex buffers that scripts fill vertex by vertex against a vertex format and draw whole: the
// table of buffers, the checked and unchecked element writers, submission into the batch and
// freezing into a device buffer.
#include <cstdint>

struct SVertexFormat;
struct SD3DTexture;
class CD3DVertexBuffer;

struct VertexBuffer {
    uint8_t* data;            // zero-filled managed block; null once frozen
    uint64_t capacity;        // bytes in the block
    uint64_t writeOffset;     // start of the vertex being written (checked) or next byte (unchecked)
    uint32_t elementCounter;  // elements of the current vertex written by unchecked writers
    uint32_t elementsPerVertex;
    uint32_t writtenMask;     // bits of the elements of the current vertex written by checked writers
    int32_t vertexCount;
    bool frozen;
    SVertexFormat* buildingFormat;
    SVertexFormat* drawingFormat;
    CD3DVertexBuffer* device;
};

// The largest block a vertex buffer may hold.
constexpr uint64_t kVertexBufferMaxBytes = 0x7FFF0000u;

// One element's value as a writer stores it: the element it fills (type, and usage or 0 for any)
// and its bytes.
struct SVertexElementValue {
    uint32_t type;
    uint32_t usage;
    uint32_t size;
    uint8_t bytes[16];
};

enum class VertexWrite { Written, AlreadyWritten, NotInFormat, TooLarge };

// A new buffer of capacity bytes; -1 when the block would be too large.
int32_t VertexBuffer_Create(uint64_t capacity);
VertexBuffer* VertexBuffer_Get(int32_t handle);
bool VertexBuffer_Delete(int32_t handle);
void VertexBuffer_Begin(VertexBuffer* buffer, SVertexFormat* format);
// Writes into the next free matching element of the vertex being built (a building format set).
VertexWrite VertexBuffer_WriteChecked(VertexBuffer* buffer, const SVertexElementValue& value);
// Writes at the write offset whatever the element order; nothing without a building format or
// when the block cannot grow.
void VertexBuffer_WriteUnchecked(VertexBuffer* buffer, const SVertexElementValue& value);
// Draws the buffer (a drawing format set): from its device buffer once frozen, else copied into
// the batch.
void VertexBuffer_Submit(VertexBuffer* buffer, int type, SD3DTexture* texture);
// Moves the finished vertices into a device buffer; false when the device gives none.
bool VertexBuffer_Freeze(VertexBuffer* buffer);
// Releases the device buffers of every frozen buffer (before the device goes).
void VertexBuffer_ReleaseAll();
// Deletes every buffer (at shutdown).
void VertexBuffer_FreeAll();
