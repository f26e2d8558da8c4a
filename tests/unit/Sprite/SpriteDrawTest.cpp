// Sprites and backgrounds of a game file whose texture page is made into a texture while the
// graphics device runs: page ids, every drawing form against golden images, culling.
#include <fstream>
#include <functional>
#include <iterator>

#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Runner/Runner_Textures.h"
#include "Files/Sprite/Sprite_Main.h"
#include "GameWriter/ChunkLayouts.h"
#include "GameWriter/GameFileWriter.h"
#include "GameWriter/ImageLayouts.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

class SpriteDrawTest : public GraphicsEngineTest {
protected:
    void TearDown() override {
        Sprite_Free();
        Background_Free();
        FreeGameData();
        GraphicsEngineTest::TearDown();
    }

    // Loads a file of sprites, backgrounds, page entries and pages; the console text in *console.
    bool LoadImages(const std::vector<SpriteSpec>& sprites, const std::vector<BackgroundSpec>& backgrounds,
                    const std::vector<TexturePageEntrySpec>& entries, const std::vector<TexturePageSpec>& pages,
                    std::string* console = nullptr) {
        GameFileWriter w;
        WriteGeneralHeader(w, HeaderSpec{});
        WriteOptions(w, OptionsSpec{});
        std::vector<int> labels = NewEntryLabels(w, entries.size());
        WriteSprites(w, sprites, labels);
        WriteBackgrounds(w, backgrounds, labels);
        WriteTexturePageEntries(w, entries, labels);
        WriteTextures(w, pages);
        std::vector<uint8_t> bytes = w.Finish();
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
        std::memcpy(block, bytes.data(), bytes.size());
        ::testing::internal::CaptureStdout();
        bool ok = ScanGameData(block, uint32_t(bytes.size()));
        if (ok && startPagesAtScan) TXTR_StartDecoding();
        ok = ok && LoadGameData();
        std::string text = ::testing::internal::GetCapturedStdout();
        if (console) *console = text;
        return ok;
    }

    bool startPagesAtScan = false;  // as the runner does: pages decode from the scan on

    static std::vector<uint32_t> Image(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
        return pixels;
    }

    // One 64 × 32 page: a 16 × 16 frame of four quadrants with a dark corner mark at (0, 0), an
    // 8 × 8 yellow frame trimmed into a 16 × 16 frame at (4, 4), and a 24 × 16 background of
    // cyan and purple cells with a white top row; the rest of the page is a loud colour.
    bool LoadScene() {
        std::vector<uint32_t> page = Image(64, 32, [](int x, int y) -> uint32_t {
            if (x < 16 && y < 16) {
                if (x < 3 && y < 3) return 0xFF202020u;
                return x < 8 ? (y < 8 ? 0xFFFF0000u : 0xFF0000FFu) : (y < 8 ? 0xFF00FF00u : 0xFFFFFFFFu);
            }
            if (x >= 16 && x < 24 && y < 8) return 0xFFFFFF00u;
            if (x >= 32 && x < 56 && y < 16) return y == 0 ? 0xFFFFFFFFu : ((x - 32) / 8 + y / 8) % 2 ? 0xFF00C0C0u : 0xFF800080u;
            return 0xFFFF00FFu;
        });
        SpriteSpec sprite;
        sprite.name = "spr_quad";
        sprite.width = sprite.height = 16;
        sprite.originX = sprite.originY = 8;
        sprite.frames = {0, 1};
        BackgroundSpec background;
        background.name = "bg_cells";
        background.entry = 2;
        return LoadImages({sprite}, {background},
                          {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0},
                           {16, 0, 8, 8, 4, 4, 8, 8, 16, 16, 0},
                           {32, 0, 24, 16, 0, 0, 24, 16, 24, 16, 0}},
                          {{0, RawPage(64, 32, page)}});
    }
};

constexpr int32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

