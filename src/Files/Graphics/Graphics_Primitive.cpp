// User primitives: vertices collected one by one between a begin and an end, then drawn in one
// reservation with an optional texture or texture page entry.
#include <algorithm>
#include <cmath>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"

namespace {

// The limit of one primitive. Append drops what comes after it; there is no splitting into pieces
// here.
constexpr int kMaxVertices = 1001;

struct SPrimitive {
    int kind = 0;
    int32_t texture = -1;
    const TPE* tpe = nullptr;
    float pageWidth = 1, pageHeight = 1;
    SVertex2DTexture vertices[kMaxVertices];
    int count = 0;
};
SPrimitive g_primitive;

void Append(float x, float y, uint32_t colour, float u, float v) {
    // The depth is read as the vertex is added, so a change of g_3D.depth between two vertices
    // shows within the primitive.
    SPrimitive& p = g_primitive;
    if (p.count >= kMaxVertices) return;
    p.vertices[p.count++] = {x, y, g_3D.depth, colour, u, v};
}

// Texture coordinates of a textured vertex: within the page entry's image when one is current.
void AppendTextured(float x, float y, uint32_t colour, float u, float v) {
    const SPrimitive& p = g_primitive;
    if (p.tpe) {
        // Mapped now rather than at the end, so the stored vertex is final. With targetW 32, x 64
        // and a page 256 wide, u 1 becomes (32 + 64) / 256 = 0.375.
        u = (float(p.tpe->targetW) * u + float(p.tpe->x)) / p.pageWidth;
        v = (float(p.tpe->targetH) * v + float(p.tpe->y)) / p.pageHeight;
    }
    Append(x, y, colour, u, v);
}

uint32_t VertexColour(int32_t colour, float alpha) {
    return Colour_BGRToARGB(colour, Colour_AlphaByte(alpha));
}

// The draw colour as a vertex colour.
uint32_t DrawColour() {
    // Read for each vertex, so a script may change the draw colour between two of them and get a
    // blend.
    uint32_t c = GR_Draw_Get_Colour();
    return Colour_BGRToARGB(int32_t(c), c >> 24);
}

}  // namespace

void GR_Primitive_Begin(int kind, int32_t texture) {
    SPrimitive& p = g_primitive;
    p.count = 0;
    p.kind = kind;
    p.tpe = nullptr;
    p.texture = texture;
    // A plain texture, or none, needs no mapping: tpe stays null and AppendTextured passes u and v
    // through.
    if (texture == -1 || GR_Texture_Exists(texture)) return;
    const TPE* tpe = TPE_Get(texture);
    const STextureEntry* page = tpe ? GR_Texture_Get(tpe->page) : nullptr;
    if (!page) {
        Code_ReportError("Illegal texture supplied.", true);
        return;
    }
    p.tpe = tpe;
    p.texture = tpe->page;
    // The scale is the inverse of the page size: a uScale of 1/512 gives back 512.
    p.pageWidth = 1.0f / page->uScale;
    p.pageHeight = 1.0f / page->vScale;
}

void GR_Primitive_Vertex(float x, float y) { Append(x, y, DrawColour(), 0, 0); }

void GR_Primitive_Vertex_Colour(float x, float y, int32_t colour, float alpha) {
    Append(x, y, VertexColour(colour, alpha), 0, 0);
}

void GR_Primitive_Vertex_Texture(float x, float y, float u, float v) { AppendTextured(x, y, DrawColour(), u, v); }

void GR_Primitive_Vertex_Texture_Colour(float x, float y, float u, float v, int32_t colour, float alpha) {
    AppendTextured(x, y, VertexColour(colour, alpha), u, v);
}

void GR_Primitive_End() {
    const SPrimitive& p = g_primitive;
    // An unknown kind or an empty primitive reserves nothing.
    if (p.kind < 1 || p.kind > 6 || p.count == 0) return;
    // 24 is the vertex stride in bytes and must match SVertex2DTexture, because whole structures
    // are copied into the reserved space.
    auto* v = static_cast<SVertex2DTexture*>(
        GraphicsAPI_ReserveVertices(p.kind, GR_Texture_Get_API_Texture(p.texture), 24, p.count));
    if (v) std::copy(p.vertices, p.vertices + p.count, v);
}
