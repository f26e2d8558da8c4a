// Vector frames drawn as triangle lists. Objects with a clip depth are masks: they are drawn
// into the stencil buffer (incrementing), the objects they cover are drawn where the stencil
// equals the number of active masks, and a mask is drawn again (decrementing) once the depths
// pass its clip depth.
#include "Files/Sprite/Vector_Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Sprite/Vector_Data.h"

namespace {

// Render-state ids of the engine cache and the values they take here.
enum : int { kZWrite = 4, kColourWrite = 24, kStencilEnable = 25, kStencilPass = 28, kStencilFunc = 29,
             kStencilRef = 30 };
enum : uint32_t { kOpKeep = 1, kOpIncrement = 4, kOpDecrement = 5, kFuncEqual = 3, kFuncAlways = 8 };
enum : int { kWrapU = 2, kWrapV = 3 };
constexpr int kTriangleList = 4;

// The sampler and render states that drawing changes, captured once per VectorData_Draw call.
// DrawMask also reads colourWrite and zWrite from here, so it puts back the caller's values
// instead of assuming writes were on.
struct SSavedStates {
    uint32_t wrapU, wrapV, stencil, func, pass, ref, colourWrite, zWrite;
};

SSavedStates SaveStates() {
    const CRenderStateCache& c = g_RenderStateCache;
    return {c.GetSamplerState(0, kWrapU), c.GetSamplerState(0, kWrapV), c.GetRenderState(kStencilEnable),
            c.GetRenderState(kStencilFunc), c.GetRenderState(kStencilPass), c.GetRenderState(kStencilRef),
            c.GetRenderState(kColourWrite), c.GetRenderState(kZWrite)};
}

void RestoreStates(const SSavedStates& s) {
    CRenderStateCache& c = g_RenderStateCache;
    c.SetSamplerState(0, kWrapU, s.wrapU);
    c.SetSamplerState(0, kWrapV, s.wrapV);
    c.SetRenderState(kStencilEnable, s.stencil);
    c.SetRenderState(kStencilFunc, s.func);
    c.SetRenderState(kStencilPass, s.pass);
    c.SetRenderState(kStencilRef, s.ref);
    c.SetRenderState(kColourWrite, s.colourWrite);
    c.SetRenderState(kZWrite, s.zWrite);
}

// Both axes take the same mode, 0 for repeat and 1 for clamp. The setting stays in the cache until
// the next textured fill or RestoreStates, so a gradient has to ask for clamping itself in case a
// repeating bitmap came before it.
void SetAddressing(bool repeat) {
    g_RenderStateCache.SetSamplerState(0, kWrapU, repeat ? 0 : 1);
    g_RenderStateCache.SetSamplerState(0, kWrapV, repeat ? 0 : 1);
}

// State shared by the draw functions during one VectorData_Draw call. DrawMask switches antialias
// off and on again around its own drawing.
struct SDrawContext {
    const CVectorData* data;
    float frame[16];          // twips to room
    uint32_t drawColour;      // 0xAARRGGBB
    bool antialias;
    // Kept between parts: DrawPart replaces it only when the screen scale is above zero, so a
    // degenerate matrix reuses the last value, or 0 at first.
    float aaFactor = 0;
    // Scratch space overwritten by each DrawPart call; kept here so its memory is reused from part
    // to part.
    std::vector<float> points;  // transformed fill points
};

// Treats the point as a row vector, so translation sits in m[12] and m[13], and in a product the
// left matrix applies first. z and w are ignored.
void Transform(const float m[16], float x, float y, float* ox, float* oy) {
    *ox = x * m[0] + y * m[4] + m[12];
    *oy = x * m[1] + y * m[5] + m[13];
}

// The texture handed to the batch for an untextured triangle: the white texture while a shader
// draws, else none (coloured vertices).
SD3DTexture* PlainTexture(int* stride) {
    // The stride also tells the caller which vertex type to write: 24 bytes is SVertex2DTexture,
    // 16 is SVertex2DColour. Writing the other type would break the layout of the reserved memory.
    if (Shader_GetActiveShader()) {
        *stride = 24;
        return GR_Texture_Get_API_Texture(GR_D3D_Get_White_Texture());
    }
    *stride = 16;
    return nullptr;
}

// Triangles of points (x, y pairs) by index, in one colour, untextured.
void EmitPlain(const std::vector<float>& points, const std::vector<uint16_t>& indices, uint32_t colour) {
    // The points must already be transformed. Each index becomes a vertex of its own, so two
    // triangles sharing an edge take six vertices. When no memory can be reserved, the triangles
    // are dropped.
    if (indices.empty()) return;
    int stride;
    SD3DTexture* texture = PlainTexture(&stride);
    void* memory = GraphicsAPI_ReserveVertices(kTriangleList, texture, uint32_t(stride), int(indices.size()));
    if (!memory) return;
    const float z = g_3D.depth;
    for (size_t i = 0; i < indices.size(); ++i) {
        const float x = points[2 * size_t(indices[i])], y = points[2 * size_t(indices[i]) + 1];
        if (stride == 16) static_cast<SVertex2DColour*>(memory)[i] = {x, y, z, colour};
        else static_cast<SVertex2DTexture*>(memory)[i] = {x, y, z, colour, 0, 0};
    }
}

// The on-screen length of a unit step along the object's axes, the larger of the two.
float ScreenScale(const float object[16]) {
    // Takes the object's x and y axes through world, view and projection, then scales by half the
    // viewport, because clip space spans two units (-1 to 1) across it. With object being twips to
    // room, the result is pixels per twip.
    float world[16], view[16], projection[16], wv[16], wvp[16], full[16];
    GraphicsAPI_GetMatrix(2, world);
    GraphicsAPI_GetMatrix(0, view);
    GraphicsAPI_GetMatrix(1, projection);
    Matrix_Multiply(wv, world, view);
    Matrix_Multiply(wvp, wv, projection);
    Matrix_Multiply(full, object, wvp);
    int vx, vy, vw, vh;
    GR_D3D_Get_Viewport(&vx, &vy, &vw, &vh);
    const float hw = float(vw) / 2, hh = float(vh) / 2;
    const float ax = std::hypot(full[0] * hw, full[1] * hh), ay = std::hypot(full[4] * hw, full[5] * hh);
    return std::max(ax, ay);
}

void DrawPart(SDrawContext& c, const SVectorSubShape& shape, const SVectorPart& part, const SVectorObject& object,
              const float m[16], bool mask) {
    const size_t count = part.fillPoints.size() / 2;
    // All fill points are transformed once up front, because both the fill triangles and the soft
    // edges index into them.
    c.points.resize(count * 2);
    for (size_t i = 0; i < count; ++i)
        Transform(m, part.fillPoints[2 * i], part.fillPoints[2 * i + 1], &c.points[2 * i], &c.points[2 * i + 1]);
    const float z = g_3D.depth;
    if (part.fill >= 0 && !part.fillTriangles.empty()) {
        const SVectorFill& fill = shape.fills[size_t(part.fill)];
        // Gradient and bitmap fills start from white, so the texture supplies the colour while the
        // vertex carries only the draw colour and the object's colour transform.
        uint32_t colour = VectorColour_Apply(fill.kind == kVectorFillSolid ? fill.colour : 0xFFFFFFFFu, c.drawColour,
                                             object.multiply, object.add);
        if (fill.kind == kVectorFillSolid) {
            EmitPlain(c.points, part.fillTriangles, colour);
        } else {
            int32_t textureId = -1;
            float texture[16];
            Matrix_Identity(texture);
            if (fill.kind == kVectorFillGradient) {
                textureId = fill.texture;
                SetAddressing(false);
                // Maps gradient space -16384 to 16384 onto texture coordinates 0 to 1: -16384 /
                // 32768 + 0.5 = 0, and 16384 / 32768 + 0.5 = 1. Points beyond that range take the
                // end colours through clamping.
                texture[0] = texture[5] = 1.0f / 32768.0f;
                texture[12] = texture[13] = 0.5f;
            } else if (fill.bitmapItem >= 0) {
                const SVectorItem& bitmap = c.data->items[size_t(fill.bitmapItem)];
                textureId = bitmap.texture;
                const SD3DTexture* device = GR_Texture_Get_API_Texture(textureId);
                if (device) {
                    // The bitmap fill's matrix leads to texels, so dividing by the texture's size
                    // gives 0 to 1 coordinates. On a texture 64 wide, texel 16 becomes 0.25.
                    texture[0] = 1.0f / float(device->Width());
                    texture[5] = 1.0f / float(device->Height());
                }
                SetAddressing(fill.bitmapMode == 0 || fill.bitmapMode == 2);
            }
            SD3DTexture* device = GR_Texture_Get_API_Texture(textureId);
            // A fill whose texture is not available is skipped; the part's outline below is still
            // drawn.
            if (device) {
                float uv[16];
                // Texture coordinates come from the untransformed fill points, since fill.matrix
                // starts from shape twips. The fill therefore moves, turns and scales together
                // with the object.
                Matrix_Multiply(uv, fill.matrix, texture);
                auto* v = static_cast<SVertex2DTexture*>(
                    GraphicsAPI_ReserveVertices(kTriangleList, device, 24, int(part.fillTriangles.size())));
                for (size_t i = 0; v && i < part.fillTriangles.size(); ++i) {
                    const size_t p = part.fillTriangles[i];
                    float u, w;
                    Transform(uv, part.fillPoints[2 * p], part.fillPoints[2 * p + 1], &u, &w);
                    v[i] = {c.points[2 * p], c.points[2 * p + 1], z, colour, u, w};
                }
            }
        }
        // Soft edges: a strip from each edge outwards, fading to transparent.
        if (c.antialias && !mask && !part.edges.empty() && fill.kind == kVectorFillSolid) {
            // Turns the antialias level into a distance in twips, so the strip keeps its on-screen
            // width at any zoom. At 0.05 pixels per twip and level 1, the factor is 1 / 0.025 = 40
            // twips, and an offset of length 1 reaches 2 pixels outwards.
            const float s = ScreenScale(m);
            if (s > 0) c.aaFactor = g_VectorSpriteAA.level / (s / 2);
            std::vector<float> outer(count * 2);
            for (size_t i = 0; i < count; ++i) {
                const float ox = part.edgeOffsets[2 * i] * c.aaFactor, oy = part.edgeOffsets[2 * i + 1] * c.aaFactor;
                // The offset is a direction, so it goes through the matrix without the translation
                // in m[12] and m[13], which c.points already includes.
                outer[2 * i] = c.points[2 * i] + ox * m[0] + oy * m[4];
                outer[2 * i + 1] = c.points[2 * i + 1] + ox * m[1] + oy * m[5];
            }
            int stride;
            SD3DTexture* texture = PlainTexture(&stride);
            // Edges are stored as index pairs, and each becomes a quad of two triangles: 8 indices
            // are 4 edges and need 24 vertices.
            const size_t n = part.edges.size() / 2 * 6;
            void* memory = GraphicsAPI_ReserveVertices(kTriangleList, texture, uint32_t(stride), int(n));
            // Only alpha drops to zero. Keeping red, green and blue means the fade does not darken
            // towards black on its way out.
            const uint32_t clear = colour & 0x00FFFFFFu;
            for (size_t e = 0; memory && e < part.edges.size() / 2; ++e) {
                const size_t i = part.edges[2 * e], j = part.edges[2 * e + 1];
                // The first triangle is inner i, inner j, outer i; the second is outer i, inner j,
                // outer j. The colours in cs follow the same order, so the inner corners are full
                // and the outer ones clear.
                const float xs[6] = {c.points[2 * i], c.points[2 * j], outer[2 * i], outer[2 * i], c.points[2 * j], outer[2 * j]};
                const float ys[6] = {c.points[2 * i + 1], c.points[2 * j + 1], outer[2 * i + 1],
                                     outer[2 * i + 1], c.points[2 * j + 1], outer[2 * j + 1]};
                const uint32_t cs[6] = {colour, colour, clear, clear, colour, clear};
                for (int k = 0; k < 6; ++k) {
                    if (stride == 16) static_cast<SVertex2DColour*>(memory)[e * 6 + size_t(k)] = {xs[k], ys[k], z, cs[k]};
                    else static_cast<SVertex2DTexture*>(memory)[e * 6 + size_t(k)] = {xs[k], ys[k], z, cs[k], 0, 0};
                }
            }
        }
    }
    // Lines come after the fill so that they lie on top of it. They have their own points and
    // triangles, and get no soft edges.
    if (part.line >= 0 && !part.lineTriangles.empty()) {
        const uint32_t colour =
            VectorColour_Apply(shape.lineColours[size_t(part.line)], c.drawColour, object.multiply, object.add);
        std::vector<float> line(part.linePoints.size());
        for (size_t i = 0; i < line.size() / 2; ++i)
            Transform(m, part.linePoints[2 * i], part.linePoints[2 * i + 1], &line[2 * i], &line[2 * i + 1]);
        EmitPlain(line, part.lineTriangles, colour);
    }
}

void DrawObject(SDrawContext& c, const SVectorObject& object, bool mask) {
    const SVectorItem& item = c.data->items[size_t(object.item)];
    // Bitmap items are not drawn directly; their pixels reach the screen only through the bitmap
    // fills of shapes.
    if (!object.visible || item.kind != kVectorItemShape || item.subShapes.empty()) return;
    float m[16];
    // The object's own matrix applies first, then the frame's placement, giving one matrix from
    // shape twips to room.
    Matrix_Multiply(m, object.matrix, c.frame);
    for (const SVectorSubShape& shape : item.subShapes)
        for (const SVectorPart& part : shape.parts) DrawPart(c, shape, part, object, m, mask);
}

// Draws a mask into the stencil buffer, counting up or down, with colour and depth writes off.
void DrawMask(SDrawContext& c, const SVectorObject& object, uint32_t operation, const SSavedStates& saved) {
    // The test always passes, so each mask changes the count over its whole area, whatever other
    // masks are active. Drawing the same triangles with the opposite operation cancels it. The
    // stencil states are left as set here, so TestMasks must run before ordinary objects are
    // drawn.
    CRenderStateCache& cache = g_RenderStateCache;
    cache.SetRenderState(kStencilEnable, 1);
    cache.SetRenderState(kStencilFunc, kFuncAlways);
    cache.SetRenderState(kStencilPass, operation);
    cache.SetRenderState(kColourWrite, 0);
    cache.SetRenderState(kZWrite, 0);
    const bool antialias = c.antialias;
    // Soft edges would widen the area written to the stencil beyond the shape itself.
    c.antialias = false;
    DrawObject(c, object, true);
    c.antialias = antialias;
    cache.SetRenderState(kColourWrite, saved.colourWrite);
    cache.SetRenderState(kZWrite, saved.zWrite);
}

// Stencil testing for the objects under the active masks.
void TestMasks(size_t active) {
    // Each active mask adds one, so only pixels inside all of them hold the full count. With two
    // masks, a pixel under just one holds 1, fails against 2 and is not drawn. With none active,
    // testing is off.
    CRenderStateCache& cache = g_RenderStateCache;
    cache.SetRenderState(kStencilEnable, active > 0 ? 1 : 0);
    cache.SetRenderState(kStencilFunc, kFuncEqual);
    cache.SetRenderState(kStencilPass, kOpKeep);
    cache.SetRenderState(kStencilRef, uint32_t(active));
}

}  // namespace

