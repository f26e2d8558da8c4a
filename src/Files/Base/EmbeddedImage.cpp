/*
 * Draws the built-in images in memory as DDS files and hands them out by index. Each shape is a
 * function from a position to an alpha; Dds samples it at every pixel, and AlphaBlock packs each 4
 * × 4 square into 16 bytes. The debug font takes the same path, with its alphas read from a sheet
 * of digits. EmbeddedImage_SetTable has to run first, since until then the table is empty and
 * every index counts as past its end.
 */
#include "Files/Base/EmbeddedImage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Files/Base/DebugFont.h"
#include "Files/Graphics_API/Graphics_API.h"

namespace {

// Sizes the shapes array in Build, with the font sheet as the last entry. Raising it without
// adding a shape leaves an empty function there, which throws when called.
constexpr int kEntries = 16;
constexpr double kPi = 3.14159265358979323846;

using AlphaShape = std::function<double(double u, double v)>;  // u, v in -1..1; alpha 0..1
using AlphaPixels = std::function<uint8_t(int x, int y)>;

std::vector<std::vector<uint8_t>> g_table;

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A DXT5 block of white pixels with 16 alphas: the two end alphas and eight levels between.
void AlphaBlock(uint8_t* block, const uint8_t alpha[16]) {
    // The larger alpha goes first because the order of the two selects the DXT5 mode with eight
    // levels. When all 16 are equal the indices stay 0, and every pixel takes a0.
    uint8_t a0 = *std::max_element(alpha, alpha + 16), a1 = *std::min_element(alpha, alpha + 16);
    block[0] = a0;
    block[1] = a1;
    uint64_t bits = 0;
    if (a0 > a1) {
        int levels[8] = {a0, a1};
        // Index 0 is a0, index 1 is a1, and 2 to 7 step down from a0 to a1: for 255 and 0 they run
        // from 218 to 36.
        for (int i = 1; i <= 6; ++i) levels[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        for (int p = 0; p < 16; ++p) {
            int best = 0;
            for (int i = 1; i < 8; ++i)
                if (std::abs(levels[i] - alpha[p]) < std::abs(levels[best] - alpha[p])) best = i;
            // Three bits per pixel make 48 bits, written below as six bytes with the lowest first.
            bits |= uint64_t(best) << (3 * p);
        }
    }
    for (int i = 0; i < 6; ++i) block[2 + i] = uint8_t(bits >> (8 * i));
    block[8] = block[9] = block[10] = block[11] = 0xFF;  // both colours white, every index 0
    block[12] = block[13] = block[14] = block[15] = 0;
}

std::vector<uint8_t> Dds(int width, int height, const AlphaPixels& alphaAt) {
    // A 128-byte header, then one byte per pixel, as DXT5 uses 16 bytes per 4 × 4 block: 64 × 64
    // gives 4224 bytes. Both sides must be multiples of 4, or the blocks would run past the
    // buffer.
    std::vector<uint8_t> out(128 + size_t(width) * size_t(height), 0);
    out[0] = 'D', out[1] = 'D', out[2] = 'S', out[3] = ' ';
    PutU32(out, 4, 124);
    PutU32(out, 8, 0x81007);  // caps, height, width, pixel format, linear size
    PutU32(out, 12, uint32_t(height));
    PutU32(out, 16, uint32_t(width));
    PutU32(out, 20, uint32_t(width * height));
    PutU32(out, 76, 32);
    PutU32(out, 80, 0x4);
    out[84] = 'D', out[85] = 'X', out[86] = 'T', out[87] = '5';
    PutU32(out, 108, 0x1000);
    uint8_t* block = out.data() + 128;
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4, block += 16) {
            uint8_t alpha[16];
            for (int p = 0; p < 16; ++p) alpha[p] = alphaAt(bx + p % 4, by + p / 4);
            AlphaBlock(block, alpha);
        }
    return out;
}

std::vector<uint8_t> Dds(int width, int height, const AlphaShape& shape) {
    // The explicit AlphaPixels picks the other overload; a bare lambda would convert to either
    // function type and make the call ambiguous.
    return Dds(width, height, AlphaPixels([&](int x, int y) {
        // Samples at pixel centres, so in a width of 64 u runs from -0.984375 to 0.984375,
        // symmetric about the middle.
        double u = (x + 0.5) / (width / 2.0) - 1, v = (y + 0.5) / (height / 2.0) - 1;
        // The clamp is needed: the flare adds up to more than 1 near its centre, and the explosion
        // goes below 0 in the corners.
        return uint8_t(std::lround(std::clamp(shape(u, v), 0.0, 1.0) * 255));
    }));
}

// The debug font's sheet: one hexadecimal digit of alpha per pixel.
uint8_t DebugFontAlpha(int x, int y) {
    char digit = kDebugFontSheet[y][x];
    return uint8_t(17 * (digit <= '9' ? digit - '0' : digit - 'a' + 10));
}

// A small deterministic bumpiness for the explosion, cloud and smoke shapes.
double Lumps(double u, double v, int seed) {
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
        // Spreads five bumps around a circle of radius 0.45; the seed turns the whole set, so each
        // shape that uses it looks different.
        double angle = (seed * 7 + i * 2.399963) , cx = 0.45 * std::cos(angle), cy = 0.45 * std::sin(angle);
        sum += std::exp(-((u - cx) * (u - cx) + (v - cy) * (v - cy)) * 9);
    }
    return sum;
}

