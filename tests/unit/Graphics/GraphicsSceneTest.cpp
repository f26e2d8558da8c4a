// Scenes drawn through the engine and compared with golden images.
#include <cmath>

#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

// Drawing colours have red in the low byte and blue in the high one. The texture pixels further
// down are 0xAARRGGBB, so the same red is 0xFFFF0000 there.
constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
constexpr int32_t kGrey = 0x808080, kOrange = 0x0080FF, kPurple = 0x800080, kCyan = 0xFFFF00;

// A 16 × 16 image: four coloured quadrants inside a white border, with a dark mark in the
// top-left corner so that flips and rotations show.
int PatternTexture() {
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The later assignments win: first the quadrant, then the border, then the mark. Pixel
            // (0, 0) ends up white and (3, 3) dark.
            uint32_t p = x < 8 ? (y < 8 ? 0xFFFF0000u : 0xFF0000FFu) : (y < 8 ? 0xFF00FF00u : 0xFFFFFF00u);
            if (x == 0 || y == 0 || x == 15 || y == 15) p = 0xFFFFFFFFu;
            if (x >= 2 && x < 5 && y >= 2 && y < 5) p = 0xFF202020u;
            pixels[size_t(y) * 16 + size_t(x)] = p;
        }
    return GR_Texture_Create_From_Pixels(16, 16, pixels.data(), pixels.size() * 4);
}

// A 64 × 64 page holding one trimmed image of 20 × 12 at (8, 8); the rest of the page is a
// loud colour that must never show. The entry places the image at (6, 4) of a 32 × 20 frame.
int32_t PageEntry() {
    std::vector<uint32_t> page(64 * 64, 0xFFFF00FFu);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            // A checkerboard of 4 × 4 cells inside a white border, which makes a wrong crop or
            // scale visible: x 5, y 5 is cell (1, 1), whose even sum picks the second colour.
            uint32_t p = (x / 4 + y / 4) % 2 ? 0xFF00C0C0u : 0xFFC06000u;
            if (x == 0 || y == 0 || x == 19 || y == 11) p = 0xFFFFFFFFu;
            // The shift by 8 puts the image's first pixel at index 8 × 64 + 8 = 520 of the page.
            page[size_t(y + 8) * 64 + size_t(x + 8)] = p;
        }
    int id = GR_Texture_Create_From_Pixels(64, 64, page.data(), page.size() * 4);
    // Source rectangle, offset in the frame, target size, frame size, page. Source and target are
    // both 20 × 12, so the entry itself does not scale.
    return TPE_Add({8, 8, 20, 12, 6, 4, 20, 12, 32, 20, int16_t(id)});
}

TEST_F(GraphicsEngineTest, ShapesFilledAndOutlined) {
    // The first pass fills the shapes in the left half. The second draws the same shapes as
    // outlines, 80 pixels to the right, which is half the target's width.
    for (int outline = 0; outline < 2; ++outline) {
        float ox = outline ? 80.0f : 0.0f;
        GR_Draw_Set_Colour(kRed);
        GR_Draw_Rectangle(ox + 4, 4, ox + 24, 20, outline);
        GR_Draw_Rectangle_Colour(ox + 30, 4, ox + 50, 20, kRed, kGreen, kBlue, kYellow, outline);
        GR_Draw_Set_Colour(kGreen);
        GR_Draw_Triangle(ox + 56, 20, ox + 66, 4, ox + 76, 20, outline);
        GR_Draw_Triangle_Colour(ox + 4, 44, ox + 14, 26, ox + 24, 44, kRed, kGreen, kBlue, outline);
        GR_Draw_Set_Colour(kYellow);
        GR_Draw_Ellipse(ox + 30, 26, ox + 52, 44, outline);
        GR_Draw_Ellipse_Colour(ox + 56, 26, ox + 76, 44, kWhite, kPurple, outline);
        GR_Draw_Set_Colour(kCyan);
        GR_Draw_RoundRect(ox + 4, 50, ox + 36, 70, 10, 10, outline);
        GR_Draw_RoundRect_Colour(ox + 42, 50, ox + 76, 70, 16, 12, kOrange, kBlue, outline);
        GR_Draw_Circle_Colour(ox + 14, 84, 9, kWhite, kRed, outline);
    }
    GR_Draw_Set_Colour(kWhite);
    GR_Draw_Point(30, 80);
    GR_Draw_Point_Colour(32, 80, kRed);
    GR_Draw_Line(30, 84, 74, 84);
    GR_Draw_Line_Colour(30, 88, 74, 98, kRed, kBlue);
    GR_Draw_Line_Width(30, 104, 74, 114, 4);
    GR_Draw_Line_Width_Colour(110, 80, 150, 80, 6, kGreen, kYellow);
    GR_Draw_Set_Colour(kOrange);
    GR_Draw_Arrow(100, 90, 150, 96, 12);
    GR_Draw_Set_Colour(kGrey);
    GR_Draw_Button(100, 100, 124, 116, true);
    GR_Draw_Button(128, 100, 152, 116, false);
    GR_Draw_Healthbar(4, 100, 26, 108, 75, 0x202020, kRed, kYellow, kGreen, 0, true, true);
    GR_Draw_Healthbar(4, 110, 26, 118, 25, 0x202020, kRed, kYellow, kGreen, 1, true, false);
    GR_Draw_Healthbar(84, 100, 92, 118, 60, 0x202020, kRed, kYellow, kGreen, 3, true, true);
    ExpectGolden("shapes");
}

