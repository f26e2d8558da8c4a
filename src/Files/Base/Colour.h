#pragma once
// Colour packing, hue/saturation/value conversion and blending of script colours
// (red + green * 256 + blue * 65536).
#include <cstdint>

struct ColourRGB {
    uint8_t bytes[3];
};

// byte 2 = r, byte 1 = g, byte 0 = b.
ColourRGB Colour_PackBGR(uint8_t r, uint8_t g, uint8_t b);
// byte 0 = x, byte 1 = y, byte 2 = z.
ColourRGB Colour_PackRGB(uint8_t x, uint8_t y, uint8_t z);
// byte 0 * 65536 + byte 1 * 256 + byte 2.
int32_t Colour_ToInt(ColourRGB colour);
// (hue, saturation, value) on a 0..255 scale, hue 255 standing for 360 degrees.
ColourRGB Colour_ToHSV(int32_t colour);
int32_t Colour_FromHSV(ColourRGB hsv);
// Channels blended by amount, rounded ties-to-even, wrapping modulo 256.
int32_t Colour_Merge(int32_t colour1, int32_t colour2, float amount);