uint32_t VectorColour_Apply(uint32_t colour, uint32_t drawColour, const int32_t multiply[4], const int32_t add[4]) {
    // Channels in the order red, green, blue, alpha, and where each sits in 0xAARRGGBB.
    static constexpr int kShift[4] = {16, 8, 0, 24};
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        // Shifting by 8 divides by 256, not 255, so full times full is slightly less than full:
        // 255 * 255 = 65025, and 65025 >> 8 = 254. The object's transform works on that reduced
        // value.
        const uint32_t channel = ((colour >> kShift[i] & 0xFF) * (drawColour >> kShift[i] & 0xFF)) >> 8;
        out |= VectorColour_Transform(channel, multiply[i], add[i]) << kShift[i];
    }
    return out;
}

void VectorData_Draw(const CVectorData* data, int32_t frame, float xorigin, float yorigin, float x, float y,
                     float xscale, float yscale, float angle, int32_t colour, float alpha) {
    // An empty frame list has to stop here, because the frame number is taken modulo the count
    // below.
    if (!data || data->frames.empty()) return;
    const SSavedStates saved = SaveStates();
    const int64_t count = int64_t(data->frames.size());
    // The second modulo brings negative frames into range. With 5 frames, -1 gives -1, then 4, so
    // it shows the last one; 7 gives 2.
    const SVectorFrame& f = data->frames[size_t(((frame % count) + count) % count)];

    SDrawContext c;
    c.data = data;
    c.drawColour = ColourToARGB(colour, alpha);
    c.antialias = g_VectorSpriteAA.enabled;
    float origin[16], scale[16], rotation[16], place[16], a[16], b[16];
    Matrix_Identity(origin);
    // The origin arrives in pixels and the shapes are in twips, so it is divided by 0.05: an
    // origin of 10 becomes -200. The scale matrix then brings everything back to pixels.
    origin[12] = -xorigin / 0.05f, origin[13] = -yorigin / 0.05f;
    Matrix_Identity(scale);
    scale[0] = 0.05f * xscale, scale[5] = 0.05f * yscale;
    Matrix_BuildRotationZ(rotation, angle);
    Matrix_Identity(place);
    place[12] = x, place[13] = y;
    // Applied in the order origin, scale, rotation, place. The origin must be moved to zero first,
    // so that scaling and rotation happen around it.
    Matrix_Multiply(a, origin, scale);
    Matrix_Multiply(b, a, rotation);
    Matrix_Multiply(c.frame, b, place);

    // Pointers into the frame's own object list, which stays unchanged during the draw.
    std::vector<const SVectorObject*> masks;
    for (const SVectorObject& object : f.objects) {
        // Masks whose reach ends below this object are taken out of the stencil again.
        for (size_t i = masks.size(); i-- > 0;) {
            // A mask covers depths up to and including its clip depth: with clip depth 5 it still
            // covers an object at depth 5 and is removed at depth 6. Once removed it does not
            // return, so the objects need to come in rising depth. Walking backwards keeps the
            // remaining indices valid after an erase.
            if (masks[i]->clipDepth >= object.depth) continue;
            DrawMask(c, *masks[i], kOpDecrement, saved);
            masks.erase(masks.begin() + ptrdiff_t(i));
        }
        // Needed on each pass, since drawing a mask leaves the stencil test set to always pass.
        TestMasks(masks.size());
        if (object.clipDepth > 0) {
            DrawMask(c, object, kOpIncrement, saved);
            masks.push_back(&object);
            TestMasks(masks.size());
            continue;
        }
        DrawObject(c, object, false);
    }
    // Masks still active after the last object are counted down as well, so that they do not clip
    // whatever is drawn next.
    for (size_t i = masks.size(); i-- > 0;) DrawMask(c, *masks[i], kOpDecrement, saved);
    RestoreStates(saved);
}

