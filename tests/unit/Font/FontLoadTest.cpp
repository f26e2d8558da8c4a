// Fonts read from "FONT" chunks made by the writer: fields, glyph look-up and measuring, empty
// slots, the code-point table, and damaged chunks that fail the load with a message naming them.
#include <gtest/gtest.h>

#include <functional>

#include "Files/Base/LittleEndian.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "GameWriter/ImageLayouts.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

class FontLoadTest : public GameFileTest {
public:
    // The fonts are freed before the base fixture tears down. The damage test also calls this by
    // hand after each case, so it has to stand running twice in a row.
    void TearDown() override {
        Font_Free();
        GameFileTest::TearDown();
    }

    static std::vector<uint8_t> MakeFonts(const std::vector<FontSpec>& fonts,
                                          const std::vector<TexturePageEntrySpec>& entries = {},
                                          const std::vector<uint16_t>& codePoints = {}) {
        return MakeGame({}, [&](GameFileWriter& w) {
            // The labels are taken before either chunk is written, because the fonts come first
            // and refer to page entries whose positions are not known yet.
            std::vector<int> labels = NewEntryLabels(w, entries.size());
            WriteFonts(w, fonts, labels, codePoints);
            WriteTexturePageEntries(w, entries, labels);
        });
    }

    // The font "fnt_a": glyphs out of order, on page entry 0 (64 × 32 at 100, 200).
    static FontSpec FontA() {
        FontSpec f;
        f.name = "fnt_a";
        f.faceName = "Face A";
        f.size = 14;
        f.bold = true;
        // The range 40 to 90 is wider than the three glyphs, so '@' (64) and 'D' (68) fall inside
        // it and still have no glyph.
        f.first = 40;
        f.last = 90;
        f.charset = 2;
        f.antialias = 0;
        f.entry = 0;
        f.xscale = 2.0f;
        f.yscale = 0.5f;
        // The last three numbers are height, advance and offset. The tallest glyph is 'B' with 13,
        // neither first nor last once sorted, so the line height cannot be taken from an end of
        // the table.
        f.glyphs = {{'C', 20, 0, 6, 11, 7, 1}, {'A', 0, 0, 8, 12, 9, 0}, {'B', 10, 0, 7, 13, 8, -1}};
        return f;
    }

    static uint32_t ChunkPayload(const std::vector<uint8_t>& file, const char* tag) {
        // The walk starts at 8, after the outer tag and length, and each step is 8 bytes of chunk
        // header plus the length stored there. A payload lies at 16 or later, so 0 can stand for
        // not found.
        for (uint32_t at = 8; at + 8 <= file.size(); at += 8 + ReadU32(file.data() + at + 4))
            if (std::memcmp(file.data() + at, tag, 4) == 0) return at + 8;
        return 0;
    }
};

