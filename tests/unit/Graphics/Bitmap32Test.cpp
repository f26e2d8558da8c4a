// CBitmap32, the in-memory bitmaps it converts to and from, and the PNG writer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/PNG_Main.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

// A bitmap of the given pixels (0xAARRGGBB words, rows top to bottom) through the 32-bit
// constructor.
std::unique_ptr<CBitmap32> FromPixels(int width, int height, const std::vector<uint32_t>& pixels) {
    // The source bitmap is destroyed when this function returns, so the CBitmap32 must hold pixels
    // of its own.
    std::unique_ptr<IBitmap> source(TBitmap::Create());
    source->SetWidth(width);
    source->SetHeight(height);
    int stride;
    uint8_t* base = source->Lock(0, nullptr, &stride);
    // One copy covers all rows because the default format uses four bytes per pixel with no
    // padding between rows. The caller must pass exactly width × height words.
    std::memcpy(base, pixels.data(), pixels.size() * 4);
    return std::make_unique<CBitmap32>(source.get(), false, false, true);
}

// Rows follow each other without gaps, so (1, 1) in an image 4 wide is word 5. The bitmap must be
// valid and the position inside it, as nothing is checked here.
uint32_t Pixel(const CBitmap32& b, int x, int y) { return b.GetData().pixels[y * b.GetWidth() + x]; }

TEST(TBitmap, LockGivesRowsAtTheStrideOfTheFormat) {
    std::unique_ptr<IBitmap> b(TBitmap::Create());
    EXPECT_EQ(b->GetFormat(), 7);
    b->SetWidth(3);
    b->SetHeight(2);
    uint8_t* row;
    int stride;
    uint8_t* base = b->Lock(1, &row, &stride);
    // Format 7 takes four bytes per pixel, 3 × 4 = 12. Lock returns the start of the pixels and
    // hands back the requested row through its second argument.
    EXPECT_EQ(stride, 12);
    EXPECT_EQ(row, base + 12);
    std::unique_ptr<IBitmap> rgb(TBitmap::Create());
    rgb->SetFormat(6);
    rgb->SetWidth(5);
    rgb->SetHeight(1);
    rgb->Lock(0, nullptr, &stride);
    // Format 6 takes three bytes per pixel, 5 × 3 = 15, and the row is not padded to a multiple of
    // four.
    EXPECT_EQ(stride, 15);
}

TEST(CBitmap32, ConstructionEdgeCases) {
    // Sizes below 1 are raised to 1. The colour is given as 0xBBGGRR, so 0x0000FF is red and is
    // stored as 0xFFFF0000.
    CBitmap32 filled(0, -5, 0x0000FF);
    ASSERT_TRUE(filled.IsValid());
    EXPECT_EQ(filled.GetWidth(), 1);
    EXPECT_EQ(filled.GetHeight(), 1);
    EXPECT_EQ(Pixel(filled, 0, 0), 0xFFFF0000u);
    CBitmap32 source(4, 3, 0x00FF00);
    // Fits exactly: 1 + 3 reaches the width 4 and 1 + 2 the height 3.
    EXPECT_TRUE(CBitmap32(source, 1, 1, 3, 2).IsValid());
    EXPECT_FALSE(CBitmap32(source, 2, 0, 3, 1).IsValid());  // one pixel past the right edge
    EXPECT_FALSE(CBitmap32(source, -1, 0, 1, 1).IsValid());
    CBitmap32 invalid(source, 9, 9, 1, 1);
    CBitmap32 copy(invalid);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetData().pixels, nullptr);
    EXPECT_EQ(invalid.ToBitmap32(), nullptr);
    // Even an invalid bitmap hands out an allocated box, which the caller has to free through
    // MemoryManager.
    SBoundingBox* box = invalid.GetBoundingBox();
    EXPECT_EQ(box->right, 0);
    MemoryManager::Free(box);
}

TEST(CBitmap32, RemoveBackgroundBleedsAndSmoothingFades) {
    // Red background with one white pixel at (1, 1) of a 4 × 3 image.
    std::vector<uint32_t> pixels(12, 0xFFFF0000u);
    pixels[5] = 0xFFFFFFFFu;
    std::unique_ptr<CBitmap32> b = FromPixels(4, 3, pixels);
    b->RemoveBackground();
    EXPECT_EQ(Pixel(*b, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*b, 0, 1), 0x00FFFFFFu);  // took the visible neighbour's colour
    EXPECT_EQ(Pixel(*b, 3, 2), 0x00FF0000u);  // no visible neighbour
    // Smoothing: a visible pixel touching two transparent pixels loses 64.
    std::vector<uint32_t> edge = {0x00000000u, 0xFF102030u, 0xFF102030u, 0x00000000u};
    std::unique_ptr<CBitmap32> s = FromPixels(2, 2, edge);
    s->SmoothEdges();
    // The pixel at (1, 0) touches the transparent ones at (0, 0) and (1, 1), so its alpha falls
    // from 255 to 191.
    EXPECT_EQ(Pixel(*s, 1, 0) >> 24, 191u);
}

