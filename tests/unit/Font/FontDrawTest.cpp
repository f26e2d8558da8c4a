// Fonts drawn on the device: a box font whose glyphs are white boxes (positions and colours are
// read back exactly), the glyph cache of a font file, sprite fonts, a baked font against the
// run-time font of the same file, and golden scenes of every kind of font.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "Files/Base/DebugFont.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Fonts.h"
#include "GameWriter/ChunkLayouts.h"
#include "GameWriter/GameFileWriter.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;  // script colours (BGR)

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0: nothing lit
    bool Empty() const { return right < 0; }
};

class FontDrawTest : public GraphicsEngineTest {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        Font_Init();
        GR_Text_Set_HAlign(0);
        GR_Text_Set_VAlign(0);
        GR_Draw_Set_Colour(0xFFFFFF);
    }
    void TearDown() override {
        GR_Text_Set_Font(-1);
        GR_Text_Free_Default_Font();
        Font_Free();
        Sprite_Free();
        FreeGameData();
        GraphicsEngineTest::TearDown();
    }

    // The text font of DejaVu Sans, copied into the save area for font_add.
    int32_t AddSans(int32_t size) {
        std::filesystem::path copy = SavePath("DejaVuSans.ttf");
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(kSans, copy, std::filesystem::copy_options::skip_existing);
        return Font_Add("DejaVuSans.ttf", size, false, false, 32, 127);
    }

    // A font of white boxes 10 pixels high: 'W' 101 wide, every other letter 5 wide, 'M' 8; the
    // space (4) and the rest draw nothing. Each box stands alone on the sheet.
    int32_t AddBoxFont() {
        std::vector<uint32_t> sheet(256 * 128, 0);
        std::vector<uint8_t> table;
        int x = 1, y = 1;
        for (int c = kDebugFontFirst; c <= kDebugFontLast; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            int w = c == 'W' ? 101 : c == 'M' ? 8 : letter ? 5 : 4;
            if (!letter) {
                table.insert(table.end(), {200, 100, uint8_t(w), 10});  // an empty part of the sheet
                continue;
            }
            if (x + w + 1 > 256) x = 1, y += 12;
            table.insert(table.end(), {uint8_t(x), uint8_t(y), uint8_t(w), 10});
            for (int r = 0; r < 10; ++r)
                for (int k = 0; k < w; ++k) sheet[size_t(y + r) * 256 + size_t(x + k)] = 0xFFFFFFFFu;
            x += w + 2;
        }
        int texture = GR_Texture_Create_From_Pixels(256, 128, sheet.data(), sheet.size() * 4);
        return Fonts.Append(new CFontZX(table.data(), kDebugFontFirst, kDebugFontLast, texture), "__box");
    }

    // A game file holding DejaVu Sans baked by the packer at that size as font 0 (the game
    // file's load empties the font list first).
    void LoadBakedSans(int32_t size) {
        Project project;
        ProjectFont source;
        source.name = "fnt_sans";
        source.file = "fonts/fnt_sans.json";
        source.fontFile = kSans;
        source.size = size;
        project.fonts = {source};
        std::vector<BakedFont> baked;
        std::string error;
        ASSERT_TRUE(Fonts_Bake(project, &baked, &error)) << error;
        BakedFont& b = baked[0];
        b.spec.entry = 0;
        GameFileWriter w;
        WriteGeneralHeader(w, HeaderSpec{});
        WriteOptions(w, OptionsSpec{});
        std::vector<int> labels = NewEntryLabels(w, 1);
        WriteFonts(w, {b.spec}, labels);
        auto W = int16_t(b.width), H = int16_t(b.height);
        WriteTexturePageEntries(w, {{0, 0, W, H, 0, 0, W, H, W, H, 0}}, labels);
        WriteTextures(w, {{0, RawPage(uint32_t(b.width), uint32_t(b.height), b.sheet)}});
        std::vector<uint8_t> bytes = w.Finish();
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
        std::memcpy(block, bytes.data(), bytes.size());
        ::testing::internal::CaptureStdout();
        bool loaded = ScanGameData(block, uint32_t(bytes.size())) && LoadGameData();
        std::string console = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << console;
        ASSERT_TRUE(Font_Exists(0));
    }

    // A sprite of count frames, each 8 × 10 with a white bar of width 2 + 2 × frame from x = 1.
    int32_t AddBarSprite(int count) {
        std::vector<uint32_t> strip(size_t(8 * count) * 10, 0);
        for (int f = 0; f < count; ++f)
            for (int r = 0; r < 10; ++r)
                for (int k = 1; k < 3 + 2 * f; ++k) strip[size_t(r) * size_t(8 * count) + size_t(8 * f + k)] = 0xFFFFFFFFu;
        int32_t index = Sprite_CreateEmpty();
        EXPECT_TRUE(Sprites.items[index]->LoadStrip(strip.data(), 8 * count, 10, count, false, false, true, 0, 0, false));
        return index;
    }

    // The box of pixels within the area whose colour differs from the background (black).
    static Box LitBox(const std::vector<uint32_t>& screen, int x0, int y0, int x1, int y1) {
        Box b;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                if (At(screen, x, y) != 0) {
                    b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }

    std::vector<uint32_t> Drawn() {
        GraphicsAPI_FlushBatch();
        return Screen();
    }
};

