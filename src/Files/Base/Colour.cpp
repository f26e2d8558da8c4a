/*
 * Converts script colours to and from hue, saturation and value, and blends two of them channel by
 * channel. ColourRGB is a bare byte triple whose meaning depends on who filled it: Colour_ToHSV
 * puts hue, saturation and value in bytes 0 to 2, while Colour_FromHSV packs blue first so that
 * Colour_ToInt puts red in the lowest byte.
 */
#include "Files/Base/Colour.h"

#include <algorithm>
#include <cmath>

namespace {

// Every float below is the double result rounded to 32 bits, as the colour built-ins expect.
uint8_t ScaleToByte(double value) {
    // Rounds halves up, so 0.5 gives 128. The clamp comes before the cast because converting an
    // out-of-range double to a byte is undefined.
    double scaled = std::trunc(value * 255.0 + 0.5);
    return static_cast<uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

ColourRGB Colour_PackBGR(uint8_t r, uint8_t g, uint8_t b) { return {{b, g, r}}; }

ColourRGB Colour_PackRGB(uint8_t x, uint8_t y, uint8_t z) { return {{x, y, z}}; }

int32_t Colour_ToInt(ColourRGB colour) {
    return colour.bytes[0] * 65536 + colour.bytes[1] * 256 + colour.bytes[2];
}

ColourRGB Colour_ToHSV(int32_t colour) {
    float r = static_cast<float>((colour & 0xFF) / 255.0);
    float g = static_cast<float>(((colour >> 8) & 0xFF) / 255.0);
    float b = static_cast<float>(((colour >> 16) & 0xFF) / 255.0);
    float max = std::max({r, g, b});
    float min = std::min({r, g, b});
    float delta = static_cast<float>(static_cast<double>(max) - min);
    float saturation = 0.0f;
    float hue = 0.0f;
    // Black would divide by a max of 0, and a grey has a delta of 0; both keep hue 0.
    if (max != 0.0f) {
        saturation = static_cast<float>(static_cast<double>(delta) / max);
        if (saturation != 0.0f) {
            if (r == max)
                hue = static_cast<float>((static_cast<double>(g) - b) * 60.0 / delta);
            else if (g == max)
                hue = static_cast<float>((static_cast<double>(b) - r) * 60.0 / delta + 120.0);
            else
                hue = static_cast<float>((static_cast<double>(r) - g) * 60.0 / delta + 240.0);
            // Red as the maximum with more blue than green gives a negative angle: magenta gives
            // -60, becomes 300 and is stored as 213.
            if (hue < 0.0f) hue = static_cast<float>(hue + 360.0);
        }
    }
    double hueByte = std::clamp(std::trunc(hue * 255.0 / 360.0 + 0.5), 0.0, 255.0);
    return Colour_PackRGB(static_cast<uint8_t>(hueByte), ScaleToByte(saturation), ScaleToByte(max));
}

int32_t Colour_FromHSV(ColourRGB hsv) {
    float h = static_cast<float>(hsv.bytes[0] * 360.0 / 255.0);
    // Hue 255 is the same red as hue 0. Left at 360 it would give sector 6, and the default case
    // would turn pure red into magenta.
    if (h == 360.0f) h = 0.0f;
    float s = static_cast<float>(hsv.bytes[1] / 255.0);
    float v = static_cast<float>(hsv.bytes[2] / 255.0);
    float red = v, green = v, blue = v;
    if (s != 0.0f) {
        float sector = static_cast<float>(h / 60.0);
        int i = static_cast<int>(sector);
        float f = static_cast<float>(static_cast<double>(sector) - i);
        float p = static_cast<float>((1.0 - s) * v);
        float q = static_cast<float>((1.0 - static_cast<double>(f) * s) * v);
        float t = static_cast<float>((1.0 - (1.0 - f) * static_cast<double>(s)) * v);
        // Sector 5 takes the default case. Hue 85 with full saturation and value is 120 degrees:
        // sector 2, f = 0, p = t = 0, which is pure green.
        switch (i) {
            case 0: red = v, green = t, blue = p; break;
            case 1: red = q, green = v, blue = p; break;
            case 2: red = p, green = v, blue = t; break;
            case 3: red = p, green = q, blue = v; break;
            case 4: red = t, green = p, blue = v; break;
            default: red = v, green = p, blue = q; break;
        }
    }
    return Colour_ToInt(Colour_PackBGR(ScaleToByte(red), ScaleToByte(green), ScaleToByte(blue)));
}

int32_t Colour_Merge(int32_t colour1, int32_t colour2, float amount) {
    float inverse = static_cast<float>(1.0 - amount);
    int32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double x = ((colour1 >> shift) & 0xFF) * static_cast<double>(inverse) +
                   ((colour2 >> shift) & 0xFF) * static_cast<double>(amount);
        auto channel = static_cast<int64_t>(std::nearbyint(x));
        // The mask keeps an amount outside 0..1 from spilling into the next channel: blending 0
        // and 200 by 2 gives 400, stored as 144.
        result |= static_cast<int32_t>(channel & 0xFF) << shift;
    }
    return result;
}