void VectorData_DrawTiled(const CVectorData* data, int32_t frame, float xorigin, float yorigin, float x, float y,
                          float xscale, float yscale, bool htiled, bool vtiled, float areaX, float areaY,
                          float areaW, float areaH, int32_t tileWidth, int32_t tileHeight, int32_t colour,
                          float alpha) {
    // The step uses the size of the scale without its sign, so mirrored sprites still tile
    // forwards. The comparison is written to reject NaN as well as zero.
    const float tw = float(tileWidth) * std::fabs(xscale), th = float(tileHeight) * std::fabs(yscale);
    if (!(tw > 0) || !(th > 0)) return;
    // The first tile starts at or before the area's edge.
    auto start = [](float position, float origin, float tile) {
        // fmod keeps the sign of its first argument, so a positive remainder is moved back one
        // tile. With the area at 0 and tiles of 32, position 10 starts at -22, while -10 stays at
        // -10.
        float r = std::fmod(position - origin, tile);
        return r > 0 ? origin + r - tile : origin + r;
    };
    const float x0 = htiled ? start(x, areaX, tw) : x, y0 = vtiled ? start(y, areaY, th) : y;
    // The extra tile makes up for the first one starting before the edge. An area of 100 with
    // tiles of 32 needs 4 + 1 = 5; from -22 they reach 138. Doubles hold counts too large for an
    // int until the limit below has been checked.
    const double across = htiled ? std::ceil(double(areaW) / tw) + 1 : 1, down = vtiled ? std::ceil(double(areaH) / th) + 1 : 1;
    // Tiles too small to count are not drawn at all.
    if (!(across * down <= 1e6)) return;
    for (int i = 0; i < int(across); ++i)
        for (int j = 0; j < int(down); ++j)
            VectorData_Draw(data, frame, xorigin, yorigin, x0 + float(i) * tw, y0 + float(j) * th, xscale, yscale, 0,
                            colour, alpha);
}
