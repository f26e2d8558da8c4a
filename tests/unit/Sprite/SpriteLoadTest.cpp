// Sprites and backgrounds read from game files made by the writer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_TPE.h"

#include "GameWriter/ImageLayouts.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

// Builds small game files in memory, loads them through the fixture and checks the global sprite
// and background tables that result. Each test describes its images as specs, MakeImages turns
// them into file bytes, and Load fills the tables that Sprite_Get, Sprite_Find and Background_Get
// read. Two tests also patch words of the finished bytes, so they depend on the layout of chunks
// and sprite entries. Checks must follow a successful Load, which is why it is wrapped in
// ASSERT_TRUE.
class SpriteLoadTest : public GameFileTest {
public:
    static std::vector<uint8_t> MakeImages(const std::vector<SpriteSpec>& sprites,
                                           const std::vector<BackgroundSpec>& backgrounds = {},
                                           const std::vector<TexturePageEntrySpec>& entries = {}) {
        // The labels are created before anything is written because sprites and backgrounds refer
        // to page entries that only come later in the file. The same labels go to all three
        // writers, so an entry number in a spec is an index into entries.
        return MakeGame({}, [&](GameFileWriter& w) {
            std::vector<int> labels = NewEntryLabels(w, entries.size());
            WriteSprites(w, sprites, labels);
            WriteBackgrounds(w, backgrounds, labels);
            WriteTexturePageEntries(w, entries, labels);
        });
    }
    // The default frame list holds a single -1, a frame without a page entry, so such a sprite
    // needs no entries in the file.
    static SpriteSpec Sprite(const char* name, int32_t w, int32_t h, std::vector<int32_t> frames = {-1}) {
        SpriteSpec s;
        s.name = name;
        s.width = w;
        s.height = h;
        s.frames = std::move(frames);
        return s;
    }
};

TEST_F(SpriteLoadTest, FieldsNamesAndEmptySlots) {
    SpriteSpec a = Sprite("spr_a", 32, 24);
    a.bboxLeft = 2, a.bboxTop = 3, a.bboxRight = 29, a.bboxBottom = 20;
    a.originX = 16, a.originY = 12, a.bboxMode = 2, a.precise = true, a.smooth = true, a.transparent = false;
    SpriteSpec gone;
    // An absent sprite still takes up its slot: the count stays 3 and spr_b keeps index 2.
    gone.present = false;
    ASSERT_TRUE(Load(MakeImages({a, gone, Sprite("spr_b", 4, 4, {-1, -1, -1})})));
    ASSERT_EQ(Sprites.count, 3);
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 32);
    EXPECT_EQ(s->height, 24);
    EXPECT_EQ(s->bboxLeft, 2);
    EXPECT_EQ(s->bboxTop, 3);
    EXPECT_EQ(s->bboxRight, 29);
    EXPECT_EQ(s->bboxBottom, 20);
    EXPECT_EQ(s->originX, 16);
    EXPECT_EQ(s->bboxMode, 2);
    EXPECT_EQ(s->precise, 1);
    EXPECT_EQ(s->smooth, 1);
    EXPECT_EQ(s->transparent, 0);
    EXPECT_EQ(s->index, 0);
    EXPECT_STREQ(s->name, "spr_a");
    EXPECT_EQ(s->hasMasks, 0);
    EXPECT_FALSE(Sprite_Exists(1));
    // An empty slot and an index past the end, 7 of 3, give the same placeholder name instead of a
    // null pointer.
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(7), "<undefined>");
    EXPECT_EQ(Sprite_Find("spr_b"), 2);
    // Names are matched with regard to case.
    EXPECT_EQ(Sprite_Find("SPR_B"), -1);
    EXPECT_EQ(Sprite_Get(2)->frameCount, 3);
}

// With masks the radius is the farthest corner rounded up; a sprite without masks keeps 0.
TEST_F(SpriteLoadTest, BoundingRadiusIsTheFarthestCornerRoundedUp) {
    SpriteSpec centred = Sprite("c", 32, 32);
    centred.originX = centred.originY = 16;
    centred.masks = {std::vector<uint8_t>(32 * 32, 1)};
    SpriteSpec corner = Sprite("k", 3, 4);
    corner.masks = {std::vector<uint8_t>(3 * 4, 1)};
    SpriteSpec maskless = Sprite("n", 32, 32);
    maskless.originX = maskless.originY = 16;
    ASSERT_TRUE(Load(MakeImages({centred, corner, maskless})));
    EXPECT_EQ(Sprite_Get(0)->boundingRadius, 23);  // sqrt(512) = 22.6
    // The corner (3, 4) lies exactly sqrt(9 + 16) = 5 away, so rounding up must not add one to a
    // whole distance.
    EXPECT_EQ(Sprite_Get(1)->boundingRadius, 5);
    EXPECT_EQ(Sprite_Get(2)->boundingRadius, 0);
}

