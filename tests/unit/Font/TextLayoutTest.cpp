// Text layout without a device: line splitting at '#', line breaks and word boundaries, the
// height and width of laid-out text, and the text a drawn value becomes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Files/Base/DebugFont.h"
#include "Files/Base/TStringList.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Graphics_Text.h"

namespace {

// Every character from 32 to 136 advances 10 pixels and is 12 high; codes below 32 have no glyph.
class TenPixelFont : public CFontZX {
public:
    // Table() may run before this object exists because it is static and touches no member. The
    // range 32 to 136 has to match the loop in Table(), which writes one box for each of those 105
    // codes.
    TenPixelFont() : CFontZX(Table(), 32, 136, -1) {}

private:
    // Builds the boxes once, on the first call, and keeps them for the rest of the program, so the
    // pointer handed to the base stays valid for every font made here. Each box is four bytes,
    // with the advance third and the height fourth.
    static const uint8_t* Table() {
        static const std::vector<uint8_t> table = [] {
            std::vector<uint8_t> boxes;
            for (int c = 32; c <= 136; ++c) boxes.insert(boxes.end(), {0, 0, 10, 12});
            return boxes;
        }();
        return table.data();
    }
};

// Copies each line out of the list, so the result outlives the local TStringList and can be
// compared as a whole.
std::vector<std::u16string> Lines(CFontZX& font, const char* text, int32_t width) {
    TStringList lines;
    GR_Text_Split(&font, text, width, &lines);
    std::vector<std::u16string> out;
    for (const TStringList::Node* line = lines.Head(); line; line = line->next) out.emplace_back(line->text);
    return out;
}

TEST(TextLayoutTest, SplittingAtBreaksAndWordBoundaries) {
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::u16string> lines;
    };
    // At ten pixels a character "aaa bbb" needs 70, so width 50 breaks it at the space, which is
    // dropped; a second space opens the next line. A word wider than the limit stays whole, and
    // width 0 gives no lines. With no limit both \r and \n break, but with a limit the \n after \r
    // stays in the text. In the last row the bytes e2 61 62 are combined without checking the
    // continuation bytes: 0x2000 + (0x21 << 6) + 0x22 = 0x2862.
    const Case cases[] = {
        {"Hello#World", -1, {u"Hello", u"World"}},
        {"Hello\\#World", -1, {u"Hello#World"}},
        {"A\r\nB", -1, {u"A", u"", u"B"}},
        {"A\r\nB", 1000, {u"A", u"\nB"}},
        {"aaa bbb", 50, {u"aaa", u"bbb"}},
        {"aaa  bbb", 50, {u"aaa", u" bbb"}},
        {"aaa bbb", 0, {}},
        {"a bbbbbbbb c", 30, {u"a", u"bbbbbbbb", u"c"}},
        {"x#", -1, {u"x"}},
        {"", -1, {}},
        {nullptr, -1, {}},
        {"\xc3\xa9t\xc3\xa9#\xe2\x82\xac", -1, {u"\u00e9t\u00e9", u"\u20ac"}},
        {"\xe2" "ab#\xe2", -1, {u"\u2862", u"\u2000"}},
    };
    TenPixelFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(Lines(font, c.text, c.width), c.lines);
    }
    // The script's own string keeps its '#'.
    char text[] = "x#y\\#z";
    // A writable array, so an edit made in place would show up in the comparison below.
    Lines(font, text, -1);
    EXPECT_STREQ(text, "x#y\\#z");
}

TEST(TextLayoutTest, HeightAndWidthOfLaidOutText) {
    Font_Init();
    GR_Text_Set_Font(-1);
    const int32_t m = kDebugFontGlyphs['M' - kDebugFontFirst][3];
    const int32_t advance = kDebugFontGlyphs['a' - kDebugFontFirst][2];
    EXPECT_EQ(GR_Text_Height("a#b#c", -1, -1), 3 * m);
    // A given separation replaces the glyph height between lines but not for the last one: two
    // steps of 20 plus m.
    EXPECT_EQ(GR_Text_Height("a#b#c", 20, -1), m + 40);
    EXPECT_EQ(GR_Text_Height("", -1, -1), 0);
    EXPECT_EQ(GR_Text_Width("ab#abcd#a", -1, -1), 4 * advance);
    EXPECT_EQ(GR_Text_Width("aaa bbb", -1, 0), 0);
    // Five advances hold "aaa" but not all seven characters, so both lines are three wide.
    EXPECT_EQ(GR_Text_Width("aaa bbb", -1, 5 * advance), 3 * advance);
    // A font index that names no font measures with the default font.
    auto* font = new TenPixelFont();
    int32_t index = Fonts.Append(font, "__ten");
    GR_Text_Set_Font(index);
    EXPECT_EQ(GR_Text_Width("abc", -1, -1), 30);
    EXPECT_EQ(GR_Text_Height("a#b", -1, -1), 24);
    Font_Delete(index);
    // The deleted index is still the selected one here, which makes the measuring fall back.
    EXPECT_EQ(GR_Text_Width("abc", -1, -1), 3 * advance);
    GR_Text_Set_Font(-1);
    GR_Text_Free_Default_Font();
    Font_Free();
}

TEST(TextLayoutTest, ValuesBecomeTheTextTheyAreDrawnAs) {
    struct Case {
        double value;
        const char* text;
    };
    // Values pass through a float: 16777217 is 2^24 + 1 and rounds to 16777216. Whole numbers
    // print without decimals, others with two, and 1e20 takes the second form.
    const Case cases[] = {{3, "3"},       {2.5, "2.50"}, {0.1, "0.10"}, {16777217, "16777216"},
                          {-2, "-2"},     {-0.004, "-0.00"}, {1e20, "100000002004087734272.00"}};
    for (const Case& c : cases) {
        ScriptValue value{};
        ScriptValue_SetReal(value, c.value);
        char buffer[GraphicsArgs::kValueTextSize];
        EXPECT_STREQ(GraphicsArgs::ValueText(&value, 0, buffer), c.text) << c.value;
    }
    ScriptValue text{};
    char hash[] = "a#b";
    ScriptValue_SetString(text, hash);
    char buffer[GraphicsArgs::kValueTextSize];
    // Compares pointers, not characters: a string value is handed back itself and the buffer is
    // not used.
    EXPECT_EQ(GraphicsArgs::ValueText(&text, 0, buffer), hash);
    ScriptValue_SetString(text, nullptr);
    EXPECT_STREQ(GraphicsArgs::ValueText(&text, 0, buffer), "");
    ScriptValue nan{};
    ScriptValue_SetReal(nan, std::nan(""));
    // The spelling of a NaN differs between C libraries, so only the letters are looked for.
    EXPECT_NE(std::string(GraphicsArgs::ValueText(&nan, 0, buffer)).find("nan"), std::string::npos);
}

}  // namespace
