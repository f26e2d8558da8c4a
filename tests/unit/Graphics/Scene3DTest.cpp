// 3D scenes on the screen: the six shapes textured with repeats, fog at known depths, and a model
// drawn with two textures and a changed draw colour. Expected pixels come from the scene's own
// numbers: where a point of a shape lands and which texel its texture coordinates pick.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_Model.h"
#include "Files/Graphics/Graphics_Shapes3D.h"
#include "unit/Graphics/Scene3DFixture.h"

namespace {

constexpr float kPi = 3.14159265f;

// A 2 × 2 texture: red, green on the top row, blue, white below (0xAARRGGBB words).
constexpr uint32_t kTexels[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0xFFFFFFFFu}};

int CheckerTexture() {
    const uint32_t pixels[4] = {kTexels[0][0], kTexels[0][1], kTexels[1][0], kTexels[1][1]};
    return GR_Texture_Create_From_Pixels(2, 2, pixels, sizeof pixels);
}

// The texel that texture coordinates pick with repeat on: the fractions of u and v halved.
uint32_t TexelAt(float u, float v) {
    const auto cell = [](float t) { return int(std::floor((t - std::floor(t)) * 2.0f)); };
    return kTexels[cell(v)][cell(u)] & 0xFFFFFFu;
}

// How far the coordinate lies from a texel boundary, in texels (0 on it, 0.5 in the middle).
float FromEdge(float t) {
    const float f = t * 2.0f - std::floor(t * 2.0f);
    return std::min(f, 1.0f - f);
}

struct SurfacePoint {
    float x, y, z, u, v;
    bool seen;  // facing the viewer, away from the outline
};

// The points of a shape by two parameters in 0..1, and how it is placed: turned a quarter about
// x (which takes (x, y, z) to (x, z, -y)) and then moved by (0, ty, tz).
struct ShapeCase {
    const char* name;
    std::function<void(int texture)> draw;
    std::function<SurfacePoint(float p, float q)> point;
    bool turned;
    float ty, tz;
};

// Angle a (0..360 degrees) of a round shape as the parameter p picks it on the half facing the
// viewer once turned (sin a > 0); seen only away from the outline.
float FrontAngle(float p) { return 180.0f * p; }
bool AwayFromOutline(float a) { return std::fabs(std::cos(a * kPi / 180.0f)) < 0.8f; }

