#pragma once
// Vector sprite data: items (triangulated shapes with solid, gradient and bitmap fills, and
// bitmaps), frames of display objects with colour transforms and clip depths, and optional
// run-length collision masks. Read from a game-file entry or a ".vns" file; every count, index
// and length is checked against the bytes before use. Coordinates are kept in twips
// (1/20 pixel) as stored.
#include <cstddef>
#include <cstdint>
#include <vector>

enum { kVectorItemShape = 1, kVectorItemBitmap = 2 };
enum { kVectorFillSolid = 1, kVectorFillGradient = 2, kVectorFillBitmap = 3 };

// At most this many fill points in one part.
constexpr uint32_t kVectorMaxFillPoints = 65536;

struct SVectorGradientStop {
    int32_t position;
    uint32_t colour;  // 0xAARRGGBB
};

struct SVectorFill {
    int32_t kind = 0;
    uint32_t colour = 0;          // solid: 0xAARRGGBB
    int32_t gradientKind = 0;     // 0 linear, 1 radial
    std::vector<SVectorGradientStop> stops;
    uint32_t bitmapMode = 0;      // the bitmap fill's kept word: 0 and 2 repeat, others clamp
    int32_t bitmapItem = -1;      // the index of the bitmap item, -1 when none was found
    float matrix[16];             // fill space: twips to gradient or bitmap space
    int32_t texture = -1;         // gradient texture, made by CVectorData::CreateTextures
};

struct SVectorPart {
    int32_t fill = -1, line = -1;   // style indices; negative: none
    std::vector<float> fillPoints;  // x, y pairs in twips
    std::vector<uint16_t> fillTriangles;
    std::vector<float> linePoints;
    std::vector<uint16_t> lineTriangles;
    std::vector<uint16_t> edges;    // pairs of fill point indices
    std::vector<float> edgeOffsets; // one x, y vector per fill point (or none)
};

struct SVectorSubShape {
    std::vector<SVectorFill> fills;
    std::vector<uint32_t> lineColours;  // 0xAARRGGBB
    std::vector<SVectorPart> parts;
};

struct SVectorItem {
    int32_t kind = 0;
    int32_t id = 0;
    std::vector<SVectorSubShape> subShapes;   // shapes
    int32_t width = 0, height = 0;            // bitmaps: the decoded size
    std::vector<uint32_t> pixels;             // bitmaps: 0xAARRGGBB, empty when it did not decode
    int32_t texture = -1;
};

struct SVectorObject {
    uint32_t visible = 0;
    int32_t item = 0;
    int32_t depth = 0;
    int32_t clipDepth = 0;
    int32_t multiply[4];   // red, green, blue, alpha
    int32_t add[4];
    float matrix[16];
};

struct SVectorFrame {
    int32_t left, right, top, bottom;
    std::vector<SVectorObject> objects;
};

class CVectorData {
public:
    CVectorData() = default;
    ~CVectorData();
    CVectorData(const CVectorData&) = delete;
    CVectorData& operator=(const CVectorData&) = delete;

    // Reads the data from bytes [data, data + size). False with *failedAt (the byte offset) and
    // *reason set when anything is cut short or out of range.
    bool Read(const uint8_t* data, size_t size, size_t* failedAt, const char** reason);
    // Gradient and bitmap textures (after a read, once a device exists).
    void CreateTextures();
    void FreeTextures();

    int32_t version = 4;
    std::vector<SVectorItem> items;
    std::vector<SVectorFrame> frames;
    float left = 0, right = 0, top = 0, bottom = 0;  // overall bounds, twips
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> masks;         // maskWidth × maskHeight bytes, 1 = solid
};

// The colour of a gradient at a level (clamped to 0 .. 255).
uint32_t VectorGradient_Colour(const std::vector<SVectorGradientStop>& stops, int32_t level);
// The texture pixels of a gradient: 256 × 1 for a linear one, 64 × 64 for a radial one.
std::vector<uint32_t> VectorGradient_Pixels(const SVectorFill& fill, int32_t* width, int32_t* height);
// One channel through a colour transform: (channel × multiplier >> 8) + addition, clamped.
uint32_t VectorColour_Transform(uint32_t channel, int32_t multiply, int32_t add);
// Twips as whole pixels, truncated (held at the ends of the 32-bit range).
int32_t VectorTwips_Whole(float twips);