TEST_F(SpriteDrawTest, EveryEntryNamesItsPagesTexture) {
    std::vector<uint32_t> a = Image(8, 4, [](int, int) { return 0xFFFF0000u; });
    std::vector<uint32_t> b = Image(4, 2, [](int, int) { return 0xFF00FF00u; });
    SpriteSpec sprite;
    sprite.frames = {0, 1, 2, 3, 4};
    std::string console;
    ASSERT_TRUE(LoadImages({sprite}, {},
                           {{0, 0, 8, 4, 0, 0, 8, 4, 8, 4, 0},
                            {0, 0, 4, 2, 0, 0, 4, 2, 4, 2, 1},
                            {0, 0, 4, 2, 0, 0, 4, 2, 4, 2, 0},
                            {0, 0, 1, 1, 0, 0, 1, 1, 1, 1, -1},
                            {0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 2}},
                           {{0, RawPage(8, 4, a)}, {1, RawPage(4, 2, b)}}, &console));
    const CSprite* s = Sprite_Get(0);
    const int16_t first = s->GetTPE(0)->page, second = s->GetTPE(1)->page;
    ASSERT_NE(GR_Texture_Get(first), nullptr);
    ASSERT_NE(GR_Texture_Get(second), nullptr);
    EXPECT_EQ(GR_Texture_Get(first)->width, 8);
    EXPECT_EQ(GR_Texture_Get(second)->width, 4);
    EXPECT_EQ(s->GetTPE(2)->page, first);
    // Pages outside the chunk's list keep their file value, each with its message.
    EXPECT_EQ(s->GetTPE(3)->page, -1);
    EXPECT_EQ(s->GetTPE(4)->page, 2);
    size_t messages = 0;
    for (size_t at = console.find("what!!!!\n"); at != std::string::npos; at = console.find("what!!!!\n", at + 1))
        ++messages;
    EXPECT_EQ(messages, 2u);
}

TEST_F(SpriteDrawTest, DamagedTextureChunksFailTheLoad) {
    SpriteSpec sprite;
    std::string console;
    // A raw block whose pixels run past the chunk takes only its own bytes and gives no texture.
    std::vector<uint8_t> shortRaw = RawPage(8, 8, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    ASSERT_TRUE(LoadImages({sprite}, {}, {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}}, {{0, shortRaw}}, &console));
    TearDown();
    SetUp();
    GameFileWriter w;
    WriteGeneralHeader(w, HeaderSpec{});
    w.BeginChunk("TXTR");
    w.U32(1);
    w.U32(4);  // a page entry outside the chunk
    w.EndChunk();
    std::vector<uint8_t> bytes = w.Finish();
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
    std::memcpy(block, bytes.data(), bytes.size());
    ::testing::internal::CaptureStdout();
    bool ok = ScanGameData(block, uint32_t(bytes.size())) && LoadGameData();
    console = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(console.find("the texture pages come before the texture page entries"), std::string::npos) << console;
}

// PNG pages decode on worker threads, from the scan on when the runner starts them then: either
// way each page becomes a texture of its own size in page order, and a cut page still gives its
// message and no texture.
TEST_F(SpriteDrawTest, PngPagesBecomeTexturesWhenEverTheirDecodingStarts) {
    auto file = [](const char* name) {
        std::ifstream in(std::string(ZORVEX_TEST_DATA) + "/Graphics/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<uint8_t> cut = file("rgb.png");
    cut.resize(40);  // inside the image data
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "started at the scan" : "started by the chunk");
        TearDown();
        SetUp();
        startPagesAtScan = started;
        SpriteSpec sprite;
        sprite.frames = {0, 1, 2};
        std::string console;
        ASSERT_TRUE(LoadImages({sprite}, {},
                               {{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0},
                                {0, 0, 2, 1, 0, 0, 2, 1, 2, 1, 1},
                                {0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 2}},
                               {{0, file("rgb.png")}, {0, file("grey.png")}, {0, cut}}, &console));
        const CSprite* s = Sprite_Get(0);
        const int16_t first = s->GetTPE(0)->page, second = s->GetTPE(1)->page;
        ASSERT_NE(GR_Texture_Get(first), nullptr);
        ASSERT_NE(GR_Texture_Get(second), nullptr);
        EXPECT_EQ(second, first + 1);
        EXPECT_EQ(GR_Texture_Get(first)->width, 2);
        EXPECT_EQ(GR_Texture_Get(first)->height, 2);
        EXPECT_EQ(GR_Texture_Get(second)->width, 2);
        EXPECT_EQ(GR_Texture_Get(second)->height, 1);
        EXPECT_NE(console.find("ReadPNG :: a PNG error occured"), std::string::npos) << console;
    }
    // Pages started for a chunk that then fails are dropped with the same message as ever.
    TearDown();
    SetUp();
    startPagesAtScan = true;
    GameFileWriter w;
    WriteGeneralHeader(w, HeaderSpec{});
    WriteTextures(w, {{0, file("rgb.png")}});
    std::vector<uint8_t> bytes = w.Finish();
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
    std::memcpy(block, bytes.data(), bytes.size());
    ::testing::internal::CaptureStdout();
    bool scanned = ScanGameData(block, uint32_t(bytes.size()));
    TXTR_StartDecoding();
    bool ok = scanned && LoadGameData();
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(console.find("the texture pages come before the texture page entries"), std::string::npos) << console;
}

