/*
 * Turns two opposite corners, a texture and repeat counts into triangles for the primitive
 * builder. Each public function opens a ShapeScope first, so its early returns also put the
 * texture repeat setting back. Round shapes take the centre and half extents of the corner box and
 * scale a shared table of unit circle points by them, while walls and floors go out as one quad.
 * Every vertex passes through Vertex between a Prim_Begin and a Prim_End, which maps its texture
 * coordinates and adds the draw colour.
 */
#include "Files/Graphics/Graphics_Shapes3D.h"

#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Prim3D.h"
#include "Files/Graphics/Graphics_Settings.h"

namespace {

constexpr int kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6;
constexpr float kPi = 3.1415927f;

// Flushes the batch and turns texture repeat on for the shape's lifetime, then flushes again and
// puts the setting back.
class ShapeScope {
public:
    ShapeScope() : m_repeat(GR_Texture_Get_Repeat()) {
        // Vertices batched earlier must be drawn under the old repeat setting, so the flush comes
        // before the change.
        GraphicsAPI_FlushBatch();
        GR_Texture_Set_Repeat(true);
    }
    ~ShapeScope() {
        // The shape may still sit in the batch here; restoring the setting first would draw it
        // without the repeat it relies on.
        GraphicsAPI_FlushBatch();
        GR_Texture_Set_Repeat(m_repeat);
    }

private:
    bool m_repeat;
};

// A draw-coloured vertex with mapped texture coordinates.
void Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    Prim_MapUV(u, v);
    Prim_Vertex(x, y, z, nx, ny, nz, u, v, Prim_DrawColour());
}

// Unit circle points for n steps, with entry n repeating the first angle so that loops up to and
// including n close the ring. That is why 128 steps need 129 entries. With 3 steps the angles are
// 0, 120, 240 and 360 degrees.
struct AngleTable {
    int n;
    float c[129], s[129];
    explicit AngleTable(int32_t steps) : n(std::clamp(steps, 3, 128)) {
        for (int i = 0; i <= n; ++i) {
            float a = 2.0f * float(i) * kPi / float(n);
            c[i] = std::cos(a);
            s[i] = std::sin(a);
        }
    }
};

// The base fan of the cylinder and the cone, at z1, facing down.
void BaseFan(const AngleTable& t, float cx, float cy, float rx, float ry, float z1, int32_t texture) {
    Prim_Begin(kTriangleFan, texture);
    Vertex(cx, cy, z1, 0, 0, -1, 0, 0);
    // Walks the ring backwards, opposite to the top cap of the cylinder, because this face is seen
    // from below and its winding must be reversed.
    for (int i = t.n; i >= 0; --i) Vertex(cx + t.c[i] * rx, cy + t.s[i] * ry, z1, 0, 0, -1, 0, 0);
    Prim_End();
}

// One fan of four corners with one normal.
void Quad(const float corners[4][3], const float uv[4][2], const float normal[3], int32_t texture) {
    // The fan makes triangles 0, 1, 2 and 0, 2, 3, so the corners must follow the outline in
    // order; crossing over would fold the quad.
    Prim_Begin(kTriangleFan, texture);
    for (int i = 0; i < 4; ++i)
        Vertex(corners[i][0], corners[i][1], corners[i][2], normal[0], normal[1], normal[2], uv[i][0], uv[i][1]);
    Prim_End();
}

}  // namespace

void Shape_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float H, float V) {
    ShapeScope scope;
    struct Face {
        float normal[3];
        float corner[4][3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}},
        {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
        {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}},
        {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}},
        {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}},
        {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}},
    };
    // Texture coordinates of a, b, c, d: the bottom runs a different way round from the others.
    const float bottomUV[4][2] = {{0, 0}, {0, V}, {H, V}, {H, 0}};
    // Used for face 1 alone, at z2. Its second corner is (x2, y1), where the face at z1 has (x1,
    // y2), so H and V change places to keep u along x and v along y on both.
    const float topUV[4][2] = {{0, 0}, {H, 0}, {H, V}, {0, V}};
    Prim_Begin(kTriangleList, texture);
    for (int f = 0; f < 6; ++f) {
        const float(*uv)[2] = f == 1 ? topUV : bottomUV;
        // Splits the face into triangles a, b, c and c, d, a. All six faces share one list, 36
        // vertices in total.
        for (int k : {0, 1, 2, 2, 3, 0}) {
            const Face& face = faces[f];
            Vertex(face.corner[k][0], face.corner[k][1], face.corner[k][2], face.normal[0], face.normal[1],
                   face.normal[2], uv[k][0], uv[k][1]);
        }
    }
    Prim_End();
}