TEST_F(GraphicsEngineTest, CirclesAtSeveralPrecisions) {
    // These are multiples of 4 between 4 and 64, so the setter keeps each one as it is.
    const int precisions[] = {4, 8, 12, 24, 32, 64};
    for (int i = 0; i < 6; ++i) {
        GR_Draw_Set_Circle_Precision(precisions[i]);
        // Centres are 26 apart for a radius of 11, so neighbours do not touch. The last is at 14 +
        // 5 × 26 = 144 and ends at 155, inside the width of 160.
        float cx = 14.0f + float(i) * 26.0f;
        GR_Draw_Set_Colour(kCyan);
        GR_Draw_Circle(cx, 20, 11, false);
        GR_Draw_Set_Colour(kYellow);
        GR_Draw_Circle(cx, 50, 11, true);
        GR_Draw_Circle_Colour(cx, 80, 11, kWhite, kBlue, false);
        GR_Draw_Ellipse_Colour(cx - 11, 96, cx + 11, 116, kRed, kGreen, true);
    }
    ExpectGolden("circles");
}

TEST_F(GraphicsEngineTest, TexturedQuads) {
    int texture = PatternTexture();
    ASSERT_GE(texture, 0);
    int32_t handle = PageEntry();
    const TPE* entry = TPE_Get(handle);
    ASSERT_NE(entry, nullptr);
    // Whole textures: plain, scaled about the origin, rotated, a part, four corner colours.
    EXPECT_TRUE(GR_Texture_Draw(texture, 2, 2));
    EXPECT_TRUE(GR_Texture_Draw_Ext(texture, 0, 0, 20, 2, 2, 1, 0, kWhite, 1));
    // The origin (8, 8) is the middle of the 16 × 16 image, so it turns and scales about its
    // centre, which lands on (66, 12). Angles are in radians here, unlike the degrees of the 3D
    // transforms.
    EXPECT_TRUE(GR_Texture_Draw_Ext(texture, 8, 8, 66, 12, 1.5f, 1.5f, float(M_PI / 6), kWhite, 1));
    // The 8 × 8 texels from (4, 4) are doubled to 16 × 16 pixels and cross all four quadrants.
    EXPECT_TRUE(GR_Texture_Draw_Part(texture, 4, 4, 8, 8, 84, 2, 2, 2, 0, kWhite, 1));
    EXPECT_TRUE(GR_Texture_Draw_General(texture, 0, 0, 16, 16, 104, 2, 1, 1, 0, kRed, kGreen, kBlue, kWhite, 1));
    EXPECT_TRUE(GR_Texture_Draw_Ext(texture, 0, 0, 124, 2, 1, 1, 0, kOrange, 0.5f));
    // Tiling inside an area.
    GR_Draw_Set_Colour(0x303030);
    GR_Draw_Rectangle(2, 40, 58, 74, false);
    // Tiling runs both ways through the point (10, 44) and starts at or before the area's corner
    // (2, 40), so the first tile is at 10 − 16 = −6 and 44 − 16 = 28.
    EXPECT_TRUE(GR_Texture_Draw_Tiled(texture, 0, 0, 10, 44, 1, 1, true, true, 2, 40, 56, 34, kWhite, 1));
    // Page entries: trimmed, scaled and rotated, a part cut by the trim, corner colours, free
    // corners, and tiling across the view.
    EXPECT_TRUE(GR_Texture_Draw_TPE(entry, 62, 40));
    // For page entries the origin is measured in the untrimmed frame: (16, 10) is the middle of 32
    // × 20, not of the 20 × 12 image.
    EXPECT_TRUE(GR_Texture_Draw_TPE_Ext(entry, 16, 10, 120, 52, 1.5f, 1.5f, float(M_PI / 8), kWhite, 1));
    // The part is also given in frame coordinates. The image begins at (6, 4), so of the 20 × 14
    // requested 14 × 10 texels remain, starting at the image's first texel.
    EXPECT_TRUE(GR_Texture_Draw_TPE_Part(entry, 0, 0, 20, 14, 96, 40, 2, 2, 0, kWhite, 1));
    // Cut on the other side: the part reaches to (32, 20) but the image ends at (26, 16), which
    // leaves 16 × 10 texels from (10, 6).
    EXPECT_TRUE(GR_Texture_Draw_TPE_General(entry, 10, 6, 22, 14, 62, 64, 1, 1, 0, kRed, kGreen, kBlue, kWhite, 1));
    // The four corners go clockwise from the top left, and they do not form a rectangle.
    EXPECT_TRUE(GR_Texture_Draw_TPE_Pos(entry, 96, 70, 130, 76, 124, 90, 90, 86, kWhite, 1));
    EXPECT_TRUE(GR_Texture_Draw_TPE_Tiled(entry, 0, 0, 5, 96, 1, 1, true, false, 0, 0, 0, 0, kWhite, 1));
    ExpectGolden("textured");
}