TEST_F(Scene3D, TheShapesAreTexturedWithTheirRepeats) {
    const int texture = CheckerTexture();
    ASSERT_GE(texture, 0);
    const ShapeCase cases[] = {
        // Block seen on its bottom face (z1 is nearest): u across x, v down y, 2 × 2 repeats.
        {"block", [](int t) { Shape_DrawBlock(8, 8, 10, 48, 48, 50, t, 2, 2); },
         [](float p, float q) { return SurfacePoint{8 + 40 * p, 8 + 40 * q, 10, 2 * p, 2 * q, true}; }, false, 0, 0},
        // Floor flat at z 20: 3 repeats across, 1 down.
        {"floor", [](int t) { Shape_DrawFloor(56, 8, 20, 104, 48, 20, t, 3, 1); },
         [](float p, float q) { return SurfacePoint{56 + 48 * p, 8 + 40 * q, 20, 3 * p, q, true}; }, false, 0, 0},
        // Wall along x at y 0, z -20..20, turned to face the viewer.
        {"wall", [](int t) { Shape_DrawWall(112, 0, -20, 152, 0, 20, t, 2, 1); },
         [](float p, float q) { return SurfacePoint{112 + 40 * p, 0, -20 + 40 * q, 2 * p, q, true}; }, true, 28, 100},
        // Round shapes of radius 20 about (28 + 48 k, 0), z -24..24, turned: u follows the angle.
        {"cylinder", [](int t) { Shape_DrawCylinder(8, -20, -24, 48, 20, 24, t, 2, 1, true, 32); },
         [](float p, float q) {
             const float a = FrontAngle(p), r = a * kPi / 180.0f;
             return SurfacePoint{28 + 20 * std::cos(r), 20 * std::sin(r), -24 + 48 * q, 2 * a / 360, q,
                                 AwayFromOutline(a)};
         },
         true, 88, 100},
        {"cone", [](int t) { Shape_DrawCone(56, -20, -24, 104, 20, 24, t, 2, 1, true, 32); },
         [](float p, float q) {
             const float a = FrontAngle(p), r = a * kPi / 180.0f, rim = 20 * (1 - q);
             return SurfacePoint{80 + rim * std::cos(r), rim * std::sin(r), -24 + 48 * q, 2 * a / 360, q,
                                 AwayFromOutline(a) && q < 0.6f};
         },
         true, 88, 100},
        {"ellipsoid", [](int t) { Shape_DrawEllipsoid(112, -20, -24, 152, 20, 24, t, 2, 2, 32); },
         [](float p, float q) {
             // q runs from the top (z2) down; v follows it over the repeats.
             const float a = FrontAngle(p), r = a * kPi / 180.0f, t = q * kPi;
             return SurfacePoint{132 + 20 * std::cos(r) * std::sin(t), 20 * std::sin(r) * std::sin(t),
                                 24 * std::cos(t), 2 * a / 360, 2 * q,
                                 AwayFromOutline(a) && std::sin(r) * std::sin(t) > 0.5f};
         },
         true, 88, 100},
    };
    GR_Texture_Set_Repeat(false);
    for (const ShapeCase& c : cases) {
        if (c.turned) {
            GR_3D_Transform_Set_Rotation_X(90);
            GR_3D_Transform_Add_Translation(0, c.ty, c.tz);
        }
        c.draw(texture);
        GR_3D_Transform_Set_Identity();
        EXPECT_FALSE(GR_Texture_Get_Repeat()) << c.name;
    }
    const std::vector<uint32_t> screen = Screen();
    for (const ShapeCase& c : cases) {
        int probed = 0;
        for (int i = 1; i < 12; ++i)
            for (int j = 1; j < 12; ++j) {
                const SurfacePoint s = c.point(float(i) / 12, float(j) / 12);
                if (!s.seen || FromEdge(s.u) < 0.25f || FromEdge(s.v) < 0.25f) continue;
                const float sx = s.x, sy = c.turned ? s.z + c.ty : s.y;
                ++probed;
                ExpectNear(At(screen, int(std::lround(sx)), int(std::lround(sy))), TexelAt(s.u, s.v), 3,
                           std::string(c.name) + " at " + std::to_string(sx) + ", " + std::to_string(sy));
            }
        EXPECT_GE(probed, 8) << c.name;
    }
    // Between the shapes nothing is drawn.
    for (const auto& gap : {std::pair{52, 28}, {108, 28}, {52, 88}, {108, 88}, {80, 56}})
        EXPECT_EQ(At(screen, gap.first, gap.second), 0u) << gap.first << ", " << gap.second;
    ExpectGolden("shapes3d_textured");
}

// The eye at the origin looking along z, a vertical field of 60 degrees: at depth z the screen's
// half height of 60 pixels spans z · tan 30° units.
class FogScene : public Scene3D {
protected:
    void SetUp() override {
        Scene3D::SetUp();
        GR_3D_Set_Projection_Ext(0, 0, 0, 0, 0, 1, 0, 1, 0, 60, float(kWidth) / float(kHeight), 1, 1000);
    }
    // A square about the line of sight at depth z reaching r pixels from the centre.
    static void Square(float z, float r) {
        const float half = r / 60.0f * z * std::tan(kPi / 6);
        Rectangle(-half, -half, half, half, z);
    }
};