// The nine alignments of a two-letter box text (10 × 10) about anchors 50 pixels apart; the
// glyphs take the draw colour.
TEST_F(FontDrawTest, AlignmentsPlaceTheTextAboutItsPoint) {
    GR_Text_Set_Font(AddBoxFont());
    GR_Draw_Set_Colour(kRed);
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 3; ++h) {
            GR_Text_Set_HAlign(h);
            GR_Text_Set_VAlign(v);
            GR_Text_Draw(float(30 + 50 * h), float(20 + 40 * v), "ab", -1, -1);
        }
    std::vector<uint32_t> screen = Drawn();
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 3; ++h) {
            SCOPED_TRACE("halign " + std::to_string(h) + ", valign " + std::to_string(v));
            int x = 30 + 50 * h, y = 20 + 40 * v;
            Box b = LitBox(screen, x - 20, y - 20, x + 20, y + 20);
            EXPECT_EQ(b.left, x - 5 * h);
            EXPECT_EQ(b.right, x - 5 * h + 9);
            EXPECT_EQ(b.top, y - 5 * v);
            EXPECT_EQ(b.bottom, y - 5 * v + 9);
            EXPECT_EQ(At(screen, x - 5 * h + 4, y - 5 * v + 4), 0xFF0000u);
        }
}

TEST_F(FontDrawTest, CentredTextOfWidth101StartsFiftyPixelsLeft) {
    GR_Text_Set_Font(AddBoxFont());
    GR_Text_Set_HAlign(1);
    GR_Text_Set_HAlign(5);  // any other value is left
    GR_Text_Draw(20, 10, "W", -1, -1);
    GR_Text_Set_HAlign(1);
    GR_Text_Draw(80, 40, "W", -1, -1);
    GR_Text_Draw(80, 70, "", -1, -1);
    std::vector<uint32_t> screen = Drawn();
    Box left = LitBox(screen, 0, 0, kWidth, 30), centred = LitBox(screen, 0, 30, kWidth, 60);
    EXPECT_EQ(left.left, 20);
    EXPECT_EQ(left.right, 120);
    EXPECT_EQ(centred.left, 30);
    EXPECT_EQ(centred.right, 130);
    EXPECT_TRUE(LitBox(screen, 0, 60, kWidth, kHeight).Empty());
}

// Lines step by the separation; '#' breaks a line, "\#" is drawn as '#' (no box), wrapping
// puts words on their own lines.
TEST_F(FontDrawTest, LinesBreaksAndWrapping) {
    GR_Text_Set_Font(AddBoxFont());
    GR_Text_Draw(10, 10, "ab#abc", 20, -1);
    GR_Text_Draw(60, 10, "a\\#b", -1, -1);
    GR_Text_Draw(100, 10, "aa bb", -1, 15);
    std::vector<uint32_t> screen = Drawn();
    Box first = LitBox(screen, 0, 0, 50, 25), second = LitBox(screen, 0, 25, 50, 60);
    EXPECT_EQ(first.right, 19);
    EXPECT_EQ(first.top, 10);
    EXPECT_EQ(second.top, 30);
    EXPECT_EQ(second.right, 24);
    Box hash = LitBox(screen, 50, 0, 90, 60);
    EXPECT_EQ(hash.bottom, 19);  // one line
    EXPECT_EQ(At(screen, 66, 15), 0u);  // the '#' between the letters has no box
    EXPECT_NE(At(screen, 70, 15), 0u);
    Box wrapped = LitBox(screen, 95, 0, kWidth, 60);
    EXPECT_EQ(wrapped.right, 109);
    EXPECT_EQ(wrapped.bottom, 29);
}

