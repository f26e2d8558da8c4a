/*
 * Encodes a vector sprite as one little-endian byte vector, in a single forward pass.
 * VectorSprite_Encode writes the header, then the items through Item and Part, then the frames
 * with their objects, and last the masks packed by Runs. All of them append to one Out, and counts
 * are written ahead of the data they describe, so the order of the calls is the format itself.
 */
#include "GameWriter/VectorLayout.h"

#include <cstring>
#include <initializer_list>

namespace {

class Out {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // Swaps red and blue so that the little-endian word comes out in red, green, blue, alpha
    // order: 0xFF112233 turns into 0xFF332211, stored as 11 22 33 FF.
    void Colour(uint32_t argb) {
        U32((argb & 0xFF00FF00u) | (argb & 0xFF) << 16 | (argb >> 16 & 0xFF));
    }
    void Block(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    // Aligns relative to the start of the encoded data, so the whole block has to begin on a
    // 4-byte boundary wherever it is placed.
    void Pad() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    // Takes 36 bytes: the six floats in the order given, then three zero words.
    void Matrix(const float m[6]) {
        for (int i = 0; i < 6; ++i) F32(m[i]);
        for (int i = 0; i < 3; ++i) U32(0);
    }
    std::vector<uint8_t> bytes;
};

void Part(Out& o, const VectorPartSpec& p) {
    o.U32(0);
    o.U32(uint32_t(p.fill));
    o.U32(uint32_t(p.line));
    // Counts are in elements, not numbers: 6 point values count as 3 points, 3 triangle indices as
    // 1 triangle. The arrays below are written whole, so their lengths must be exact multiples or
    // the reader loses its place. The second count is fixed at zero and has no array.
    for (size_t n : {p.points.size() / 2, size_t(0), p.triangles.size() / 3, p.linePoints.size() / 2,
                     p.lineTriangles.size() / 3, p.edges.size() / 2, p.offsets.size() / 2})
        o.U32(uint32_t(n));
    for (float f : p.points) o.F32(f);
    for (uint32_t i : p.triangles) o.U32(i);
    for (float f : p.linePoints) o.F32(f);
    for (uint32_t i : p.lineTriangles) o.U32(i);
    for (uint32_t i : p.edges) o.U32(i);
    for (float f : p.offsets) o.F32(f);
}

void Item(Out& o, const VectorItemSpec& item) {
    o.U32(uint32_t(item.kind));
    o.U32(uint32_t(item.id));
    if (item.kind == 2) {
        for (int32_t v : {item.bitmapKind, item.width, item.height}) o.U32(uint32_t(v));
        // All three sizes come first, even those of empty blocks; the bytes then follow back to
        // back with padding only after the last.
        for (const auto& block : item.blocks) o.U32(uint32_t(block.size()));
        for (const auto& block : item.blocks) o.Block(block);
        o.Pad();
        return;
    }
    // Any other kind of item ends after its kind and id.
    if (item.kind != 1) return;
    for (int i = 0; i < 4; ++i) o.U32(0);
    o.U32(uint32_t(item.subShapes.size()));
    for (const VectorSubShapeSpec& shape : item.subShapes) {
        o.U32(uint32_t(shape.fills.size()));
        o.U32(uint32_t(shape.lineColours.size()));
        o.U32(uint32_t(shape.parts.size()));
        // Only the fields of the fill's own kind are written, so the kind word decides how long
        // the record is.
        for (const VectorFillSpec& fill : shape.fills) {
            o.U32(uint32_t(fill.kind));
            if (fill.kind == 1) {
                o.Colour(fill.colour);
            } else if (fill.kind == 2) {
                o.U32(uint32_t(fill.gradientKind));
                o.Matrix(fill.matrix);
                o.U32(uint32_t(fill.stops.size()));
                for (auto [position, colour] : fill.stops) {
                    o.U32(uint32_t(position));
                    o.Colour(colour);
                }
            } else if (fill.kind == 3) {
                o.U32(fill.bitmapMode);
                o.U32(uint32_t(fill.bitmapId));
                o.Matrix(fill.matrix);
            }
        }
        for (uint32_t colour : shape.lineColours) o.Colour(colour);
        for (const VectorPartSpec& part : shape.parts) Part(o, part);
    }
}

// Runs of one value, at most 128 pixels each: bit 7 the value, the low bits the length - 1.
std::vector<uint8_t> Runs(const std::vector<uint8_t>& mask) {
    std::vector<uint8_t> runs;
    // Runs ignore row ends. For 130 solid pixels and then 3 empty ones the result is 0xFF (128
    // solid), 0x81 (2 solid), 0x02 (3 empty).
    for (size_t i = 0; i < mask.size();) {
        const bool solid = mask[i] != 0;
        size_t n = 1;
        while (n < 128 && i + n < mask.size() && (mask[i + n] != 0) == solid) ++n;
        runs.push_back(uint8_t((solid ? 0x80 : 0) | (n - 1)));
        i += n;
    }
    return runs;
}

}  // namespace

std::vector<uint8_t> VectorSprite_Encode(const VectorSpriteSpec& spec) {
    Out o;
    // The top bit is always set and the low bits hold the table size in bytes, before padding.
    o.U32(0x80000000u | uint32_t(spec.jpegTables.size()));
    o.U32(uint32_t(spec.version));
    o.Block(spec.jpegTables);
    o.Pad();
    o.U32(uint32_t(spec.items.size()));
    for (const VectorItemSpec& item : spec.items) Item(o, item);
    o.U32(0);
    o.U32(uint32_t(spec.frames.size()));
    for (float f : spec.bounds) o.F32(f);
    o.U32(uint32_t(spec.masks.size()));
    o.U32(uint32_t(spec.maskWidth));
    o.U32(uint32_t(spec.maskHeight));
    for (const VectorFrameSpec& frame : spec.frames) {
        o.U32(uint32_t(frame.objects.size()));
        for (float f : frame.bounds) o.F32(f);
        for (const VectorObjectSpec& object : frame.objects) {
            for (int32_t v : {int32_t(object.visible), object.item, object.depth, object.clipDepth}) o.U32(uint32_t(v));
            for (int32_t v : object.multiply) o.U32(uint32_t(v));
            for (int32_t v : object.add) o.U32(uint32_t(v));
            for (int i = 0; i < 4; ++i) o.F32(0);
            o.Matrix(object.matrix);
        }
    }
    // The length word counts the runs without their padding, so a reader must round it up to 4 to
    // find the next mask.
    for (const std::vector<uint8_t>& mask : spec.masks) {
        std::vector<uint8_t> runs = Runs(mask);
        o.U32(uint32_t(runs.size()));
        o.Block(runs);
        o.Pad();
    }
    return o.bytes;
}