TEST_F(FogScene, FogMixesInItsColourByDepth) {
    // Linear fog from 100 to 300 in blue: none at 50, half at 200, all of it at 350.
    GR_3D_Set_Fog(true, 0xFF0000, 100, 300);
    GR_Draw_Set_Colour(0xFFFFFF);
    Square(50, 10);
    Square(200, 40);
    Square(350, 200);
    GraphicsAPI_FlushBatch();
    const std::vector<uint32_t> screen = Screen();
    const uint32_t white = 0xFFFFFF, blue = 0x0000FF;
    const uint32_t half = 0x8080FF;  // (255 + 0) / 2 in red and green, blue in both
    ExpectNear(At(screen, 80, 60), white, 3, "depth 50");
    ExpectNear(At(screen, 80, 60 + 25), half, 3, "depth 200");
    ExpectNear(At(screen, 80 + 25, 60), half, 3, "depth 200");
    ExpectNear(At(screen, 80, 60 + 55), blue, 3, "depth 350");

    // Off again: a square just in front of the far one shows its own colour.
    GR_3D_Set_Fog(false, 0xFF0000, 100, 300);
    Square(340, 200);
    GraphicsAPI_FlushBatch();
    ExpectNear(At(Screen(), 80 + 55, 60), white, 3, "no fog");
}

// A model of a floor in the draw colour (x 10..50) and a square of its own green (x 60..100),
// both y 10..50 at z 0.
void BuildModel(C3DModel& model) {
    SModelCommand floor;
    floor.kind = 15;
    const float corners[8] = {10, 10, 0, 50, 50, 0, 1, 1};
    for (int i = 0; i < 8; ++i) floor.f[i] = corners[i];
    model.AddCommand(floor);
    SModelCommand begin;
    begin.kind = 0;
    begin.f[0] = 4;
    model.AddCommand(begin);
    const float square[6][2] = {{60, 10}, {100, 10}, {100, 50}, {100, 50}, {60, 50}, {60, 10}};
    for (const auto& corner : square) {
        SModelCommand vertex;
        vertex.kind = 3;
        vertex.f[0] = corner[0], vertex.f[1] = corner[1];
        Model_SetInt(vertex, 3, 0x00FF00);
        vertex.f[4] = 1;
        model.AddCommand(vertex);
    }
    SModelCommand end;
    end.kind = 1;
    model.AddCommand(end);
}

TEST_F(Scene3D, AModelIsRecolouredAndRecordedOncePerTexture) {
    // Texture B: one grey texel of 128, which halves what it modulates.
    const uint32_t grey = 0xFF808080u;
    const int textureB = GR_Texture_Create_From_Pixels(1, 1, &grey, sizeof grey);
    ASSERT_GE(textureB, 0);
    C3DModel model;
    BuildModel(model);
    GR_3D_Set_Hidden(false);  // later draws cover earlier ones at the same depth

    GR_Draw_Set_Colour(0xFFFFFF);
    model.Draw(0, 0, 0, -1);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> screen = Screen();
    ExpectNear(At(screen, 30, 30), 0xFFFFFF, 2, "white floor");
    ExpectNear(At(screen, 80, 30), 0x00FF00, 2, "own green");

    // Red now: the recording of no texture is recoloured, the own colour stays.
    GR_Draw_Set_Colour(0x0000FF);
    model.Draw(0, 0, 0, -1);
    GraphicsAPI_FlushBatch();
    screen = Screen();
    ExpectNear(At(screen, 30, 30), 0xFF0000, 2, "red floor");
    ExpectNear(At(screen, 80, 30), 0x00FF00, 2, "own green after the change");
    EXPECT_EQ(model.RecordingCount(), 1u);

    // Texture B records a second set; moved 60 down, grey halves both colours.
    model.Draw(0, 60, 0, textureB);
    GraphicsAPI_FlushBatch();
    screen = Screen();
    EXPECT_EQ(model.RecordingCount(), 2u);
    ExpectNear(At(screen, 30, 90), 0x800000, 2, "red floor through grey");
    ExpectNear(At(screen, 80, 90), 0x008000, 2, "green through grey");
    ExpectNear(At(screen, 30, 30), 0xFF0000, 2, "the first draw stays");

    // A command added after the draws shows in the next one.
    SModelCommand block;
    block.kind = 10;
    const float corners[8] = {110, 10, 0, 150, 50, 10, 1, 1};
    for (int i = 0; i < 8; ++i) block.f[i] = corners[i];
    model.AddCommand(block);
    EXPECT_EQ(model.RecordingCount(), 0u);
    model.Draw(0, 0, 0, -1);
    GraphicsAPI_FlushBatch();
    ExpectNear(At(Screen(), 130, 30), 0xFF0000, 2, "added block");
}

}  // namespace