// Corner colours spread over the whole text; scale and rotation move the glyphs as given.
TEST_F(FontDrawTest, CornerColoursScaleAndRotation) {
    int32_t box = AddBoxFont();
    // As a font file's glyphs: no widening by half a pixel, so that scaled boxes are exact.
    Font_Get(box)->halfPixel = 0.0f;
    GR_Text_Set_Font(box);
    GR_Text_Draw_Colour(10, 10, "aaaaaaaa", -1, -1, kRed, kBlue, kBlue, kRed, 1.0f);
    GR_Text_Draw_Transformed(10, 40, "ab", -1, -1, 2.0f, 3.0f, 0.0f);
    GR_Text_Draw_Transformed(100, 60, "ab", -1, -1, 1.0f, 1.0f, 90.0f);
    GR_Text_Draw_Transformed_Colour(120, 100, "ab", -1, -1, 1.0f, 1.0f, 180.0f, kGreen, kGreen, kGreen, kGreen, 1.0f);
    std::vector<uint32_t> screen = Drawn();
    uint32_t left = At(screen, 10, 15), right = At(screen, 49, 15);
    EXPECT_GE(left >> 16 & 0xFF, 0xF0u);
    EXPECT_LE(left & 0xFF, 0x10u);
    EXPECT_LE(right >> 16 & 0xFF, 0x10u);
    EXPECT_GE(right & 0xFF, 0xF0u);
    uint32_t middle = At(screen, 29, 15);
    EXPECT_NEAR(double(middle >> 16 & 0xFF), 128.0, 12.0);
    Box scaled = LitBox(screen, 0, 35, 60, 80);
    EXPECT_EQ(scaled.left, 10);
    EXPECT_EQ(scaled.right, 29);
    EXPECT_EQ(scaled.top, 40);
    EXPECT_EQ(scaled.bottom, 69);
    // At 90 degrees the text runs upwards from its point, the glyphs' tops to the left.
    Box up = LitBox(screen, 85, 30, 125, 75);
    EXPECT_EQ(up.left, 100);
    EXPECT_EQ(up.right, 109);
    EXPECT_EQ(up.top, 50);
    EXPECT_EQ(up.bottom, 59);
    // At 180 degrees it runs to the left of its point, upside down.
    Box down = LitBox(screen, 95, 85, 130, 110);
    EXPECT_EQ(down.left, 110);
    EXPECT_EQ(down.right, 119);
    EXPECT_EQ(down.top, 90);
    EXPECT_EQ(down.bottom, 99);
    EXPECT_EQ(At(screen, 115, 95), 0x00FF00u);
}

// A file font at a size that leaves few cells: each new glyph takes the cell filled longest
// ago, even when that glyph was just looked up again.
TEST_F(FontDrawTest, TheGlyphCacheReusesCellsInTheOrderTheyWereFilled) {
    CFontZX* font = Font_Get(AddSans(100));
    ASSERT_NE(font, nullptr);
    ASSERT_GE(font->cache.slotCount, 2);
    ASSERT_LE(font->cache.slotCount, 10);
    const int n = font->cache.slotCount;
    std::vector<SFontGlyph*> glyphs;
    for (int i = 0; i <= n + 1; ++i) glyphs.push_back(font->FindGlyph(char16_t('A' + i)));
    // 'A' filled first and 'B' second went to the two newest glyphs.
    for (int i = 2; i < n + 2; ++i) EXPECT_NE(glyphs[size_t(i)]->x, -1) << char('A' + i);
    EXPECT_EQ(glyphs[0]->x, -1);
    EXPECT_EQ(glyphs[0]->y, -1);
    EXPECT_EQ(glyphs[1]->x, -1);
    // A hit keeps its cell and does not move it: the next glyph takes the cell of 'C'.
    int16_t cx = glyphs[2]->x, cy = glyphs[2]->y;
    EXPECT_EQ(font->FindGlyph('C'), glyphs[2]);
    SFontGlyph* next = font->FindGlyph(char16_t('A' + n + 2));
    EXPECT_EQ(glyphs[2]->x, -1);
    EXPECT_EQ(next->x, cx);
    EXPECT_EQ(next->y, cy);
    // Every cell lies inside the texture with the gaps around it.
    for (SGlyphSlot* slot = font->cache.head; slot; slot = slot->next) {
        EXPECT_GE(slot->x, 2);
        EXPECT_LE(slot->x + font->cache.cellWidth, 510);
        EXPECT_LE(slot->y + font->cache.cellHeight, 510);
    }
}

