// Vector sprites: the gradient and colour rules, reading from game files and ".vns" bytes
// (masks, sizes, damaged data), and drawing with colour transforms, clip masks and gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Sprite/Vector_Data.h"
#include "Files/Sprite/Vector_Draw.h"
#include "GameWriter/ChunkLayouts.h"
#include "GameWriter/GameFileWriter.h"
#include "GameWriter/ImageLayouts.h"
#include "GameWriter/VectorLayout.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

constexpr uint32_t kA = 0xFF102030u, kB = 0x80F0E0D0u;

// A square of side pixels at (x, y) in one sub-shape part with fill 0, in twips.
VectorPartSpec Square(float x, float y, float side) {
    VectorPartSpec part;
    part.fill = 0;
    part.points = {x * 20, y * 20, (x + side) * 20, y * 20, (x + side) * 20, (y + side) * 20, x * 20, (y + side) * 20};
    part.triangles = {0, 1, 2, 0, 2, 3};
    return part;
}

VectorItemSpec SolidShape(int32_t id, uint32_t colour, std::vector<VectorPartSpec> parts) {
    VectorItemSpec item;
    item.id = id;
    VectorSubShapeSpec sub;
    VectorFillSpec fill;
    fill.colour = colour;
    sub.fills.push_back(fill);
    sub.parts = std::move(parts);
    item.subShapes.push_back(std::move(sub));
    return item;
}