TEST(CBitmap32, ResizeBoundingBoxAlphaAndConversions) {
    std::vector<uint32_t> pixels(16);
    // The low byte holds the pixel's index, so a result shows which source pixel it came from.
    for (int i = 0; i < 16; ++i) pixels[i] = 0xFF000000u | uint32_t(i);
    std::unique_ptr<CBitmap32> b = FromPixels(4, 4, pixels);
    b->Resize(2, 2);
    EXPECT_EQ(Pixel(*b, 0, 0) & 0xFF, 0u);
    // Halving picks every second pixel without blending: (1, 0) comes from (2, 0), index 2, and
    // (1, 1) from (2, 2), index 10.
    EXPECT_EQ(Pixel(*b, 1, 0) & 0xFF, 2u);
    EXPECT_EQ(Pixel(*b, 0, 1) & 0xFF, 8u);
    EXPECT_EQ(Pixel(*b, 1, 1) & 0xFF, 10u);

    std::vector<uint32_t> clear(100, 0);
    // The temporary bitmap is gone after this statement, but the box is a separate allocation and
    // remains usable until freed. With no visible pixel it stays inverted, left 9 and right 0,
    // which is how a caller can tell it is empty.
    SBoundingBox* box = FromPixels(10, 10, clear)->GetBoundingBox();
    EXPECT_EQ(box->left, 9);
    EXPECT_EQ(box->top, 9);
    EXPECT_EQ(box->right, 0);
    EXPECT_EQ(box->bottom, 0);
    MemoryManager::Free(box);
    // Index 23 is row 2, column 3. An alpha of 1 already counts as visible, and the edges are
    // inclusive, so left equals right.
    clear[23] = 0x01000000u;
    box = FromPixels(10, 10, clear)->GetBoundingBox();
    EXPECT_EQ(box->left, 3);
    EXPECT_EQ(box->top, 2);
    EXPECT_EQ(box->right, 3);
    MemoryManager::Free(box);

    CBitmap32 grey(2, 1, 0x303030);  // grey 48
    std::unique_ptr<CBitmap32> c = FromPixels(2, 1, {0xFFAABBCCu, 0x20AABBCCu});
    // The lower of the old alpha and the grey level wins: 0xFF drops to 0x30, while 0x20 is
    // already below 0x30 and stays.
    c->SetAlphaFromBitmap(&grey);
    EXPECT_EQ(Pixel(*c, 0, 0), 0x30AABBCCu);
    EXPECT_EQ(Pixel(*c, 1, 0), 0x20AABBCCu);

    std::unique_ptr<IBitmap> bgr(c->ToBitmap24());
    std::unique_ptr<IBitmap> rgba(c->ToBitmap32());
    uint8_t* row;
    int stride;
    bgr->Lock(0, &row, &stride);
    // Three bytes per pixel, blue first. The 32-bit form below starts with red instead and keeps
    // the alpha as its fourth byte.
    EXPECT_EQ(stride, 6);
    EXPECT_EQ(row[0], 0xCC);
    EXPECT_EQ(row[2], 0xAA);
    rgba->Lock(0, &row, &stride);
    EXPECT_EQ(row[0], 0xAA);
    EXPECT_EQ(row[2], 0xCC);
    EXPECT_EQ(row[3], 0x30);
    // Back through the opaque constructor: alpha is dropped.
    CBitmap32 opaque(bgr.get(), false, false);
    EXPECT_EQ(Pixel(opaque, 1, 0), 0xFFAABBCCu);
}

TEST(CBitmap32, Gradients) {
    CBitmap32 horizontal(4, 1, 0x000000, 0xFFFFFF, CBitmap32::kHorizontal);
    // The blend factor is x divided by the width, so the four columns sit at 0, 1/4, 1/2 and 3/4.
    // The last is 255 × 3/4, or 0xBF, and the end colour itself is not reached.
    const uint32_t expected[] = {0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFBFBFBFu};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(horizontal, x, 0), expected[x]) << x;
    CBitmap32 vertical(1, 2, 0x0000FF, 0xFF0000, CBitmap32::kVertical);
    EXPECT_EQ(Pixel(vertical, 0, 0), 0xFFFF0000u);
    // Row 1 of 2 is halfway between red and blue, so each of those channels is 0x80.
    EXPECT_EQ(Pixel(vertical, 0, 1), 0xFF800080u);
    CBitmap32 ellipse(9, 9, 0x000000, 0xFFFFFF, CBitmap32::kEllipse);
    EXPECT_EQ(Pixel(ellipse, 0, 0), 0xFF000000u);       // outside every ring
    EXPECT_GT(Pixel(ellipse, 4, 4) & 0xFF, 0xB0u);      // the innermost ring
    // Kind 9 matches no gradient: both colours are white, yet the result is opaque black.
    CBitmap32 unknown(2, 2, 0xFFFFFF, 0xFFFFFF, 9);
    EXPECT_EQ(Pixel(unknown, 1, 1), 0xFF000000u);
    EXPECT_EQ(Colour_Lerp(0x000000, 0x0000FF, 0.5), 0x000080u);  // 127.5 ties to even
}