TEST_F(FontDrawTest, AOneCellCacheReusesItsCellAndACacheWithoutCellsDrawsNothing) {
    // At 250 pixels a cell is about 470 × 290 (the widest advance by the line height).
    CFontZX* one = Font_Get(AddSans(250));
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->cache.slotCount, 1);
    SFontGlyph* first = one->FindGlyph('A');
    EXPECT_EQ(first->x, 2);
    EXPECT_EQ(first->y, 2);
    SFontGlyph* second = one->FindGlyph('B');
    EXPECT_EQ(first->x, -1);
    EXPECT_EQ(second->x, 2);
    CFontZX* none = Font_Get(AddSans(300));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->cache.slotCount, 0);
    SFontGlyph* a = none->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, -1);
    EXPECT_GT(none->TextWidth(u"AA"), 0);
    none->Draw(0, 0, u"AA", 0xFFFFFF, 1.0f);
    none->DrawTransformed(0, 0, u"AA", 1, 1, 30, 0xFFFFFF, 1.0f);
    none->DrawColour(0, 0, u"AA", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
    EXPECT_TRUE(LitBox(Drawn(), 0, 0, kWidth, kHeight).Empty());
}

// A map of three characters on a sprite of two frames keeps A and B and appends a space as
// wide as the wider of them.
TEST_F(FontDrawTest, SpriteFontsTakeOneCharacterPerFrame) {
    int32_t sprite = AddBarSprite(2);
    struct Case {
        bool proportional;
        int32_t separation;
        int32_t shiftA, shiftB;
    };
    // Frames of run-time sprites are untrimmed: a proportional glyph is as wide as the frame.
    const Case cases[] = {{false, 0, 8, 8}, {true, 1, 9, 9}, {false, -3, 5, 5}};
    for (const Case& c : cases) {
        CFontZX font(sprite, "ABC", c.proportional, c.separation);
        ASSERT_EQ(font.glyphCount, 3);
        EXPECT_EQ(font.glyphs[0]->character, ' ');
        EXPECT_EQ(font.GetCharShift('A'), c.shiftA);
        EXPECT_EQ(font.GetCharShift('B'), c.shiftB);
        EXPECT_EQ(font.GetCharShift(' '), std::max(c.shiftA, c.shiftB));
        EXPECT_EQ(font.FindGlyph('C'), nullptr);
        EXPECT_EQ(font.first, ' ');
        EXPECT_EQ(font.last, ' ' + 3);
        EXPECT_EQ(font.TextHeight(), 10);
        EXPECT_EQ(font.FindGlyph('B')->width, 1);  // the frame
    }
    CFontZX withSpace(sprite, "A BC", false, 0);
    EXPECT_EQ(withSpace.glyphCount, 2);
    EXPECT_EQ(withSpace.GetCharShift(' '), 8);
    // Drawn: frame 0 (a bar 2 wide) for A, frame 1 (4 wide) for B, nothing for the space.
    GR_Text_Set_Font(Font_AddSpriteExt(sprite, "ABC", false, 0));
    GR_Draw_Set_Colour(kGreen);
    GR_Text_Draw(10, 10, "A BA", -1, -1);
    std::vector<uint32_t> screen = Drawn();
    EXPECT_EQ(At(screen, 11, 15), 0x00FF00u);
    EXPECT_EQ(At(screen, 13, 15), 0u);
    EXPECT_EQ(At(screen, 19, 15), 0u);   // the space
    EXPECT_NE(At(screen, 27, 15), 0u);   // B from x = 26
    EXPECT_NE(At(screen, 30, 15), 0u);
    EXPECT_EQ(At(screen, 31, 15), 0u);
    EXPECT_NE(At(screen, 35, 15), 0u);   // A again from x = 34
    // A sprite that goes away leaves the font drawing nothing.
    GR_Draw_Clear(0);
    Sprite_Delete(sprite);
    GR_Text_Draw(10, 10, "A BA", -1, -1);
    EXPECT_TRUE(LitBox(Drawn(), 0, 0, kWidth, kHeight).Empty());
}

// The code-point table of the game file maps the frames of font_add_sprite; the replacement
// takes the characters directly.
TEST_F(FontDrawTest, SpriteFontsThroughTheCodePointTable) {
    int32_t sprite = AddBarSprite(3);
    int32_t mapped = Font_AddSprite(sprite, 65, false, 0);
    CFontZX* font = Font_Get(mapped);
    ASSERT_NE(font, nullptr);
    // No game file was read: positions stand for themselves.
    EXPECT_NE(font->FindGlyph('A'), nullptr);
    EXPECT_NE(font->FindGlyph('C'), nullptr);
    EXPECT_EQ(font->glyphCount, 4);
    int32_t past = Font_AddSprite(sprite, 300, false, 0);
    EXPECT_NE(Font_Get(past)->FindGlyph(302), nullptr);
    EXPECT_TRUE(Font_ReplaceSprite(mapped, sprite, 97, true, 0));
    EXPECT_NE(Font_Get(mapped)->FindGlyph('c'), nullptr);
    EXPECT_STREQ(Font_GetName(mapped), "__newfont0");
    EXPECT_FALSE(Font_ReplaceSprite(9, sprite, 97, true, 0));
}