// One frame of a 20 × 10 pixel red shape, a 2-frame sprite with masks of 4 × 3.
VectorSpriteSpec SmallSprite() {
    VectorSpriteSpec spec;
    spec.items.push_back(SolidShape(1, 0xFFFF0000u, {Square(0, 0, 10), Square(10, 0, 10)}));
    spec.bounds[0] = 20, spec.bounds[1] = 400, spec.bounds[2] = 40, spec.bounds[3] = 200;
    VectorFrameSpec frame;
    frame.objects.push_back(VectorObjectSpec{});
    spec.frames = {frame, frame};
    spec.maskWidth = 4, spec.maskHeight = 3;
    spec.masks = {{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, std::vector<uint8_t>(12, 0)};
    return spec;
}

TEST(VectorGradientTest, ColourAtLevels) {
    const std::vector<SVectorGradientStop> stops = {{0, kA}, {255, kB}};
    auto mix = [](uint32_t level) {
        const uint32_t w = level * 256 / 255;
        uint32_t out = 0;
        for (int s = 0; s < 32; s += 8)
            out |= ((((kB >> s) & 0xFF) * w >> 8) + (((kA >> s) & 0xFF) * (256 - w) >> 8)) << s;
        return out;
    };
    struct Case {
        int32_t level;
        uint32_t colour;
    } cases[] = {{-5, kA}, {0, kA}, {100, mix(100)}, {128, mix(128)}, {254, mix(254)}, {255, kB}, {400, kB}};
    for (const Case& c : cases) EXPECT_EQ(VectorGradient_Colour(stops, c.level), c.colour) << c.level;
    // Below a first stop at 50 the first colour holds.
    EXPECT_EQ(VectorGradient_Colour({{50, kA}, {60, kB}}, 10), kA);
    // Stops far apart (from a damaged file) weigh without overflowing.
    const int64_t far = -2147483647, w = (100 - far) * 256 / (255 - far);
    uint32_t wide = 0;
    for (int s = 0; s < 32; s += 8)
        wide |= uint32_t(((((kB >> s) & 0xFF) * w) >> 8) + ((((kA >> s) & 0xFF) * (256 - w)) >> 8)) << s;
    EXPECT_EQ(VectorGradient_Colour({{int32_t(far), kA}, {255, kB}}, 100), wide);
}

TEST(VectorGradientTest, LinearAndRadialTextures) {
    SVectorFill fill;
    fill.stops = {{0, kA}, {255, kB}};
    int32_t w, h;
    std::vector<uint32_t> linear = VectorGradient_Pixels(fill, &w, &h);
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(linear[0], kA);
    EXPECT_EQ(linear[255], kB);
    EXPECT_EQ(linear[77], VectorGradient_Colour(fill.stops, 77));
    fill.gradientKind = 1;
    std::vector<uint32_t> radial = VectorGradient_Pixels(fill, &w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    EXPECT_EQ(radial[31 * 64 + 31], kA);  // the centre is level 0
    EXPECT_EQ(radial[31 * 64 + 0], kB);   // 31 pixels out is level 255
    // (31 + 3, 31 + 4) lies 5 out: level floor(5 / 31 * 255) = 41.
    EXPECT_EQ(radial[35 * 64 + 34], VectorGradient_Colour(fill.stops, 41));
}

TEST(VectorColourTest, TransformAfterTheDrawColour) {
    const int32_t identity[4] = {256, 256, 256, 256}, none[4] = {0, 0, 0, 0};
    const int32_t half[4] = {128, 128, 128, 256}, lift[4] = {10, -300, 300, 0};
    EXPECT_EQ(VectorColour_Apply(0xFF804020u, 0xFFFFFFFFu, identity, none), 0xFE7F3F1Fu);  // × 255 >> 8
    // Red: 0x80 × 255 >> 8 = 127, × 128 >> 8 = 63, + 10 = 0x49; green clamps to 0, blue to 255.
    EXPECT_EQ(VectorColour_Apply(0xFF804020u, 0xFFFFFFFFu, half, lift) & 0x00FFFFFFu, 0x4900FFu);
    // The draw colour first: a black draw colour leaves only the additions.
    EXPECT_EQ(VectorColour_Apply(0xFFFFFFFFu, 0xFF000000u, identity, lift) & 0x00FFFFFFu, 0x0A00FFu);
}

class VectorLoadTest : public ::testing::Test {
protected:
    void TearDown() override {
        Sprite_Free();
        FreeGameData();
    }
    bool LoadEntry(const std::vector<uint8_t>& data, std::string* console = nullptr) {
        GameFileWriter w;
        WriteGeneralHeader(w, HeaderSpec{});
        WriteOptions(w, OptionsSpec{});
        SpriteSpec sprite;
        sprite.name = "spr_vector";
        sprite.type = 1;
        sprite.typeData = data;
        sprite.originX = 3, sprite.originY = 4;
        WriteSprites(w, {sprite}, {});
        std::vector<uint8_t> bytes = w.Finish();
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
        std::memcpy(block, bytes.data(), bytes.size());
        ::testing::internal::CaptureStdout();
        bool ok = ScanGameData(block, uint32_t(bytes.size())) && LoadGameData();
        std::string text = ::testing::internal::GetCapturedStdout();
        if (console) *console = text;
        return ok;
    }
};

TEST_F(VectorLoadTest, EntryGivesFramesMasksAndBox) {
    ASSERT_TRUE(LoadEntry(VectorSprite_Encode(SmallSprite())));
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, kSpriteVector);
    EXPECT_EQ(s->frameCount, 2);
    // The masks give the size; the box is the bounds in pixels (20 twips = 1 pixel).
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->bboxLeft, 1);
    EXPECT_EQ(s->bboxRight, 20);
    EXPECT_EQ(s->bboxTop, 2);
    EXPECT_EQ(s->bboxBottom, 10);
    // The farthest corner from the origin (3, 4) is (20, 10): sqrt(17² + 6²) = 18.03, truncated.
    EXPECT_EQ(s->boundingRadius, 18);
    ASSERT_EQ(s->maskCount, 2);
    EXPECT_EQ(s->masksPerFrame, 1);
    const uint8_t expected[12] = {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(s->GetMask(0)->bytes, expected, 12), 0);
    EXPECT_EQ(s->GetMask(1)->bytes[0], 0);
    EXPECT_EQ(s->GetTexture(0), -1);
}

TEST_F(VectorLoadTest, FileBytesWithoutMasksTakeTheBoundsAsSize) {
    VectorSpriteSpec spec = SmallSprite();
    spec.masks.clear();
    const std::vector<uint8_t> data = VectorSprite_Encode(spec);
    CSprite sprite;
    ASSERT_TRUE(sprite.LoadVectorData(data.data(), data.size(), 5, 6));
    EXPECT_EQ(sprite.width, 20);
    EXPECT_EQ(sprite.height, 10);
    EXPECT_EQ(sprite.precise, 0);
    EXPECT_EQ(sprite.originX, 5);
    // A mask whose solid stretch is longer than one run of 128 pixels.
    spec = SmallSprite();
    spec.maskWidth = 300, spec.maskHeight = 1;
    spec.masks = {std::vector<uint8_t>(300, 1)};
    spec.masks[0][299] = 0;
    const std::vector<uint8_t> wide = VectorSprite_Encode(spec);
    ASSERT_TRUE(sprite.LoadVectorData(wide.data(), wide.size(), 0, 0));
    EXPECT_EQ(sprite.precise, 1);
    EXPECT_EQ(sprite.GetMask(0)->bytes[298], 1);
    EXPECT_EQ(sprite.GetMask(0)->bytes[299], 0);
}

