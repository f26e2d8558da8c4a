// Masks and boxes of run-time sprites: the mask builder by shape, the automatic box and the
// masks that follow a change of frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

// A frame from rows of text: '#' opaque, '+' alpha 0x40, '.' transparent.
CBitmap32* Frame(const std::vector<std::string>& rows) {
    // The first row sets the width and the stride of the pixel index, so rows must not be empty
    // and each row must be as long as the first.
    auto* bitmap = new CBitmap32(int(rows[0].size()), int(rows.size()), 0);
    uint32_t* pixels = bitmap->GetData().pixels;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            pixels[y * rows[0].size() + x] = rows[y][x] == '#' ? 0xFFFFFFFFu : rows[y][x] == '+' ? 0x40FFFFFFu : 0u;
    return bitmap;
}

// Turns a mask back into text, '#' for a non-zero byte, so it can be compared with the drawn rows.
// It indexes masks directly, without the wrapping of GetMask, so callers check maskCount first.
std::vector<std::string> MaskRows(const CSprite& sprite, int frame) {
    std::vector<std::string> rows;
    const SSpriteMask* mask = &sprite.masks[frame];
    for (int y = 0; y < sprite.height; ++y) {
        std::string row;
        for (int x = 0; x < sprite.width; ++x) row += mask->bytes[y * sprite.width + x] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(SpriteMaskTest, ShapesWithinTheBox) {
    struct Case {
        const char* what;
        bool separate;
        int32_t mode, kind;
        uint32_t tolerance;
        std::vector<std::string> frame0, frame1;
    };
    // With tolerance 0, frame a covers columns 1 to 3 and rows 1 to 2, while frame b has pixels in
    // the top right and bottom left corners. Together they span all 7 × 5 pixels, which is why the
    // mode 0 ellipse and diamond fill the whole image. The '+' pixels have alpha 0x40 and drop out
    // at tolerance 0x40, as alpha must be above the tolerance.
    const std::vector<std::string> a = {".......", ".##+...", ".##+...", ".......", "......."};
    const std::vector<std::string> b = {"......#", ".......", ".......", ".......", "+......"};
    const Case cases[] = {
        {"precise, any alpha", true, 0, 0, 0, {".......", ".###...", ".###...", ".......", "......."},
         {"......#", ".......", ".......", ".......", "#......"}},
        {"precise above 0x40", true, 0, 0, 0x40, {".......", ".##....", ".##....", ".......", "......."},
         {"......#", ".......", ".......", ".......", "......."}},
        {"precise, frames add frame 0's mask", false, 0, 0, 0, {".......", ".###...", ".###...", ".......", "......."},
         {"......#", ".###...", ".###...", ".......", "#......"}},
        {"rectangle of the given box", true, 2, 1, 0, {".......", ".####..", ".####..", ".####..", "......."},
         {".......", ".####..", ".####..", ".####..", "......."}},
        {"rectangle of the full image", true, 1, 1, 0, {"#######", "#######", "#######", "#######", "#######"},
         {"#######", "#######", "#######", "#######", "#######"}},
        {"ellipse of the full image", true, 0, 2, 0, {".#####.", "#######", "#######", "#######", ".#####."},
         {".#####.", "#######", "#######", "#######", ".#####."}},
        {"diamond of the full image", true, 0, 3, 0, {"...#...", ".#####.", "#######", ".#####.", "...#..."},
         {"...#...", ".#####.", "#######", ".#####.", "...#..."}},
    };
    for (const Case& c : cases) {
        CSprite sprite;
        CBitmap32* frames[] = {Frame(a), Frame(b)};
        sprite.SetFrames(frames, 2, 0, 0, false, true, false, false);
        // Every case passes the box 1, 1, 4, 3 (left, top, right, bottom), but it only shapes the
        // result in mode 2. Both ends are included, so the mask covers columns 1 to 4 and rows 1
        // to 3.
        sprite.CollisionMask(c.separate, c.mode, 1, 1, 4, 3, c.kind, c.tolerance);
        // The flag is set for rectangles, ellipses and diamonds too, and SetFrames alone is not
        // what the check is about.
        EXPECT_EQ(sprite.precise, 1) << c.what;
        ASSERT_EQ(sprite.maskCount, 2) << c.what;
        EXPECT_EQ(MaskRows(sprite, 0), c.frame0) << c.what;
        EXPECT_EQ(MaskRows(sprite, 1), c.frame1) << c.what;
    }
}

TEST(SpriteMaskTest, BoxesAndMasksFollowTheFrames) {
    CSprite sprite;
    CBitmap32* frames[] = {Frame({"....", ".#..", "...."}), Frame({"....", "....", "...."})};
    sprite.SetFrames(frames, 2, 2, 1, true, true, false, false);
    // The empty frame adds a box of zeros.
    EXPECT_EQ(sprite.bboxLeft, 0);
    EXPECT_EQ(sprite.bboxTop, 0);
    EXPECT_EQ(sprite.bboxRight, 1);
    EXPECT_EQ(sprite.bboxBottom, 1);
    // From the origin (2, 1) the farthest image corners, (0, 3) and (4, 3), are sqrt(4 + 4) = 2.83
    // away, rounded up to 3.
    EXPECT_EQ(sprite.boundingRadius, 3);
    ASSERT_EQ(sprite.maskCount, 2);
    EXPECT_EQ(MaskRows(sprite, 0), (std::vector<std::string>{"....", ".#..", "...."}));
    // Opaque sprites use the whole frame and have no masks.
    CSprite opaque;
    CBitmap32* more[] = {Frame({"....", ".#..", "...."})};
    opaque.SetFrames(more, 1, 0, 0, true, false, false, false);
    // The right and bottom edges are the last pixel inside, so a 4 × 3 frame gives 3 and 2.
    EXPECT_EQ(opaque.bboxRight, 3);
    EXPECT_EQ(opaque.bboxBottom, 2);
    EXPECT_EQ(opaque.hasMasks, 0);
    // A manual box stays.
    sprite.bboxMode = 2;
    sprite.bboxLeft = 3;
    sprite.CalcBoundingBox();
    EXPECT_EQ(sprite.bboxLeft, 3);
}

}  // namespace