// A font baked by the packer and the run-time font of the same file draw the same pixels.
TEST_F(FontDrawTest, ABakedFontDrawsLikeTheRunTimeFontOfItsFile) {
    LoadBakedSans(16);
    int32_t runtime = AddSans(16);
    ASSERT_TRUE(Font_Exists(0));
    EXPECT_STREQ(Font_Get(0)->name, "DejaVu Sans");
    const char* text = "Hello, World! #2";
    GR_Draw_Set_Colour(0x40C0FF);
    GR_Text_Set_Font(0);
    GR_Text_Draw(4, 4, text, -1, -1);
    int32_t bakedWidth = GR_Text_Width(text, -1, -1), bakedHeight = GR_Text_Height(text, -1, -1);
    GR_Text_Set_Font(runtime);
    GR_Text_Draw(4, 64, text, -1, -1);
    EXPECT_EQ(GR_Text_Width(text, -1, -1), bakedWidth);
    EXPECT_EQ(GR_Text_Height(text, -1, -1), bakedHeight);
    std::vector<uint32_t> screen = Drawn();
    auto close = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3) return false;
        return true;
    };
    int lit = 0, differ = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t baked = At(screen, x, y), run = At(screen, x, y + 60);
            lit += run != 0;
            if (!close(baked, run)) ++differ;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(differ, 0);
    // The fully covered pixels take the draw colour.
    bool full = false;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < kWidth; ++x) full |= At(screen, x, y) == 0xFFC040u;
    EXPECT_TRUE(full);
}

// Golden scenes: a font file baked by the packer and added at run time, the default font and a
// sprite font, each with the nine alignments about marked points, '#' and "\#", wrapping, corner
// colours, rotation and scale. (The two forms of the font file differ only where the half-pixel
// widening of game-file fonts meets rotation, and in the corner colours of glyphs that reach
// below the line, which the baked font cuts at its cell as the run-time cache does.)
TEST_F(FontDrawTest, GoldenScenes) {
    struct Texts {
        const char* align;
        const char* lines;
        const char* wrap;
        const char* colours;
        const char* turn;
        const char* big;
    };
    auto scene = [&](int32_t font, const Texts& t, const char* name) {
        GR_Draw_Clear(0x303030);
        GR_Text_Set_Font(font);
        for (int v = 0; v < 3; ++v)
            for (int h = 0; h < 3; ++h) {
                float x = float(25 + 55 * h), y = float(2 + 26 * v);
                GR_Text_Set_HAlign(h);
                GR_Text_Set_VAlign(v);
                GR_Draw_Set_Colour(0xFFFFFF);
                GR_Text_Draw(x, y, t.align, -1, -1);
                GR_Draw_Point_Colour(x, y, kRed);
            }
        GR_Text_Set_HAlign(0);
        GR_Text_Set_VAlign(0);
        GR_Draw_Set_Colour(0x80FFFF);
        GR_Text_Draw(2, 60, t.lines, -1, -1);
        GR_Text_Draw(60, 60, t.wrap, 12, 40);
        GR_Text_Draw_Colour(2, 90, t.colours, -1, -1, kRed, kBlue, kGreen, 0xFFFFFF, 1.0f);
        GR_Text_Draw_Transformed(125, 112, t.turn, -1, -1, 1.0f, 1.0f, 30.0f);
        GR_Text_Draw_Transformed_Colour(2, 104, t.big, -1, -1, 2.0f, 1.0f, 0.0f, kGreen, kGreen, kRed, kRed, 0.8f);
        GraphicsAPI_FlushBatch();
        ExpectGolden(name);
    };
    const Texts words{"Ag", "A#B\\#C", "wrap these words", "Colours", "Turn", "Big"};
    LoadBakedSans(12);
    scene(0, words, "text_baked_font");
    scene(AddSans(12), words, "text_font_file");
    scene(-1, words, "text_default_font");
    int32_t sprite = AddBarSprite(3);
    scene(Font_AddSpriteExt(sprite, "ABC", true, 1), {"AB", "A#BC", "AB BC CA", "ABCCBA", "CAB", "BA"},
          "text_sprite_font");
}

}  // namespace