TEST_F(FontLoadTest, FieldsGlyphsAndEmptySlots) {
    FontSpec gone;
    // The absent font still takes an index, so fnt_plain becomes font 2 and not 1.
    gone.present = false;
    FontSpec plain;
    plain.name = "fnt_plain";
    plain.glyphs = {{' ', 0, 0, 0, 0, 4, 0}};
    std::vector<uint16_t> codes(256);
    // Position 65 maps to another character, yet the glyph 'A' is expected to keep its own code:
    // the table does not rename a font's glyphs.
    for (size_t i = 0; i < 256; ++i) codes[i] = uint16_t(i == 65 ? 0x416 : i);
    ASSERT_TRUE(Load(MakeFonts({FontA(), gone, plain}, {{100, 200, 64, 32, 0, 0, 64, 32, 64, 32, 0}}, codes)));
    ASSERT_EQ(Fonts.count, 3);
    CFontZX* a = Font_Get(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(Font_GetName(0), "fnt_a");
    EXPECT_STREQ(a->name, "Face A");
    EXPECT_EQ(a->size, 14);
    EXPECT_EQ(a->bold, 1);
    EXPECT_EQ(a->italic, 0);
    EXPECT_EQ(a->first, 40);
    EXPECT_EQ(a->last, 90);
    EXPECT_EQ(a->charset, 2);
    EXPECT_EQ(a->antialias, 0);
    EXPECT_EQ(a->xscale, 2.0f);
    EXPECT_EQ(a->yscale, 0.5f);
    ASSERT_NE(a->tpe, nullptr);
    EXPECT_EQ(a->tpe->x, 100);
    EXPECT_EQ(a->textureWidth, 64);
    EXPECT_EQ(a->textureHeight, 32);
    EXPECT_EQ(a->halfPixel, 0.5f);
    // Sorted by character; the line height is the tallest glyph.
    ASSERT_EQ(a->glyphCount, 3);
    EXPECT_EQ(a->glyphs[0]->character, 'A');
    EXPECT_EQ(a->glyphs[2]->character, 'C');
    EXPECT_EQ(a->TextHeight(), 13);
    ASSERT_NE(a->FindGlyph('B'), nullptr);
    EXPECT_EQ(a->FindGlyph('B')->offset, -1);
    // '@' comes just before the first glyph and 'D' just after the last, the two edges of the
    // look-up.
    EXPECT_EQ(a->FindGlyph('@'), nullptr);
    EXPECT_EQ(a->FindGlyph('D'), nullptr);
    EXPECT_EQ(a->GetCharShift('Z'), 0);
    // 'x' has no glyph and adds nothing, so the width is 24.
    EXPECT_EQ(a->TextWidth(u"ABxC"), 9 + 8 + 7);
    EXPECT_EQ(a->TextWidth(u""), 0);
    EXPECT_EQ(a->TextWidth(nullptr), 0);
    // An empty slot, and defaults kept where the range word holds zeros.
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    CFontZX* p = Font_Get(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, nullptr);
    EXPECT_EQ(p->antialias, 3);
    EXPECT_EQ(p->tpe, nullptr);
    EXPECT_EQ(p->textureWidth, 0);
    EXPECT_EQ(Font_Find("fnt_plain"), 2);
    EXPECT_EQ(Font_Find("fnt_none"), -1);
    EXPECT_EQ(Font_Get(3), nullptr);
    EXPECT_EQ(Font_Get(-1), nullptr);
}

TEST_F(FontLoadTest, DamagedChunksFailTheLoad) {
    struct Case {
        const char* what;
        // payload is where the chunk's data start and entry where the first font's record starts,
        // both counted from the start of the file.
        std::function<void(std::vector<uint8_t>&, uint32_t payload, uint32_t entry)> damage;
    };
    auto word = [](std::vector<uint8_t>& f, uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + uint32_t(i)] = uint8_t(v >> (8 * i));
    };
    auto size = [](std::vector<uint8_t>& f, uint32_t payload) { return ReadU32(f.data() + payload - 4); };
    // In the second case a count n takes 4 + 4n bytes, and the chosen n leaves 500 to 503 of the
    // chunk, too few for 256 two-byte code points (512). A glyph count of a quarter of the file
    // less one is not larger than the file, but its table starts too far in to fit. A glyph offset
    // 6 bytes before the end starts inside the file, yet the glyph does not fit there.
    const Case cases[] = {
        {"the font table runs past its chunk", [&](auto& f, uint32_t p, uint32_t) { word(f, p, 0x10000000); }},
        {"the font chunk has no room for its code-point table",
         [&](auto& f, uint32_t p, uint32_t) { word(f, p, (size(f, p) - 4 - 500) / 4); }},
        {"a font entry lies outside the file", [&](auto& f, uint32_t p, uint32_t) { word(f, p + 4, 0x7FFFFF00); }},
        {"a font's glyph count is larger than the file", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 40, 0xFFFFFFF0); }},
        {"a font's glyph table runs past the file", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 40, uint32_t(f.size() / 4 - 1)); }},
        {"a font's glyph offset is 0 or odd", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 48, 0); }},
        {"a font's glyph offset is 0 or odd", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 48, 13); }},
        {"a font's glyph lies outside the file", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 48, 0x7FFFFFF0); }},
        {"a font's glyph lies outside the file", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 48, uint32_t(f.size() - 6)); }},
        {"a font's face name lies outside the file", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 4, 0x7FFFFFF0); }},
        {"a font's name lies outside the file", [&](auto& f, uint32_t, uint32_t e) { word(f, e, uint32_t(f.size() + 9)); }},
        {"a texture page entry stands on an odd offset", [&](auto& f, uint32_t, uint32_t e) { word(f, e + 28, 7); }},
    };
    for (const Case& c : cases) {
        // Each case gets a new file, so that one damage is tested at a time.
        std::vector<uint8_t> file = MakeFonts({FontA()}, {TexturePageEntrySpec{}});
        uint32_t payload = ChunkPayload(file, "FONT");
        ASSERT_NE(payload, 0u);
        c.damage(file, payload, ReadU32(file.data() + payload + 4));
        std::string console;
        EXPECT_FALSE(Load(file, &console)) << c.what;
        // The message has to name the chunk and the reason, or a load that fails for some other
        // cause would pass as well.
        EXPECT_NE(console.find("chunk FONT"), std::string::npos) << console;
        EXPECT_NE(console.find(c.what), std::string::npos) << console;
        TearDown();
    }
}

}  // namespace