// A sprite 0 pixels wide and 2^31 - 1 tall with 64 masks holds 64 empty masks, read at once; a
// radius from sizes and origins near the 32-bit limits is held at the largest value.
TEST_F(SpriteLoadTest, HugeSizesAndOriginsStayWithinBounds) {
    SpriteSpec flat = Sprite("flat", 0, 1, std::vector<int32_t>(64, -1));
    flat.masks.assign(64, {});
    SpriteSpec far = Sprite("far", 2000000000, 0);
    // Across, the far edge lies 2000000000 + 2147483648 = 4147483648 from the origin, which no
    // longer fits 32 bits, so the distance has to be worked out in a wider type and then clamped.
    far.originX = far.originY = INT32_MIN;
    far.masks.assign(1, {});  // a sprite with masks has a radius
    std::vector<uint8_t> bytes = MakeImages({flat, far});
    // The writer packs the masks of one row; the height word then claims 2^31 - 1 rows.
    uint32_t at = 8;
    while (std::memcmp(bytes.data() + at, "SPRT", 4) != 0) at += 8 + ReadU32(bytes.data() + at + 4);
    // The chunk's tag and length take 8 bytes and the sprite count 4 more, so the word at 12 is
    // the first entry's offset, counted from the start of the file.
    uint32_t entry = ReadU32(bytes.data() + at + 12);
    WriteU32(bytes.data() + entry + 8, 0x7FFFFFFF);
    ASSERT_TRUE(Load(bytes));
    const CSprite* s = Sprite_Get(0);
    EXPECT_EQ(s->height, 0x7FFFFFFF);
    ASSERT_EQ(s->maskCount, 64);
    // The size is width × height, and 0 × (2^31 - 1) is 0, so even the last of the 64 masks needs
    // no bytes from the file.
    EXPECT_EQ(s->masks[63].size, 0u);
    EXPECT_EQ(s->boundingRadius, INT32_MAX);
    EXPECT_EQ(Sprite_Get(1)->boundingRadius, INT32_MAX);
}

TEST_F(SpriteLoadTest, MasksUnpackRowByRowWithTheLeftmostPixelInTheTopBit) {
    // A width of 9 makes each packed row take two bytes, so a reader that ran rows together
    // without padding would misplace row 1.
    SpriteSpec s = Sprite("m", 9, 2, {-1, -1, -1, -1});
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> mask(18, 0);
        mask[size_t(i)] = 1;       // row 0, pixel i
        // Only mask 3 sets this pixel, which lets the checks below tell it apart from mask 0.
        mask[9 + 8] = i == 3;      // row 1, pixel 8: bit 0x80 of the row's second byte
        s.masks.push_back(mask);
    }
    // Four frames with just one mask: the mask is shared by all of them.
    SpriteSpec shared = Sprite("one", 2, 1, {-1, -1, -1, -1});
    shared.masks = {{0, 1}};
    ASSERT_TRUE(Load(MakeImages({s, shared})));
    const CSprite* m = Sprite_Get(0);
    EXPECT_EQ(m->hasMasks, 1);
    EXPECT_EQ(m->masksPerFrame, 1);
    ASSERT_EQ(m->maskCount, 4);
    // Frame -1 of four frames uses mask 3.
    const SSpriteMask* last = m->GetMask(-1);
    EXPECT_EQ(last, &m->masks[3]);
    EXPECT_EQ(last->size, 18u);
    EXPECT_EQ(last->bytes[3], 1);
    // Loaded masks hold one byte per pixel, so row 1, pixel 8 is byte 1 × 9 + 8 = 17 of 18.
    EXPECT_EQ(last->bytes[17], 1);
    EXPECT_EQ(m->masks[0].bytes[0], 1);
    EXPECT_EQ(m->masks[0].bytes[17], 0);
    const CSprite* one = Sprite_Get(1);
    // With masksPerFrame at 0 each frame number asked for here, even a negative one, leads to mask
    // 0.
    EXPECT_EQ(one->masksPerFrame, 0);
    EXPECT_EQ(one->GetMask(2), &one->masks[0]);
    EXPECT_EQ(one->GetMask(-5), &one->masks[0]);
}

TEST_F(SpriteLoadTest, OtherSpriteKindsLoadWithoutFrames) {
    // Vector and skeleton sprites read their data (VectorSpriteTest, SkeletonSpriteTest); a kind
    // this runner does not know is kept without frames.
    SpriteSpec other = Sprite("v", 10, 10);
    other.type = 3;
    ASSERT_TRUE(Load(MakeImages({other})));
    EXPECT_EQ(Sprite_Get(0)->kind, 3);
    EXPECT_EQ(Sprite_Get(0)->frameCount, 0);
}