TEST_F(SpriteDrawTest, SpritesInEveryForm) {
    ASSERT_TRUE(LoadScene());
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    s->DrawSimple(0, 12, 12);
    s->Draw(0, 44, 14, 1.5f, 1.5f, 45, kWhite, 1);
    s->Draw(1, 76, 14, 2, 2, 0, kWhite, 1);            // trimmed frame: a square at 68..84
    s->Draw(-1, 100, 14, -1, 1, 0, kRed, 0.5f);        // frame -1 is frame 1
    s->Draw(2, 124, 14, 1, -1, 0, kWhite, 1);          // frame 2 is frame 0, flipped
    s->DrawStretched(0, 4, 32, 40, 16, kWhite, 1);
    s->DrawStretched(0, 4, 52, 0, 16, kWhite, 1);      // nothing
    s->DrawPart(0, 4, 4, 8, 8, 52, 32, 2, 2, kWhite, 1);
    s->DrawGeneral(0, 0, 0, 16, 16, 80, 32, 1, 1, 30, kRed, kGreen, kBlue, kWhite, 1);
    s->DrawPos(0, 110, 32, 150, 36, 146, 56, 104, 50, kWhite, 1);
    s->DrawTiled(0, 8, 76, 1, 1, true, false, 0, 0, 0, 0, kWhite, 1);
    ExpectGolden("sprites");
}

TEST_F(SpriteDrawTest, BackgroundsPlainScaledStretchedPartAndTiled) {
    ASSERT_TRUE(LoadScene());
    const CBackground* b = Background_Get(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), 24);
    b->Draw(4, 4);
    b->DrawExt(40, 4, 0.5f, 2, 0, kWhite, 1);
    b->DrawExt(80, 20, 1, 1, 90, kGreen, 1);
    b->DrawStretched(100, 4, 48, 12, kWhite, 0.5f);
    b->DrawStretched(100, 20, 48, 0, kWhite, 1);       // nothing
    b->DrawPart(8, 0, 8, 16, 4, 40, 2, 1, kWhite, 1);
    b->DrawGeneral(0, 0, 24, 16, 40, 44, 1, 1, 0, kRed, kGreen, kBlue, kWhite, 1);
    b->DrawTiled(5, 80, 1, 1, true, false, 0, 0, 0, 0, kWhite, 1);
    b->DrawTiled(130, 3, 1, 1, false, true, 0, 0, 0, 0, kWhite, 1);
    ExpectGolden("backgrounds");
}

