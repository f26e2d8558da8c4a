#pragma once
// A model's recording: the 3D vertices of its primitives kept as plain lists of triangles, lines
// and points, replayed from device buffers of their own with one draw call per list. A change
// of the draw colour recolours the vertices recorded in the old one.
#include <cstdint>

#include "Files/Graphics_API/Graphics_API.h"

struct SRecordedList {
    SVertex3D* vertices = nullptr;     // memory-manager block, not cleared
    CD3DVertexBuffer* buffer = nullptr;  // made at the first replay after a change
    int count = 0, capacity = 0;
};

struct GraphicsRecorder {
    // The colour the vertices were recorded with, bit 0 clear; bit 0 set: never recoloured.
    uint32_t keyColour = 0;
    SD3DTexture* texture = nullptr;
    SRecordedList triangles, lines, points;
};

// Appends one primitive of count vertices of the type (1 points, 2 line list, 3 line strip,
// 4 triangle list, 5 triangle strip, 6 fan), strips and fans turned into lists.
void GraphicsRecorder_AddPrimitive(GraphicsRecorder* recorder, int type, int count, const SVertex3D* vertices);
// Makes room for n more vertices and counts them (the caller writes them after the old ones);
// n = -1 shrinks the block to the count. The block, moved when it had to grow or shrink.
SVertex3D* GraphicsRecorder_GrowArray(SVertex3D* array, int* capacity, int* count, int n);
// Recolours the vertices of the key colour to colour (bit 0 clear) and drops the device buffers.
void GraphicsRecorder_Recolour(GraphicsRecorder* recorder, uint32_t colour);
// Replays the recording moved by (x, y, z); the world matrix and the texture repeat stay as
// they were.
void GraphicsRecorder_Draw(GraphicsRecorder* recorder, float x, float y, float z);
// A static device buffer holding the vertices; null when the device gives none.
CD3DVertexBuffer* GraphicsRecorder_CreateBuffer(const SVertex3D* vertices, int count);
// Releases the device buffers; the vertex lists stay.
void D3DObjectSet_Release(GraphicsRecorder* recorder);
// Releases the device buffers and frees the vertex lists.
void GraphicsRecorder_Release(GraphicsRecorder* recorder);
