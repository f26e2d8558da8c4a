// Drawing particles on a started device: quads of the shape images about whole-pixel centres,
// blending, the alpha byte and the draw order, probed at pixels computed from the tests' numbers;
// and the depth queries of the room drawer.
#include "Files/Base/EmbeddedImage.h"
#include "Files/Base/Random.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

constexpr int32_t kSquare = 2;  // opaque within 0.9 of the half side: ±28.8 pixels at size 1

class ParticleDrawTest : public GraphicsEngineTest {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        Particle_Init();
        EmbeddedImage_SetTable();
        Particle_CreateTextures();
        Random_Seed(5);
        system = ParticleSystem_Create();
    }
    void TearDown() override {
        Particle_Shutdown();
        GraphicsEngineTest::TearDown();
    }
    // A type of the square shape in the colour, with blending as asked.
    static int32_t Square(int32_t colour, bool additive = false) {
        int32_t t = ParticleType_Create();
        ParticleType_SetShape(t, kSquare);
        ParticleType_SetColour1(t, colour);
        ParticleType_SetBlend(t, additive);
        return t;
    }
    SParticle& Last() {
        SParticleList& list = ParticleSystem_Get(system)->particles;
        return list.items[list.count - 1];
    }
    std::vector<uint32_t> Drawn() {
        ParticleSystem_Draw(system);
        return Screen();
    }

    int32_t system = -1;
};

TEST_F(ParticleDrawTest, AShapeQuadSpans64PixelsAboutItsTruncatedPosition) {
    // Red (script colour 0x0000FF) at (80.9, 60.7): the quad spans 48..112 × 28..92 about (80, 60).
    ParticleSystem_CreateParticles(system, 80.9f, 60.7f, Square(0x0000FF), 1);
    std::vector<uint32_t> pixels = Drawn();
    for (auto [x, y] : {std::pair{80, 60}, {80 - 26, 60}, {80 + 26, 60}, {80, 60 - 26}, {80, 60 + 26}, {52, 60}})
        EXPECT_EQ(At(pixels, x, y), 0xFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{80 - 33, 60}, {80 + 33, 60}, {80, 60 - 33}, {80, 60 + 33}, {109, 60}})
        EXPECT_EQ(At(pixels, x, y), 0u) << x << "," << y;

    // An angle of 0.005 counts as none; at 45 degrees the square's corners reach the axes,
    // 28.8 × √2 = 40.7 pixels out, and leave the diagonal at 26, 26.
    Last().orientation = 0.005f;
    GR_Draw_Clear(0);
    EXPECT_EQ(Drawn(), pixels);
    Last().orientation = 45.0f;
    GR_Draw_Clear(0);
    pixels = Drawn();
    EXPECT_EQ(At(pixels, 80 + 38, 60), 0xFF0000u);
    EXPECT_EQ(At(pixels, 80 + 26, 60 + 26), 0u);
}

TEST_F(ParticleDrawTest, AdditiveParticlesAddTheirColours) {
    // Red 128 and green 64 added over black; a plain particle after them is drawn normally.
    ParticleSystem_CreateParticles(system, 40, 60, Square(0x000080, true), 1);
    ParticleSystem_CreateParticles(system, 40, 60, Square(0x004000, true), 1);
    ParticleSystem_CreateParticles(system, 120, 60, Square(0x000080), 1);
    ParticleSystem_CreateParticles(system, 120, 60, Square(0x004000), 1);
    std::vector<uint32_t> pixels = Drawn();
    EXPECT_EQ(At(pixels, 40, 60), 0x804000u);
    EXPECT_EQ(At(pixels, 120, 60), 0x004000u);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(7), 6u);  // normal blending again afterwards
}

