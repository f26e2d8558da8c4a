#pragma once
// A 3D scene seen from the front: the ortho projection of the 160 × 120 screen, so that x and y
// are pixels and a larger z lies further away; no culling, hidden surfaces on.
#include "Files/Graphics/Graphics_Prim3D.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

class Scene3D : public GraphicsEngineTest {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        GR_3D_Set_Mode(true);
        GR_3D_Set_Projection_Ortho(0, 0, kWidth, kHeight, 0);
        GR_3D_Set_Culling(false);
        GR_3D_Set_Hidden(true);
    }
    void TearDown() override {
        for (int i = 0; i < 8; ++i) GraphicsAPI_EnableLight(i, false);
        GR_3D_Set_Lighting(false);
        GR_3D_Set_Culling(false);
        GR_3D_Set_Fog(false, 0, 0, 0);
        GR_3D_Set_Mode(false);
        GraphicsEngineTest::TearDown();
    }
    // A rectangle of two triangles facing the viewer, in the draw colour, clockwise on screen.
    static void Rectangle(float x1, float y1, float x2, float y2, float z) {
        Prim_Begin(4, -1);
        const float corners[6][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x2, y2}, {x1, y2}, {x1, y1}};
        for (const auto& c : corners) Prim_Vertex(c[0], c[1], z, 0, 0, -1, 0, 0, Prim_DrawColour());
        Prim_End();
    }
    static int Channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }
    // Expects each channel of the pixel within the tolerance of the colour (0xRRGGBB).
    static void ExpectNear(uint32_t pixel, uint32_t colour, int tolerance, const std::string& what) {
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(pixel, shift), Channel(colour, shift), tolerance)
                << what << ": " << std::hex << pixel << " against " << colour;
    }
};