void Shape_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float H, float V,
                        bool closed, int32_t steps) {
    ShapeScope scope;
    const AngleTable t(steps);
    const float cx = (x1 + x2) / 2, rx = (x2 - x1) / 2, cy = (y1 + y2) / 2, ry = (y2 - y1) / 2;
    if (closed) {
        Prim_Begin(kTriangleFan, texture);
        // The whole cap has the single texture coordinate (0, V), so it takes its colour from one
        // point of the texture. The base does the same at (0, 0).
        Vertex(cx, cy, z2, 0, 0, 1, 0, V);
        for (int i = 0; i <= t.n; ++i) Vertex(cx + t.c[i] * rx, cy + t.s[i] * ry, z2, 0, 0, 1, 0, V);
        Prim_End();
    }
    Prim_Begin(kTriangleStrip, texture);
    // Runs to n inclusive so that the seam gets its own pair with u equal to H instead of jumping
    // back to 0. With 4 steps and H of 2, u goes 0, 0.5, 1, 1.5, 2.
    for (int i = 0; i <= t.n; ++i) {
        const float x = cx + t.c[i] * rx, y = cy + t.s[i] * ry, u = float(i) * H / float(t.n);
        Vertex(x, y, z2, t.c[i], t.s[i], 0, u, V);
        Vertex(x, y, z1, t.c[i], t.s[i], 0, u, 0);
    }
    Prim_End();
    if (closed) BaseFan(t, cx, cy, rx, ry, z1, texture);
}

void Shape_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float H, float V,
                    bool closed, int32_t steps) {
    ShapeScope scope;
    const AngleTable t(steps);
    const float cx = (x1 + x2) / 2, rx = (x2 - x1) / 2, cy = (y1 + y2) / 2, ry = (y2 - y1) / 2;
    Prim_Begin(kTriangleStrip, texture);
    for (int i = 0; i <= t.n; ++i) {
        const float u = float(i) * H / float(t.n);
        // The tip is sent again for each step because it needs a different u each time. Half of
        // the strip's triangles thereby have two equal corners and cover nothing.
        Vertex(cx, cy, z2, 0, 0, 1, u, V);
        Vertex(cx + t.c[i] * rx, cy + t.s[i] * ry, z1, t.c[i], t.s[i], 0, u, 0);
    }
    Prim_End();
    if (closed) BaseFan(t, cx, cy, rx, ry, z1, texture);
}

void Shape_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float H,
                         float V, int32_t steps) {
    ShapeScope scope;
    const AngleTable t(steps);
    const float cx = (x1 + x2) / 2, rx = (x2 - x1) / 2, cy = (y1 + y2) / 2, ry = (y2 - y1) / 2;
    const float cz = (z1 + z2) / 2, rz = (z2 - z1) / 2;
    // Half as many bands as steps, rounded up, since the bands cover 180 degrees and the ring 360.
    // Steps of 8 give 4 bands of 45 degrees, and the minimum of 3 gives 2.
    const int bands = (t.n + 1) / 2;
    for (int j = 0; j < bands; ++j) {
        // Angles are measured from the pole at z2, where the cosine is 1, down to the pole at z1.
        // Here v grows from 0 at z2 to V at z1, the reverse of the cylinder's side.
        const float t0 = float(j) * kPi / float(bands), t1 = float(j + 1) * kPi / float(bands);
        Prim_Begin(kTriangleStrip, texture);
        for (int i = 0; i <= t.n; ++i) {
            const float u = float(i) * H / float(t.n);
            for (int k = 0; k < 2; ++k) {
                const float a = k == 0 ? t0 : t1, sa = std::sin(a), ca = std::cos(a);
                const float v = float(j + k) * V / float(bands);
                Vertex(cx + t.c[i] * sa * rx, cy + t.s[i] * sa * ry, cz + ca * rz, t.c[i] * sa, t.s[i] * sa, ca, u, v);
            }
        }
        Prim_End();
    }
}

void Shape_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float H, float V) {
    ShapeScope scope;
    const float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    // Without horizontal length there is no direction to take a normal from and the division below
    // would be by zero, so nothing is drawn.
    if (length == 0) return;
    const float corners[4][3] = {{x1, y1, z1}, {x2, y2, z1}, {x2, y2, z2}, {x1, y1, z2}};
    const float uv[4][2] = {{0, 0}, {H, 0}, {H, V}, {0, V}};
    // The horizontal direction turned a quarter, scaled to length 1. A wall from (0, 0) to (10, 0)
    // gets the normal (0, -1, 0).
    const float normal[3] = {dy / length, -dx / length, 0};
    Quad(corners, uv, normal, texture);
}

void Shape_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float H, float V) {
    ShapeScope scope;
    const float dx = x2 - x1, dz = z2 - z1, length = std::sqrt(dx * dx + dz * dz);
    // Only x and z count here, as the floor slopes along x and stays level along y.
    if (length == 0) return;
    const float corners[4][3] = {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z2}, {x2, y1, z2}};
    const float uv[4][2] = {{0, 0}, {0, V}, {H, V}, {H, 0}};
    // Perpendicular to the slope: a run of 3 and a rise of 4 have length 5 and give (-0.8, 0,
    // 0.6), and a level floor with x2 above x1 gives (0, 0, 1).
    const float normal[3] = {-dz / length, 0, dx / length};
    Quad(corners, uv, normal, texture);
}