TEST_F(SpriteLoadTest, FramesAndBackgroundsPointAtTheirPageEntries) {
    TexturePageEntrySpec e0 = {0, 0, 8, 8, 1, 2, 8, 8, 10, 12, 0};
    TexturePageEntrySpec e1 = {8, 0, 4, 4, 0, 0, 4, 4, 40, 30, 0};
    BackgroundSpec bare;
    BackgroundSpec sized;
    sized.name = "bg";
    sized.entry = 1;
    sized.transparent = true;
    ASSERT_TRUE(Load(MakeImages({Sprite("s", 10, 12, {0, -1})}, {bare, sized}, {e0, e1})));
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s->GetTPE(0), nullptr);
    EXPECT_EQ(s->GetTPE(0)->targetY, 2);
    EXPECT_EQ(s->GetTPE(1), nullptr);
    // Negative frames count back from the end: -2 of two frames is frame 0.
    EXPECT_EQ(s->GetTPE(-2), s->GetTPE(0));
    // A background without a page entry has no size.
    EXPECT_EQ(Background_Get(0)->GetWidth(), 0);
    EXPECT_EQ(Background_Get(0)->GetHeight(), 0);
    // The size is the 40 × 30 stored near the end of e1, not the 4 × 4 area the entry covers on
    // its page.
    EXPECT_EQ(Background_Get(1)->GetWidth(), 40);
    EXPECT_EQ(Background_Get(1)->GetHeight(), 30);
    EXPECT_EQ(Background_Get(1)->transparent, 1);
    EXPECT_EQ(Background_Find("bg"), 1);
    EXPECT_STREQ(Background_GetName(1), "bg");
}

TEST_F(SpriteLoadTest, DamagedEntriesFailTheLoad) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&, uint32_t entry)> damage;
    };
    // The sprite entry is the first one; its words are patched in place.
    auto word = [](std::vector<uint8_t>& f, uint32_t at, uint32_t v) {
        // Writes the lowest byte first, as the file stores its words: -5 is 0xFFFFFFFB and becomes
        // FB FF FF FF.
        for (int i = 0; i < 4; ++i) f[at + uint32_t(i)] = uint8_t(v >> (8 * i));
    };
    const Case cases[] = {
        {"a sprite's frame count is negative", [&](auto& f, uint32_t e) { word(f, e + 56, uint32_t(-5)); }},
        {"a sprite's frame list runs past the file", [&](auto& f, uint32_t e) { word(f, e + 56, 0x3FFFFFFF); }},
        {"a sprite's masks run past the file", [&](auto& f, uint32_t e) { word(f, e + 64, 1000000); }},
        {"a texture page entry stands on an odd offset", [&](auto& f, uint32_t e) { word(f, e + 60, 9); }},
        {"a texture page entry lies outside the file", [&](auto& f, uint32_t e) { word(f, e + 60, 0x7FFFFFF0); }},
        {"a sprite's size is negative", [&](auto& f, uint32_t e) { word(f, e + 4, uint32_t(-1)); }},
    };
    for (const Case& c : cases) {
        // Exactly one frame is needed for the offsets in the cases: the frame count is at 56, the
        // single frame's entry offset at 60 and the mask count right after it at 64. A second
        // frame would move the mask count to 68.
        SpriteSpec s = Sprite("d", 8, 8, {0});
        s.masks = {std::vector<uint8_t>(64, 1)};
        std::vector<uint8_t> file = MakeImages({s}, {}, {TexturePageEntrySpec{}});
        uint32_t sprt = 0;
        for (uint32_t at = 8; at + 8 <= file.size(); at += 8 + ReadU32(file.data() + at + 4))
            if (std::memcmp(file.data() + at, "SPRT", 4) == 0) sprt = at + 8;
        // Stops before the patching if no sprite chunk was found, since offset 0 would then be
        // used as the chunk's data.
        ASSERT_NE(sprt, 0u);
        c.damage(file, ReadU32(file.data() + sprt + 4));
        std::string console;
        // The case's text is both the label of a failure and the message the loader has to print,
        // so rewording the loader's message means changing it here too.
        EXPECT_FALSE(Load(file, &console)) << c.what;
        EXPECT_NE(console.find(c.what), std::string::npos) << console;
        // Called by hand so that each load starts after the previous one was torn down. The
        // framework calls it again after the last case, so TearDown must bear running twice in a
        // row.
        TearDown();
    }
}

}  // namespace