TEST_F(SpriteDrawTest, CopiesReadTheirFramesBackFromThePages) {
    ASSERT_TRUE(LoadScene());
    const int32_t copy = Sprite_Duplicate(0);
    const CSprite* s = Sprite_Get(copy);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->bitmapCount, 2);
    EXPECT_EQ(s->ownPageEntries, 1);
    const uint32_t* f0 = s->bitmaps[0]->GetData().pixels;
    EXPECT_EQ(f0[0], 0xFF202020u);           // the corner mark
    EXPECT_EQ(f0[4 * 16 + 12], 0xFF00FF00u);  // green quadrant
    // The trimmed frame lies at its target place in a clear frame of the untrimmed size.
    const uint32_t* f1 = s->bitmaps[1]->GetData().pixels;
    EXPECT_EQ(s->bitmaps[1]->GetWidth(), 16);
    EXPECT_EQ(f1[3 * 16 + 3], 0u);
    EXPECT_EQ(f1[4 * 16 + 4], 0xFFFFFF00u);
    EXPECT_EQ(f1[11 * 16 + 11], 0xFFFFFF00u);
    EXPECT_EQ(f1[12 * 16 + 12], 0u);
    // The copy's own page entries name its own textures.
    EXPECT_NE(s->GetTPE(0)->page, Sprite_Get(0)->GetTPE(0)->page);
    EXPECT_NE(GR_Texture_Get(s->GetTPE(1)->page), nullptr);
    // A background copy becomes a bitmap of the page rectangle.
    const int32_t sky = Background_Duplicate(0);
    const CBackground* b = Background_Get(sky);
    ASSERT_TRUE(b && b->bitmap);
    EXPECT_EQ(b->bitmap->GetWidth(), 24);
    EXPECT_EQ(b->bitmap->GetData().pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(b->bitmap->GetData().pixels[24 + 8], 0xFF00C0C0u);
    EXPECT_FALSE(Background_Get(0)->Save("never.png"));  // a page background has no bitmap
    EXPECT_TRUE(b->Save("sky.png"));
}

// Masks by shape for a sprite on the game file's pages: its frames come back from the pages,
// and the masks and box are the ones asked for.
TEST_F(SpriteDrawTest, CollisionMasksByShapeForAGameFileSprite) {
    ASSERT_TRUE(LoadScene());
    CSprite* s = Sprite_Get(0);
    ASSERT_EQ(s->ownPageEntries, 0);
    s->CollisionMask(true, 2, 4, 4, 11, 11, 1, 0);
    EXPECT_EQ(s->ownPageEntries, 1);
    EXPECT_EQ(s->bitmapCount, 2);
    EXPECT_EQ(s->precise, 1);
    ASSERT_EQ(s->maskCount, 2);
    EXPECT_EQ(s->bboxLeft, 4);
    EXPECT_EQ(s->bboxBottom, 11);
    for (int f = 0; f < 2; ++f) {
        const uint8_t* mask = s->masks[f].bytes;
        EXPECT_EQ(mask[4 * 16 + 4], 1) << f;
        EXPECT_EQ(mask[11 * 16 + 11], 1) << f;
        EXPECT_EQ(mask[3 * 16 + 4], 0) << f;
        EXPECT_EQ(mask[4 * 16 + 12], 0) << f;
    }
    // The frames read back keep their pixels: frame 0's top-left quadrant is red.
    EXPECT_EQ(s->bitmaps[0]->GetData().pixels[4 * 16 + 4], 0xFFFF0000u);
}

TEST_F(SpriteDrawTest, FramesAreCulledByTheirBoundingRadius) {
    ASSERT_TRUE(LoadScene());
    CSprite* s = Sprite_Get(0);
    const SCullRectangle saved = g_CullRectangle;
    g_CullRectangle = {20, 0, 159, 119};
    // The origin lies 10 pixels left of the cull rectangle: a radius of 12 reaches it, 8 not.
    EXPECT_EQ(s->boundingRadius, 0);  // a sprite without masks
    s->boundingRadius = 12;
    s->DrawSimple(0, 10, 20);
    s->boundingRadius = 8;
    s->DrawSimple(0, 10, 60);
    s->Draw(0, 10, 100, 1, 1, 0, kWhite, 1);
    g_CullRectangle = saved;
    std::vector<uint32_t> screen = Screen();
    EXPECT_EQ(At(screen, 4, 16), 0xFF0000u);  // the red quadrant
    EXPECT_EQ(At(screen, 4, 56), 0u);
    EXPECT_EQ(At(screen, 4, 96), 0u);
}

}  // namespace
