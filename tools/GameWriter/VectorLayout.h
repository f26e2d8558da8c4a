#pragma once
// Vector sprite data as the runner reads it (a "SPRT" entry of type 1 from word 18, or a
// ".vns" file): items, frames of display objects and run-length masks. Coordinates are twips
// (1/20 pixel); colours are 0xAARRGGBB and stored as the bytes red, green, blue, alpha.
#include <cstdint>
#include <vector>

struct VectorFillSpec {
    int32_t kind = 1;                       // 1 solid, 2 gradient, 3 bitmap
    uint32_t colour = 0xFFFFFFFF;
    int32_t gradientKind = 0;               // 0 linear, 1 radial
    std::vector<std::pair<int32_t, uint32_t>> stops;  // position 0..255, colour
    uint32_t bitmapMode = 0;                // 0 and 2 repeat
    int32_t bitmapId = 0;
    float matrix[6] = {1, 0, 0, 0, 1, 0};   // m00, m10, m30, m01, m11, m31
};

struct VectorPartSpec {
    int32_t fill = -1, line = -1;
    std::vector<float> points;              // x, y pairs
    std::vector<uint32_t> triangles;
    std::vector<float> linePoints;
    std::vector<uint32_t> lineTriangles;
    std::vector<uint32_t> edges;            // index pairs
    std::vector<float> offsets;             // one x, y vector per point
};

struct VectorSubShapeSpec {
    std::vector<VectorFillSpec> fills;
    std::vector<uint32_t> lineColours;
    std::vector<VectorPartSpec> parts;
};

struct VectorItemSpec {
    int32_t kind = 1;                       // 1 shape, 2 bitmap
    int32_t id = 0;
    std::vector<VectorSubShapeSpec> subShapes;
    int32_t bitmapKind = 3, width = 0, height = 0;
    std::vector<uint8_t> blocks[3];
};

struct VectorObjectSpec {
    uint32_t visible = 1;
    int32_t item = 0;
    int32_t depth = 1, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};  // red, green, blue, alpha
    int32_t add[4] = {0, 0, 0, 0};
    float matrix[6] = {1, 0, 0, 0, 1, 0};
};

struct VectorFrameSpec {
    float bounds[4] = {0, 0, 0, 0};          // left, right, top, bottom
    std::vector<VectorObjectSpec> objects;
};

struct VectorSpriteSpec {
    int32_t version = 5;
    std::vector<uint8_t> jpegTables;
    std::vector<VectorItemSpec> items;
    float bounds[4] = {0, 0, 0, 0};          // left, right, top, bottom
    std::vector<VectorFrameSpec> frames;
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> masks;  // maskWidth × maskHeight bytes, non-zero = solid
};

std::vector<uint8_t> VectorSprite_Encode(const VectorSpriteSpec& spec);