TEST_F(VectorLoadTest, DamagedDataIsRefused) {
    const std::vector<uint8_t> good = VectorSprite_Encode(SmallSprite());
    CSprite sprite;
    // Every cut-short prefix fails cleanly.
    for (size_t n = 0; n < good.size(); n += 4)
        EXPECT_FALSE(sprite.LoadVectorData(good.data(), n, 0, 0)) << n;
    auto broken = [](const std::function<void(VectorSpriteSpec&)>& change) {
        VectorSpriteSpec spec = SmallSprite();
        change(spec);
        return VectorSprite_Encode(spec);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"triangle index past the points", broken([](VectorSpriteSpec& s) { s.items[0].subShapes[0].parts[0].triangles[2] = 4; })},
        {"missing fill style", broken([](VectorSpriteSpec& s) { s.items[0].subShapes[0].parts[0].fill = 1; })},
        {"missing line style", broken([](VectorSpriteSpec& s) { s.items[0].subShapes[0].parts[0].line = 0; })},
        {"object names a missing item", broken([](VectorSpriteSpec& s) { s.frames[1].objects[0].item = 7; })},
        {"edges without offsets", broken([](VectorSpriteSpec& s) { s.items[0].subShapes[0].parts[0].edges = {0, 1}; })},
        {"point not finite", broken([](VectorSpriteSpec& s) { s.items[0].subShapes[0].parts[0].points[3] = INFINITY; })},
        {"mask runs overflow", broken([](VectorSpriteSpec& s) { s.maskWidth = 2, s.maskHeight = 1; s.masks = {{1, 1, 1, 1}}; })},
        {"mask size zero", broken([](VectorSpriteSpec& s) { s.maskWidth = 0; })},
        {"unknown fill kind", broken([](VectorSpriteSpec& s) { s.items[0].subShapes[0].fills[0].kind = 9; })},
    };
    for (const Case& c : cases) EXPECT_FALSE(sprite.LoadVectorData(c.data.data(), c.data.size(), 0, 0)) << c.what;
    // Huge counts in place of the item count and of a part's point count.
    // Item count at byte 8; the first part's point count at 72.
    for (size_t at : {size_t(8), size_t(72)}) {
        std::vector<uint8_t> huge = good;
        huge[at] = huge[at + 1] = huge[at + 2] = 0xFF, huge[at + 3] = 0x7F;
        EXPECT_FALSE(sprite.LoadVectorData(huge.data(), huge.size(), 0, 0)) << at;
    }
    EXPECT_EQ(sprite.kind, kSpriteBitmap);
    EXPECT_EQ(sprite.vectorData, nullptr);
}

TEST_F(VectorLoadTest, DamagedEntryFailsTheLoad) {
    VectorSpriteSpec spec = SmallSprite();
    spec.frames[1].objects[0].item = 2;
    std::string console;
    EXPECT_FALSE(LoadEntry(VectorSprite_Encode(spec), &console));
    EXPECT_NE(console.find("a display object names a missing item"), std::string::npos) << console;
}

// Objects lift their alpha by 1 to full (white × white is 0xFF × 0xFF >> 8 = 0xFE in every
// channel), so that blending leaves their colours as they are.
class VectorDrawTest : public GraphicsEngineTest {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        // The device's states as a game's start-up leaves them.
        GR_Restore_Render_Settings();
    }
    void TearDown() override {
        Sprite_Free();
        GraphicsEngineTest::TearDown();
    }
    CSprite* Load(const VectorSpriteSpec& spec) {
        const std::vector<uint8_t> data = VectorSprite_Encode(spec);
        auto* sprite = new CSprite();
        EXPECT_TRUE(sprite->LoadVectorData(data.data(), data.size(), 0, 0));
        m_sprites.emplace_back(sprite);
        return sprite;
    }
    std::vector<std::unique_ptr<CSprite>> m_sprites;
};

