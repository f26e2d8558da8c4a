/*
 * Collects the vertices of one primitive at a time in g_PrimitiveBuilder and hands them on in
 * pieces. Prim_Begin resets the count and settles the texture, Prim_Vertex appends and flushes a
 * full builder, and Prim_End passes on what remains. Prim_Vertex does no texture mapping, so a
 * caller runs Prim_MapUV between Prim_Begin and Prim_Vertex. The builder is a single shared
 * global, so primitives cannot be nested.
 */
#include "Files/Graphics/Graphics_Prim3D.h"

#include <cstring>

#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/GraphicsRecorder.h"

PrimitiveBuilder g_PrimitiveBuilder;

namespace {

constexpr int kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6, kLineStrip = 3;

int32_t CapacityOf(int32_t kind) {
    // 999 is 333 triangles, so a full list is not cut inside one.
    if (kind == kTriangleList) return 999;  // whole triangles only
    return kind >= 1 && kind <= 6 ? PrimitiveBuilder::kSlots : 0;
}

}  // namespace

uint32_t Prim_DrawColour() {
    const uint32_t colour = GR_Draw_Get_Colour();  // script colour, alpha in the top byte
    // Clearing bit 0 costs at most one step of blue: 0xFFFFFFFF becomes 0xFFFFFFFE.
    return Colour_BGRToARGB(int32_t(colour & 0xFFFFFF), colour >> 24) & ~1u;
}

uint32_t Prim_OwnColour(int32_t colour, float alpha) { return ColourToARGB(colour, alpha) | 1u; }

SD3DTexture* Prim_DeviceTexture() {
    return g_PrimitiveBuilder.texture >= 0 ? GR_Texture_Get_API_Texture(g_PrimitiveBuilder.texture) : nullptr;
}

void Prim_Begin(int32_t kind, int32_t texture) {
    PrimitiveBuilder& b = g_PrimitiveBuilder;
    b.count = 0;
    b.kind = kind;
    b.capacity = CapacityOf(kind);
    b.texture = -1;
    b.tpe = nullptr;
    if (texture == -1) return;
    if (GR_Texture_Exists(texture)) {
        b.texture = texture;
        return;
    }
    const TPE* tpe = TPE_Get(texture);
    SD3DTexture* page = tpe ? GR_Texture_Get_API_Texture(tpe->page) : nullptr;
    if (!page) return;
    b.texture = tpe->page;
    b.tpe = tpe;
    b.pageWidth = float(page->Width());
    b.pageHeight = float(page->Height());
}

void Prim_MapUV(float& u, float& v) {
    const PrimitiveBuilder& b = g_PrimitiveBuilder;
    if (!b.tpe) return;
    // With targetW 64, x 128 and a page 512 wide, u 0.5 becomes (32 + 128) / 512 = 0.3125.
    u = (float(b.tpe->targetW) * u + float(b.tpe->x)) / b.pageWidth;
    v = (float(b.tpe->targetH) * v + float(b.tpe->y)) / b.pageHeight;
}

void Prim_End() {
    PrimitiveBuilder& b = g_PrimitiveBuilder;
    if (b.kind < 1 || b.kind > 6 || b.count < 1) return;
    if (b.recorder) {
        GraphicsRecorder_AddPrimitive(b.recorder, b.kind, b.count, b.vertices);
        return;
    }
    void* slots = GraphicsAPI_ReserveVertices(b.kind, Prim_DeviceTexture(), sizeof(SVertex3D), b.count);
    if (slots) std::memcpy(slots, b.vertices, sizeof(SVertex3D) * size_t(b.count));
}

void Prim_FlushFull() {
    PrimitiveBuilder& b = g_PrimitiveBuilder;
    Prim_End();
    // Prim_End leaves the count standing, so the tail can still be found here.
    const int n = b.count;
    SVertex3D* v = b.vertices;
    if (b.kind == kLineStrip && n >= 1) {
        v[0] = v[n - 1];
        b.count = 1;
    } else if (b.kind == kTriangleStrip && n >= 2) {
        // After 1000 vertices the next piece starts with 998, 999; after 999 it starts with 997,
        // 997, 998.
        const SVertex3D secondLast = v[n - 2], last = v[n - 1];
        // After an odd count a degenerate triangle keeps the winding of the ones that follow.
        b.count = 0;
        v[b.count++] = secondLast;
        if (n % 2 == 1) v[b.count++] = secondLast;
        v[b.count++] = last;
    } else if (b.kind == kTriangleFan && n >= 2) {
        // Slot 0 still holds the fan's centre, so only the last rim vertex moves.
        v[1] = v[n - 1];
        b.count = 2;
    } else {
        b.count = 0;
    }
}

void Prim_Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v, uint32_t colour) {
    PrimitiveBuilder& b = g_PrimitiveBuilder;
    if (b.count >= b.capacity) Prim_FlushFull();
    // Keeps the write inside the array whatever the capacity says.
    if (b.count >= PrimitiveBuilder::kSlots) return;
    b.vertices[b.count++] = {x, y, z, nx, ny, nz, colour, u, v};
}
