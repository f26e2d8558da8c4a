/*
 * Checks the conversion to and from HSV, the blending and the packing of colours. A colour is an
 * integer with red in its lowest byte, then green, then blue; an HSV triple uses the same three
 * bytes for hue, saturation and value.
 */
#include <gtest/gtest.h>

#include "Files/Base/Colour.h"

namespace {

TEST(Colour, ToHSV) {
    struct Case {
        int32_t colour;
        // The full turn of hue is scaled to 255: green at 120 degrees is 85, and yellow at 60
        // degrees is 42.5, expected as 43.
        int hue, saturation, value;
    } cases[] = {
        {255, 0, 255, 255},       {65280, 85, 255, 255},   {16711680, 170, 255, 255},
        {65535, 43, 255, 255},    {16711935, 213, 255, 255}, {16777215, 0, 0, 255},
        {0, 0, 0, 0},             {8421504, 0, 0, 128},
    };
    for (const Case& c : cases) {
        ColourRGB hsv = Colour_ToHSV(c.colour);
        EXPECT_EQ(hsv.bytes[0], c.hue) << c.colour;
        EXPECT_EQ(hsv.bytes[1], c.saturation) << c.colour;
        EXPECT_EQ(hsv.bytes[2], c.value) << c.colour;
    }
}

TEST(Colour, FromHSV) {
    EXPECT_EQ(Colour_FromHSV(Colour_PackRGB(255, 255, 255)), 255);  // hue 255 wraps to 0 degrees
    EXPECT_EQ(Colour_FromHSV(Colour_PackRGB(0, 0, 128)), 8421504);
    EXPECT_EQ(Colour_FromHSV(Colour_PackRGB(85, 255, 255)), 65280);
}

TEST(Colour, RoundTripsThroughHSV) {
    // Hues 0, 85 and 170 stand for whole degrees and greys have no hue, so nothing is lost to
    // rounding on the way.
    for (int32_t colour : {255, 65280, 16711680, 16777215, 0, 8421504})
        EXPECT_EQ(Colour_FromHSV(Colour_ToHSV(colour)), colour) << colour;
}

TEST(Colour, Merge) {
    struct Case {
        int32_t a, b;
        // The amount is not clamped: 100 + (0 - 100) * 2 is -100.
        float amount;
        int32_t result;
    } cases[] = {
        {0, 255, 0.5f, 128},          // 127.5 rounds to even
        {2, 3, 0.5f, 2},              // 2.5 rounds to even
        {100, 0, 2.0f, 156},          // -100 wraps modulo 256
        {16777215, 0, 0.25f, 0xBFBFBF},
        {0x123456, 0x123456, 0.3f, 0x123456},
    };
    for (const Case& c : cases) EXPECT_EQ(Colour_Merge(c.a, c.b, c.amount), c.result) << c.a << " " << c.b;
}

TEST(Colour, Packing) {
    EXPECT_EQ(Colour_ToInt(Colour_PackBGR(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
    ColourRGB packed = Colour_PackRGB(7, 8, 9);
    EXPECT_EQ(packed.bytes[0], 7);
    EXPECT_EQ(packed.bytes[2], 9);
}

}  // namespace