TEST(CBitmap32, StreamFormsCheckTheirSizes) {
    const uint32_t pixels[2] = {0x11223344u, 0x55667788u};
    CStream raw;
    raw.WriteInteger(800);
    raw.WriteInteger(2);
    raw.WriteInteger(1);
    // The length covers the 8 pixel bytes and the integer written after them. Four integers of 4
    // bytes plus these 12 give the end position 28.
    raw.WriteInteger(12);
    raw.WriteBuffer(pixels, 8);
    raw.WriteInteger(0);
    raw.SetPosition(0);
    CBitmap32 fromRaw(&raw);
    ASSERT_TRUE(fromRaw.IsValid());
    EXPECT_EQ(Pixel(fromRaw, 1, 0), 0x55667788u);
    EXPECT_EQ(raw.GetPosition(), 28);  // past the whole block

    CStream block;
    block.WriteBuffer(pixels, 8);
    CStream compressed;
    compressed.WriteInteger(540);
    // This field marks the record as valid; the table of bad records below has a 0 here. Width 2
    // and height 1 follow it.
    compressed.WriteInteger(1);
    compressed.WriteInteger(2);
    compressed.WriteInteger(1);
    compressed.WriteCompressed(&block);
    compressed.SetPosition(0);
    CBitmap32 fromCompressed(&compressed);
    ASSERT_TRUE(fromCompressed.IsValid());
    EXPECT_EQ(Pixel(fromCompressed, 0, 0), 0x11223344u);

    // Claimed sizes larger than the data, a bad version, and an invalid record.
    const int32_t bad[][5] = {{800, 4, 4, 12, 0}, {800, 1, 1, 64, 0}, {800, -1, 5, 0, 0}, {700, 1, 1, 4, 0},
                              {540, 0, 0, 0, 0}, {540, 1, 100000, 100000, 0}};
    // After the first four integers 12 bytes remain: the fifth integer and the 8 pixel bytes. A
    // length of 64 claims more than that, while the 4 × 4 image needs 64 bytes of pixels but
    // announces only 12.
    for (const auto& fields : bad) {
        CStream s;
        for (int32_t f : fields) s.WriteInteger(f);
        s.WriteBuffer(pixels, 8);
        s.SetPosition(0);
        EXPECT_FALSE(CBitmap32(&s).IsValid()) << fields[0] << " " << fields[1];
    }
}

class PngWriteTest : public SaveAreaFixture {};

TEST_F(PngWriteTest, OnePixelRoundTripsAndFoldersAreCreatedInTheSaveArea) {
    const uint8_t pixel[4] = {0x12, 0x34, 0x56, 0x78};  // red, green, blue, alpha
    ASSERT_TRUE(write_png_file("shots/day 1/one.png", pixel, 1, 1));
    std::string bytes = Read(Save() + "shots/day 1/one.png");
    ASSERT_FALSE(bytes.empty());
    int width = 0, height = 0;
    const uint32_t* decoded = PNG_Decode(bytes.data(), bytes.size(), &width, &height, false);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 1);
    // The bytes go in as red, green, blue, alpha and come back as one 0xAARRGGBB word. It is read
    // before PNG_FreeReader because the reader owns the decoded pixels.
    EXPECT_EQ(decoded[0], 0x78123456u);
    PNG_FreeReader();
    // An absolute path outside the save area is refused, and so is an image of zero width.
    EXPECT_FALSE(write_png_file("/etc/not-here.png", pixel, 1, 1));
    EXPECT_FALSE(write_png_file("empty.png", pixel, 0, 1));
}

TEST(PngHelpers, SwapTwiceRestoresAndEmptySizesTouchNothing) {
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Image_SwapRedBlue(block, 2, 1);
    // Bytes 0 and 2 of each four-byte pixel trade places, so the block becomes 3 2 1 4 7 6 5 8.
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[6], 5);
    Image_SwapRedBlue(block, 2, 1);
    EXPECT_EQ(block[0], 1);
    Image_SwapRedBlue(block, 0, 1);
    Image_SetOpaque(block, 2, 0);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[3], 4);
    // A 1 × 1 size covers only the first pixel, so the second one's alpha in block[7] keeps its 8.
    Image_SetOpaque(block, 1, 1);
    EXPECT_EQ(block[3], 0xFF);
    EXPECT_EQ(block[7], 8);
}

}  // namespace