TEST_F(GraphicsEngineTest, UserPrimitivesOfEveryKind) {
    GR_Draw_Set_Colour(kWhite);
    // Kinds 1 to 6 are points, lines, line strip, triangles, triangle strip and triangle fan. The
    // texture −1 means none.
    GR_Primitive_Begin(1, -1);
    for (int i = 0; i < 10; ++i) GR_Primitive_Vertex(4 + i * 3, 4 + (i % 3) * 3);
    GR_Primitive_End();
    GR_Primitive_Begin(2, -1);
    // A line list takes its vertices in pairs, so these four make two separate lines that cross.
    GR_Primitive_Vertex_Colour(40, 4, kRed, 1);
    GR_Primitive_Vertex_Colour(70, 20, kBlue, 1);
    GR_Primitive_Vertex_Colour(40, 20, kGreen, 1);
    GR_Primitive_Vertex_Colour(70, 4, kYellow, 1);
    GR_Primitive_End();
    GR_Primitive_Begin(3, -1);
    // Nine vertices make eight joined segments, with the odd ones at the top.
    for (int i = 0; i <= 8; ++i) GR_Primitive_Vertex_Colour(80 + i * 8, i % 2 ? 4 : 20, i % 2 ? kCyan : kOrange, 1);
    GR_Primitive_End();
    GR_Primitive_Begin(4, -1);
    GR_Primitive_Vertex_Colour(4, 30, kRed, 1);
    GR_Primitive_Vertex_Colour(44, 30, kGreen, 1);
    // Only this corner is half transparent, so the triangle fades towards it.
    GR_Primitive_Vertex_Colour(24, 60, kBlue, 0.5f);
    GR_Primitive_End();
    GR_Primitive_Begin(5, -1);
    for (int i = 0; i < 8; ++i) GR_Primitive_Vertex_Colour(50 + i * 8, i % 2 ? 60 : 30, i % 2 ? kPurple : kYellow, 1);
    GR_Primitive_End();
    GR_Primitive_Begin(6, -1);
    // The fan's centre comes first. Seven rim points in steps of 60 degrees follow, the last on
    // the place of the first, which closes the hexagon. Both have an even index and so the same
    // blue, leaving no colour seam.
    GR_Primitive_Vertex_Colour(130, 45, kWhite, 1);
    for (int i = 0; i <= 6; ++i) {
        double a = M_PI * i / 3;
        GR_Primitive_Vertex_Colour(130 + float(18 * std::cos(a)), 45 + float(15 * std::sin(a)), i % 2 ? kRed : kBlue, 1);
    }
    GR_Primitive_End();
    // Textured: a whole texture and the image of a page entry.
    int texture = PatternTexture();
    GR_Primitive_Begin(5, texture);
    // Strip order is top left, top right, bottom left, bottom right, so the two triangles share
    // the diagonal. Coordinates from 0 to 1 span the whole texture.
    GR_Primitive_Vertex_Texture(4, 70, 0, 0);
    GR_Primitive_Vertex_Texture(44, 70, 1, 0);
    GR_Primitive_Vertex_Texture(4, 110, 0, 1);
    GR_Primitive_Vertex_Texture(44, 110, 1, 1);
    GR_Primitive_End();
    int32_t handle = PageEntry();
    GR_Primitive_Begin(4, handle);
    // With a page entry, 0 to 1 spans its image and not the 64 × 64 page.
    GR_Primitive_Vertex_Texture_Colour(60, 70, 0, 0, kWhite, 1);
    GR_Primitive_Vertex_Texture_Colour(120, 70, 1, 0, kWhite, 1);
    GR_Primitive_Vertex_Texture_Colour(60, 110, 0, 1, kYellow, 1);
    GR_Primitive_End();
    ExpectGolden("primitives");
}

