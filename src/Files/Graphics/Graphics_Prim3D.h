#pragma once
// The 3D primitive builder: vertices collected between a begin and an end and handed to the
// vertex batch, or to a graphics recorder while a model is recorded. A primitive longer than
// the builder is drawn in pieces that carry over the vertices the next piece joins to.
// Vertex colours carry a marker in bit 0: clear for the draw colour, set for a colour of its own.
#include <cstdint>

#include "Files/Graphics_API/Graphics_API.h"

struct GraphicsRecorder;
struct TPE;

struct PrimitiveBuilder {
    static constexpr int kSlots = 1000;
    int32_t kind = 0;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t texture = -1;       // texture id, -1 for none
    const TPE* tpe = nullptr;   // page entry the texture coordinates map through
    float pageWidth = 1.0f, pageHeight = 1.0f;
    GraphicsRecorder* recorder = nullptr;
    SVertex3D vertices[kSlots];
};
extern PrimitiveBuilder g_PrimitiveBuilder;

// texture: a texture id, a texture page entry handle or -1 (anything else: no texture).
void Prim_Begin(int32_t kind, int32_t texture);
void Prim_End();
void Prim_FlushFull();
void Prim_MapUV(float& u, float& v);
// Appends one vertex as given (texture coordinates already mapped).
void Prim_Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v, uint32_t colour);
// The colour of a vertex that takes the draw colour, and of one with its own script colour.
uint32_t Prim_DrawColour();
uint32_t Prim_OwnColour(int32_t colour, float alpha);
// The device texture the builder's texture names (null for none).
SD3DTexture* Prim_DeviceTexture();
