// The vertices a page entry's quad writes into the batch: corner positions, texture coordinates,
// corner numbers (with corner ids on) and the order of the two triangles, for each writer that
// draws a triangle list.
#include <functional>
#include <string>
#include <vector>

#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

constexpr int kTriangleList = 4;

// A corner as the test expects it: position, texture coordinates and corner number.
struct Corner {
    float x, y, u, v;
    int number;
};

// The vertex colour of opaque white with a corner number in bits 0 and 16.
uint32_t WhiteNumbered(int number) {
    return 0xFFFEFFFEu | uint32_t(number & 1) | uint32_t(number & 2) << 15;
}

// An 8 × 8 page holding a 4 × 4 image at its origin, which lies at (2, 2) of an 8 × 8 frame: its
// u and v run from 0 to 0.5. Corner ids are on.
class PageEntryQuadTest : public GraphicsEngineTest {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        std::vector<uint32_t> pixels(8 * 8, 0xFFFFFFFFu);
        int page = GR_Texture_Create_From_Pixels(8, 8, pixels.data(), pixels.size() * 4);
        texture = GR_Texture_Get_API_Texture(page);
        ASSERT_NE(texture, nullptr);
        entry = {0, 0, 4, 4, 2, 2, 4, 4, 8, 8, int16_t(page)};
        GR_Texture_Set_Corner_Ids(true);
    }
    void TearDown() override {
        GR_Texture_Set_Corner_Ids(false);
        GraphicsEngineTest::TearDown();
    }

    // The first of the last count vertices written (the batch's next free vertex follows them)
    // against the expected corners.
    void ExpectWritten(int count, const std::vector<Corner>& expected, const std::string& name) const {
        auto* end = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(kTriangleList, texture, 24, 0));
        ASSERT_NE(end, nullptr) << name;
        const SVertex2DTexture* v = end - count;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Corner& e = expected[i];
            EXPECT_EQ(v[i].x, e.x) << name << " vertex " << i;
            EXPECT_EQ(v[i].y, e.y) << name << " vertex " << i;
            EXPECT_EQ(v[i].z, 0.0f) << name << " vertex " << i;
            EXPECT_EQ(v[i].u, e.u) << name << " vertex " << i;
            EXPECT_EQ(v[i].v, e.v) << name << " vertex " << i;
            EXPECT_EQ(v[i].colour, WhiteNumbered(e.number)) << name << " vertex " << i;
        }
    }

    TPE entry{};
    SD3DTexture* texture = nullptr;
};

TEST_F(PageEntryQuadTest, EachWriterPutsItsCornersInItsOwnOrder) {
    // Drawn at (10, 20), the image's corners lie at (12, 22) and (16, 26).
    const Corner tl{12, 22, 0, 0, 0}, tr{16, 22, 0.5f, 0, 1}, br{16, 26, 0.5f, 0.5f, 2}, bl{12, 26, 0, 0.5f, 3};
    // A part from the frame's origin keeps the image's first 2 × 2 texels, at (12, 22).
    const Corner ptl{12, 22, 0, 0, 0}, ptr{14, 22, 0.25f, 0, 1}, pbr{14, 24, 0.25f, 0.25f, 2},
        pbl{12, 24, 0, 0.25f, 3};
    struct Case {
        const char* name;
        std::function<bool()> draw;
        std::vector<Corner> expected;
    };
    const Case cases[] = {
        {"plain", [&] { return GR_Texture_Draw_TPE(&entry, 10, 20); }, {tl, tr, br, br, bl, tl}},
        {"scaled by 1", [&] { return GR_Texture_Draw_TPE_Ext(&entry, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1); },
         {tl, tr, br, br, bl, tl}},
        {"by corners",
         [&] { return GR_Texture_Draw_TPE_Pos(&entry, 12, 22, 16, 22, 16, 26, 12, 26, 0xFFFFFF, 1); },
         {tl, tr, br, br, bl, tl}},
        {"part", [&] { return GR_Texture_Draw_TPE_Part(&entry, 0, 0, 4, 4, 10, 20, 1, 1, 0, 0xFFFFFF, 1); },
         {ptl, ptr, pbl, ptr, pbr, pbl}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.draw()) << c.name;
        ExpectWritten(6, c.expected, c.name);
    }
}

TEST_F(PageEntryQuadTest, TiledEntriesStartBottomLeftAndNumberTheirCornersFromThere) {
    const SViewArea& view = GR_D3D_Get_View();
    ASSERT_EQ(view.x, 0.0f);
    ASSERT_EQ(view.w, float(kWidth));
    // Across the 160-wide view, 8-wide frames: ((8 - 1 + 160) / 8 + 2) whole frames' width, 183,
    // holds 22 columns. They start a frame before x = 10 wrapped into a frame (10 mod 8 - 8 = -6),
    // so the first image lies at (-6 + 2, 20 + 2) and the last 21 frames to the right of it.
    ASSERT_TRUE(GR_Texture_Draw_TPE_Tiled(&entry, 0, 0, 10, 20, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    constexpr int kColumns = 22;
    const Corner bl{-4, 26, 0, 0.5f, 0}, tl{-4, 22, 0, 0, 1}, tr{0, 22, 0.5f, 0, 2}, br{0, 26, 0.5f, 0.5f, 3};
    ExpectWritten(kColumns * 6, {bl, tl, tr, tr, br, bl}, "first column");
    const float shift = 21 * 8;
    const Corner lbl{bl.x + shift, 26, 0, 0.5f, 0}, ltl{tl.x + shift, 22, 0, 0, 1}, ltr{tr.x + shift, 22, 0.5f, 0, 2},
        lbr{br.x + shift, 26, 0.5f, 0.5f, 3};
    ExpectWritten(6, {lbl, ltl, ltr, ltr, lbr, lbl}, "last column");
}

}  // namespace