TEST_F(ParticleDrawTest, TheAlphaByteIsClampedAndTheDrawOrderPicksTheTop) {
    GR_Draw_Clear(0xFFFFFF);
    ParticleSystem_CreateParticles(system, 40, 60, Square(0x0000FF), 1);
    Last().alpha = 1.5f;  // 255, not 382 wrapped
    ParticleSystem_CreateParticles(system, 120, 60, Square(0x0000FF), 1);
    Last().alpha = -0.2f;  // 0: the white stays
    std::vector<uint32_t> pixels = Drawn();
    EXPECT_EQ(At(pixels, 40, 60), 0xFF0000u);
    EXPECT_EQ(At(pixels, 120, 60), 0xFFFFFFu);

    // Red made first, blue second at one place: old to new puts blue on top, new to old red.
    ParticleSystem_ClearParticles(system);
    ParticleSystem_CreateParticles(system, 80, 60, Square(0x0000FF), 1);
    ParticleSystem_CreateParticles(system, 80, 60, Square(0xFF0000), 1);
    EXPECT_EQ(At(Drawn(), 80, 60), 0x0000FFu);
    ParticleSystem_SetDrawOrder(system, false);
    EXPECT_EQ(At(Drawn(), 80, 60), 0xFF0000u);
}

TEST_F(ParticleDrawTest, ABadShapeOrLifeEndsTheDrawingOfItsSystem) {
    int32_t good = Square(0x0000FF), bad = Square(0x00FF00);
    ParticleType_SetShape(bad, 14);
    ParticleSystem_CreateParticles(system, 40, 60, good, 1);
    ParticleSystem_CreateParticles(system, 80, 60, bad, 1);
    ParticleSystem_CreateParticles(system, 120, 60, good, 1);
    std::vector<uint32_t> pixels = Drawn();
    EXPECT_EQ(At(pixels, 40, 60), 0xFF0000u);
    EXPECT_EQ(At(pixels, 80, 60), 0u);
    EXPECT_EQ(At(pixels, 120, 60), 0u);
    ParticleType_SetShape(bad, kSquare);
    ParticleSystem_Get(system)->particles.items[0].life = 0;
    GR_Draw_Clear(0);
    EXPECT_EQ(At(Drawn(), 120, 60), 0u);
}

TEST_F(ParticleDrawTest, DepthQueriesWalkTheAutomaticSystemsDeepestFirst) {
    int32_t near = ParticleSystem_Create(), hidden = ParticleSystem_Create(), close = ParticleSystem_Create();
    ParticleSystem_SetDepth(system, 10.0f);
    ParticleSystem_SetDepth(close, 10.005f);
    ParticleSystem_SetDepth(near, -5.0f);
    ParticleSystem_SetDepth(hidden, 50.0f);
    ParticleSystem_SetAutoDraw(hidden, false);
    EXPECT_EQ(ParticleSystem_MaxDepth(), 10.005f);
    // 10 lies within 0.01 of 10.005 and is drawn with it, so the walk goes on to -5.
    EXPECT_EQ(ParticleSystem_NextDepthBelow(10.005f), -5.0f);
    EXPECT_EQ(ParticleSystem_NextDepthBelow(10.0f), -5.0f);
    EXPECT_EQ(ParticleSystem_NextDepthBelow(-5.0f), kNoParticleDepth);

    // Both systems near 10 are drawn at 10.
    ParticleSystem_CreateParticles(system, 40, 60, Square(0x0000FF), 1);
    ParticleSystem_CreateParticles(close, 120, 60, Square(0x0000FF), 1);
    ParticleSystem_CreateParticles(near, 80, 60, Square(0x0000FF), 1);
    ParticleSystem_DrawAtDepth(10.0f);
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 40, 60), 0xFF0000u);
    EXPECT_EQ(At(pixels, 120, 60), 0xFF0000u);
    EXPECT_EQ(At(pixels, 80, 60), 0u);
    ParticleSystem_Destroy(near);
    ParticleSystem_Destroy(close);
    ParticleSystem_SetDepth(system, -200.0f);
    EXPECT_EQ(ParticleSystem_MaxDepth(), -200.0f);
}

}  // namespace