void Build() {
    const double edge = 1.0 / 32;  // one pixel in u, v
    auto r = [](double u, double v) { return std::sqrt(u * u + v * v); };
    // Turns a distance inside an outline into alpha with a ramp one pixel wide: 0 on the outline,
    // 0.5 half a pixel inside, 1 from a full pixel on.
    auto soft = [edge](double inside) { return std::clamp(inside / edge, 0.0, 1.0); };
    const AlphaShape shapes[kEntries - 1] = {
        [](double, double) { return 0.0; },                                                    // unused
        [&](double u, double v) { return soft(0.08 - r(u, v)); },                              // pixel
        [&](double u, double v) { return soft(0.9 - r(u, v)); },                               // disk
        [&](double u, double v) { return soft(0.9 - std::max(std::fabs(u), std::fabs(v))); },  // square
        [&](double u, double v) { return soft(0.06 - std::fabs(v)) * soft(0.95 - std::fabs(u)); },  // line
        [&](double u, double v) {                                                              // star
            // The outline's radius swings between 0.3 and 0.9 five times around. As v grows
            // downwards, the quarter turn makes one point face up.
            double a = std::atan2(v, u), spike = std::pow(std::max(0.0, std::cos(5 * (a + kPi / 2))), 3);
            return soft(0.3 + 0.6 * spike - r(u, v));
        },
        [&](double u, double v) { return soft(0.06 - std::fabs(r(u, v) - 0.85)); },          // circle
        [&](double u, double v) { return std::exp(-std::pow((r(u, v) - 0.6) / 0.18, 2)); },   // ring
        [&](double u, double v) { return r(u, v) < 1 ? std::sqrt(1 - r(u, v) * r(u, v)) : 0.0; },  // sphere
        [&](double u, double v) {                                                              // flare
            return std::exp(-r(u, v) * 5) + 0.5 * std::exp(-std::fabs(u) * 40) * (1 - std::fabs(v)) +
                   0.5 * std::exp(-std::fabs(v) * 40) * (1 - std::fabs(u));
        },
        [&](double u, double v) {                                                              // spark
            return std::exp(-std::fabs(u) * 25) * (1 - std::fabs(v)) + std::exp(-std::fabs(v) * 25) * (1 - std::fabs(u));
        },
        [&](double u, double v) { return (1 - r(u, v)) * (0.6 + 0.4 * Lumps(u, v, 1)); },    // explosion
        [&](double u, double v) { return 0.8 * Lumps(u, v, 2) * (1 - r(u, v)); },             // cloud
        [&](double u, double v) { return std::exp(-r(u, v) * r(u, v) * 4) * (0.7 + 0.3 * Lumps(u, v, 3)); },  // smoke
        [&](double u, double v) {                                                              // snow
            double best = 1;
            for (int arm = 0; arm < 3; ++arm) {
                double a = arm * kPi / 3, d = std::fabs(-std::sin(a) * u + std::cos(a) * v);
                best = std::min(best, d);
            }
            return soft(0.05 - best) * soft(0.9 - r(u, v));
        },
    };
    // The position in the array is the entry number callers pass, so the order must not change,
    // and the font has to follow the shapes.
    for (const AlphaShape& shape : shapes) g_table.push_back(Dds(64, 64, shape));
    g_table.push_back(Dds(kDebugFontSheetWidth, kDebugFontSheetHeight, AlphaPixels(DebugFontAlpha)));
}

}  // namespace

void EmbeddedImage_SetTable() {
    if (g_table.empty()) Build();
}

const uint8_t* EmbeddedImage_Data(int n, size_t* size) {
    if (n < 0 || n >= int(g_table.size())) {
        *size = 0;
        return nullptr;
    }
    *size = g_table[size_t(n)].size();
    // Points into the table, which is not changed once built, so the data stays valid and is not
    // the caller's to free.
    return g_table[size_t(n)].data();
}

SD3DTexture* EmbeddedImage_CreateTexture(int n) {
    size_t size;
    const uint8_t* data = EmbeddedImage_Data(n, &size);
    SImageInfo info{};
    return GraphicsAPI_CreateTextureFromMemory(data, size, &info, kTexFormatA8R8G8B8);
}