TEST_F(GraphicsEngineTest, BlendModes) {
    // Backgrounds: a grey ramp under each column.
    for (int i = 0; i < 5; ++i) {
        float x = 2.0f + float(i) * 32.0f;
        // The top corners are dark and the bottom ones light, so each mode is seen over different
        // destination values.
        GR_Draw_Rectangle_Colour(x, 2, x + 28, 116, 0x202020, 0x202020, 0xC0C0C0, 0xC0C0C0, false);
    }
    const int modes[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        GR_Draw_Set_Blend_Mode(modes[i]);
        GR_Draw_Set_Alpha(0.75f);
        // Column i starts at 2 + 32i and is 28 wide, so its middle is 16 + 32i.
        float cx = 16.0f + float(i) * 32.0f;
        GR_Draw_Circle_Colour(cx, 30, 12, kRed, kOrange, false);
        GR_Draw_Circle_Colour(cx, 60, 12, kGreen, kBlue, false);
        GR_Draw_Set_Colour(kWhite);
        GR_Draw_Rectangle(cx - 10, 80, cx + 10, 110, false);
    }
    // Destination colour times source colour, then a colour-write mask without green.
    GR_Draw_Set_Alpha(1.0f);
    // The source is multiplied by what is already there and the old colour adds nothing more.
    // Yellow over grey keeps the grey's red and green and loses its blue.
    GR_Draw_Set_Blend_Mode_Ext(9, 1);
    GR_Draw_Circle_Colour(144, 30, 12, kYellow, kCyan, false);
    GR_Draw_Set_Blend_Mode(0);
    GR_Draw_Set_Colour_Write(true, false, true, true);
    GR_Draw_Set_Colour(kWhite);
    // White raises red and blue to full while green keeps the background's ramp, so the bar is
    // magenta that pales towards the bottom.
    GR_Draw_Rectangle(134, 50, 154, 110, false);
    GR_Draw_Set_Colour_Write(true, true, true, true);
    ExpectGolden("blend");
}

TEST_F(GraphicsEngineTest, ProjectionChange) {
    // The room area (40, 30) to (120, 90) rotated by 30 degrees fills the target.
    GR_3D_Set_Projection_Ortho(40, 30, 80, 60, 30);
    GR_Draw_Set_Colour(0x404040);
    // Far edges are included, so 40 to 119 covers the 80 units of the area's width and 30 to 89
    // the 60 of its height.
    GR_Draw_Rectangle(40, 30, 119, 89, false);
    GR_Draw_Set_Colour(kYellow);
    GR_Draw_Rectangle(40, 30, 119, 89, true);
    GR_Draw_Set_Colour(kRed);
    GR_Draw_Triangle(60, 40, 80, 80, 100, 40, false);
    GR_Draw_Set_Colour(kGreen);
    GR_Draw_Circle(80, 60, 8, false);
    // A world transform: a square turned about its centre and moved.
    GR_3D_Transform_Set_Translation(-5, -5, 0);
    GR_3D_Transform_Add_Rotation_Z(45);
    GR_3D_Transform_Add_Translation(105, 45, 0);
    GR_Draw_Set_Colour(kCyan);
    GR_Draw_Rectangle(0, 0, 10, 10, false);
    GR_3D_Transform_Set_Identity();
    ExpectGolden("projection");
}

}  // namespace
