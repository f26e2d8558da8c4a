#pragma once
// Script vertex formats: the table of finished formats, each element's offset and bit, and the
// stride. Handles are table indices with kVertexFormatBit set; formats live until shutdown.
#include <cstdint>

#include "Files/Graphics_API/Graphics_API.h"

struct SVertexElement {
    uint32_t offset;  // bytes from the vertex start
    uint32_t type;    // 1..4 one to four floats, 5 a packed colour, 6 four unsigned bytes
    uint32_t usage;   // 1 position, 2 colour, 3 normal, 4 texture coordinate, ... 14
    uint32_t bit;     // the element's own bit in the vertex builder's written mask
};

struct SVertexFormat {
    int32_t handle = -1;
    int32_t elementCount = 0;
    SVertexElement* elements = nullptr;
    HostGraphics::VertexDeclaration* declaration = nullptr;
    uint32_t stride = 0;    // offset of the last element plus its size; 0 with no element
    uint32_t fullMask = 0;  // the bits of all elements
};

constexpr int kVertexFormatMaxElements = 32;

// Bytes of an element type; 0 for an unknown type.
uint32_t VertexFormat_ElementSize(uint32_t type);
// The format of a handle, or null.
SVertexFormat* VertexFormat_Get(int32_t handle);
// Appends an element after those present (at most 32).
void VertexFormat_AddElement(SVertexFormat* format, uint32_t type, uint32_t usage);
// Appends the format to the table and gives it its handle.
SVertexFormat* VertexFormat_Register(SVertexFormat* format);
int32_t VertexFormat_Count();
void VertexFormat_FreeAll();