TEST_F(VectorDrawTest, ColourTransformOfATriangle) {
    VectorSpriteSpec spec;
    const uint32_t colour = 0xFFC08040u;
    spec.items.push_back(SolidShape(1, colour, {Square(0, 0, 20)}));
    spec.bounds[1] = spec.bounds[3] = 400;
    VectorFrameSpec frame;
    VectorObjectSpec object;
    const int32_t multiply[4] = {128, 256, 64, 256}, add[4] = {20, -10, 5, 1};
    std::copy(multiply, multiply + 4, object.multiply);
    std::copy(add, add + 4, object.add);
    frame.objects.push_back(object);
    spec.frames.push_back(frame);
    CSprite* sprite = Load(spec);
    sprite->Draw(0, 30, 40, 2, 1, 0, 0xFFFFFF, 1);
    GraphicsAPI_FlushBatch();
    const std::vector<uint32_t> screen = Screen();
    // White at alpha 1 is 0xFF per channel: channel × 255 >> 8, then × multiplier >> 8 + addition.
    auto channel = [](uint32_t c, int32_t m, int32_t a) { return ((c * 255 >> 8) * uint32_t(m) >> 8) + uint32_t(a); };
    const uint32_t expected = channel(0xC0, 128, 20) << 16 | channel(0x80, 256, -10) << 8 | channel(0x40, 64, 5);
    EXPECT_EQ(At(screen, 35, 45), expected);
    // Scaled by 2 across: 40 pixels wide from x = 30, 20 high from y = 40.
    EXPECT_EQ(At(screen, 69, 59), expected);
    EXPECT_EQ(At(screen, 71, 45), 0u);
    EXPECT_EQ(At(screen, 35, 61), 0u);
}

TEST_F(VectorDrawTest, ClipMaskHidesWhatLiesOutsideIt) {
    VectorSpriteSpec spec;
    spec.items.push_back(SolidShape(1, 0xFF00FF00u, {Square(0, 0, 40)}));  // the covered square
    spec.items.push_back(SolidShape(2, 0xFFFFFFFFu, {Square(0, 0, 20)}));  // the mask: the left half
    spec.items[1].subShapes[0].parts[0].points[2] = spec.items[1].subShapes[0].parts[0].points[4] = 400;
    spec.items[1].subShapes[0].parts[0].points[5] = spec.items[1].subShapes[0].parts[0].points[7] = 800;
    spec.bounds[1] = spec.bounds[3] = 800;
    VectorFrameSpec frame;
    VectorObjectSpec mask;
    mask.item = 1, mask.depth = 1, mask.clipDepth = 5;
    VectorObjectSpec covered;
    covered.item = 0, covered.depth = 2, covered.add[3] = 1;
    frame.objects = {mask, covered};
    spec.frames.push_back(frame);
    CSprite* sprite = Load(spec);
    sprite->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> screen = Screen();
    EXPECT_EQ(At(screen, 15, 30), 0x00FE00u);  // inside the mask: 0xFF × 255 >> 8
    EXPECT_EQ(At(screen, 40, 30), 0u);         // outside it: hidden
    // The stencil is left clean: the same square drawn without a mask covers its whole area.
    spec.frames[0].objects = {covered};
    Load(spec)->Draw(0, 100, 10, 1, 1, 0, 0xFFFFFF, 1);
    GraphicsAPI_FlushBatch();
    screen = Screen();
    EXPECT_EQ(At(screen, 130, 30), 0x00FE00u);
}

TEST_F(VectorDrawTest, LinearGradientEnds) {
    VectorSpriteSpec spec;
    VectorItemSpec shape = SolidShape(1, 0, {Square(0, 0, 100)});
    VectorFillSpec& fill = shape.subShapes[0].fills[0];
    fill.kind = 2;
    fill.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    // u = x_twips × m00 / 32768 + m30 / 32768 + 0.5 runs from 0 at x = 20 pixels (400 twips) to
    // 1 at x = 80 (1600 twips); outside that the clamped ends give levels 0 and 255.
    fill.matrix[0] = 32768.0f / 1200.0f;
    fill.matrix[2] = -16384.0f - 400.0f * fill.matrix[0];
    spec.items.push_back(shape);
    spec.bounds[1] = spec.bounds[3] = 2000;
    VectorFrameSpec frame;
    VectorObjectSpec object;
    object.add[3] = 1;
    frame.objects.push_back(object);
    spec.frames.push_back(frame);
    Load(spec)->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    GraphicsAPI_FlushBatch();
    const std::vector<uint32_t> screen = Screen();
    // The vertices carry white × white (0xFF × 0xFF >> 8 = 0xFE) over the texture.
    EXPECT_EQ(At(screen, 15, 40), 0x0000FEu);
    EXPECT_EQ(At(screen, 105, 40), 0xFE0000u);
}

}  // namespace
