// Reading vector sprite data: the header with its shared JPEG tables, the items, the frames of
// display objects and the run-length masks. The data comes from game files and from files that
// games load, so every count is held against the bytes that remain before anything is sized by
// it, and every index is checked against what it names.
#include "Files/Sprite/Vector_Data.h"

#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Image_Decode.h"

namespace {

// The largest side of a bitmap item given as raw or palette pixels.
constexpr int32_t kMaxBitmapSide = 8192;

// Colours are stored with the bytes red, green, blue, alpha; vertices take 0xAARRGGBB.
uint32_t Reorder(uint32_t stored) { return (stored & 0xFF00FF00u) | (stored & 0xFF) << 16 | (stored >> 16 & 0xFF); }

// A cursor over borrowed bytes. Each read tests Remaining before it moves, so m_at never passes
// m_size and Remaining cannot wrap. A read that finds too few bytes leaves the cursor in place.
// Failure is false or null, which lets callers chain reads and stop at the first that fails.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Fail(const char* reason) {
        // The first reason is kept, so an outer caller that also fails cannot hide the cause found
        // deeper down.
        if (!m_reason) m_reason = reason;
        return false;
    }
    size_t Position() const { return m_at; }
    const char* Reason() const { return m_reason; }
    size_t Remaining() const { return m_size - m_at; }

    bool Word(uint32_t* out, const char* reason) {
        if (Remaining() < 4) return Fail(reason);
        *out = ReadU32(m_data + m_at);
        m_at += 4;
        return true;
    }
    bool Int(int32_t* out, const char* reason) {
        uint32_t w;
        if (!Word(&w, reason)) return false;
        *out = int32_t(w);
        return true;
    }
    bool Float(float* out, const char* reason) {
        uint32_t w;
        if (!Word(&w, reason)) return false;
        std::memcpy(out, &w, 4);
        // NaN and infinity are refused here under their own reason, so the matrices, points and
        // bounds read through this method need no such check later. The cursor has already passed
        // the word.
        return std::isfinite(*out) || Fail("a vector number is not finite");
    }
    bool Skip(size_t bytes, const char* reason) {
        if (Remaining() < bytes) return Fail(reason);
        m_at += bytes;
        return true;
    }
    // A count of things of at least unit bytes each that must fit in what remains.
    bool Count(uint32_t* out, size_t unit, const char* reason) {
        if (!Word(out, reason)) return false;
        // The product is taken in 64 bits: a count of 0x20000000 with unit 8 is 2^32, which would
        // wrap to 0 in 32 bits and pass.
        return uint64_t(*out) * unit <= Remaining() || Fail(reason);
    }
    const uint8_t* Bytes(size_t length, const char* reason) {
        if (Remaining() < length) {
            Fail(reason);
            return nullptr;
        }
        const uint8_t* p = m_data + m_at;
        m_at += length;
        return p;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    const char* m_reason = nullptr;
};

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8 and 0 stays 0. Byte blocks and palette
// rows are stored with this padding.
size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

// Six words m00, m10, m30, m01, m11, m31 into a matrix that is otherwise the identity.
bool ReadMatrix(Reader& r, float m[16]) {
    Matrix_Identity(m);
    return r.Float(&m[0], "a vector matrix is cut short") && r.Float(&m[4], "a vector matrix is cut short") &&
           r.Float(&m[12], "a vector matrix is cut short") && r.Float(&m[1], "a vector matrix is cut short") &&
           r.Float(&m[5], "a vector matrix is cut short") && r.Float(&m[13], "a vector matrix is cut short");
}

// Bitmap fills look their items up among the items before the shape (the first before it).
bool ReadFill(Reader& r, const std::vector<SVectorItem>& items, size_t before, SVectorFill* fill) {
    Matrix_Identity(fill->matrix);
    if (!r.Int(&fill->kind, "a fill style is cut short")) return false;
    switch (fill->kind) {
        case kVectorFillSolid:
            if (!r.Word(&fill->colour, "a fill colour is cut short")) return false;
            // The stored bytes 11 22 33 FF read as 0xFF332211 and become 0xFF112233: red and blue
            // trade places, green and alpha stay.
            fill->colour = Reorder(fill->colour);
            return true;
        case kVectorFillGradient: {
            uint32_t count;
            if (!r.Int(&fill->gradientKind, "a gradient is cut short") || !ReadMatrix(r, fill->matrix) ||
                !r.Skip(12, "a gradient is cut short") || !r.Count(&count, 8, "a gradient's stops run past the data"))
                return false;
            fill->stops.resize(count);
            for (SVectorGradientStop& stop : fill->stops) {
                if (!r.Int(&stop.position, "a gradient stop is cut short") ||
                    !r.Word(&stop.colour, "a gradient stop is cut short"))
                    return false;
                stop.colour = Reorder(stop.colour);
            }
            return true;
        }
        case kVectorFillBitmap: {
            int32_t id;
            if (!r.Word(&fill->bitmapMode, "a bitmap fill is cut short") || !r.Int(&id, "a bitmap fill is cut short") ||
                !ReadMatrix(r, fill->matrix) || !r.Skip(12, "a bitmap fill is cut short"))
                return false;
            for (size_t i = 0; i < before && fill->bitmapItem < 0; ++i)
                if (items[i].id == id) fill->bitmapItem = int32_t(i);
            return true;
        }
        default: return r.Fail("a fill style has an unknown kind");
    }
}

bool ReadFloats(Reader& r, uint32_t pairs, std::vector<float>* out) {
    out->resize(size_t(pairs) * 2);
    for (float& f : *out)
        if (!r.Float(&f, "a vector point list is cut short")) return false;
    return true;
}

// count groups of per indices, each below limit.
bool ReadIndices(Reader& r, uint32_t count, int per, uint32_t limit, std::vector<uint16_t>* out) {
    out->resize(size_t(count) * size_t(per));
    for (uint16_t& index : *out) {
        uint32_t w;
        if (!r.Word(&w, "a vector index list is cut short")) return false;
        if (w >= limit) return r.Fail("a vector index names no point");
        // The narrowing loses nothing as long as limit is at most 65536; the limits passed are
        // point counts that ReadPart holds to kVectorMaxFillPoints.
        index = uint16_t(w);
    }
    return true;
}

// Reads all the list lengths before the first list, then the lists in the same order: k[0] fill
// points, k[1] skipped pairs, k[2] fill triangles, k[3] line points, k[4] line triangles, k[5]
// edges, k[6] edge offsets.
bool ReadPart(Reader& r, int32_t version, const SVectorSubShape& shape, SVectorPart* part) {
    uint32_t unused, k[7] = {0, 0, 0, 0, 0, 0, 0};
    if (!r.Word(&unused, "a shape part is cut short") || !r.Int(&part->fill, "a shape part is cut short") ||
        !r.Int(&part->line, "a shape part is cut short"))
        return false;
    // Data below version 5 has no edge lengths; k[5] and k[6] then stay 0 and the edge lists come
    // out empty.
    const int counts = version >= 5 ? 7 : 5;
    // Every count names at least one word of data.
    for (int i = 0; i < counts; ++i)
        if (!r.Count(&k[i], 4, "a shape part's lists run past the data")) return false;
    // The cast keeps the comparison signed: a negative index passes and is kept, while against a
    // size_t it would turn into a huge number and be refused.
    if (part->fill >= int32_t(shape.fills.size())) return r.Fail("a shape part names a missing fill style");
    if (part->line >= int32_t(shape.lineColours.size())) return r.Fail("a shape part names a missing line style");
    if (k[0] > kVectorMaxFillPoints || k[3] > kVectorMaxFillPoints) return r.Fail("a shape part has too many points");
    // Offsets are either absent or one per fill point. Together with the next test this means that
    // an edge index, being below k[0], also names an offset.
    if (k[6] != 0 && k[6] != k[0]) return r.Fail("a shape part's edge offsets do not match its points");
    if (k[5] != 0 && k[6] == 0) return r.Fail("a shape part has edges without offsets");
    return ReadFloats(r, k[0], &part->fillPoints) && r.Skip(size_t(k[1]) * 8, "a shape part is cut short") &&
           ReadIndices(r, k[2], 3, k[0], &part->fillTriangles) && ReadFloats(r, k[3], &part->linePoints) &&
           ReadIndices(r, k[4], 3, k[3], &part->lineTriangles) && ReadIndices(r, k[5], 2, k[0], &part->edges) &&
           ReadFloats(r, k[6], &part->edgeOffsets);
}

bool ReadShape(Reader& r, int32_t version, const std::vector<SVectorItem>& items, size_t index, SVectorItem* item) {
    uint32_t count;
    // The 12 is the least a sub-shape can take: its three counts. In the same way a fill needs 8
    // bytes, a line style 4 and a part 32, which is three words and five lengths.
    if (!r.Skip(16, "a shape is cut short") || !r.Count(&count, 12, "a shape's sub-shapes run past the data"))
        return false;
    item->subShapes.resize(count);
    for (SVectorSubShape& shape : item->subShapes) {
        uint32_t fills, lines, parts;
        if (!r.Count(&fills, 8, "a sub-shape's fill styles run past the data") ||
            !r.Count(&lines, 4, "a sub-shape's line styles run past the data") ||
            !r.Count(&parts, 32, "a sub-shape's parts run past the data"))
            return false;
        // Fills and line colours are sized before the parts are read, because ReadPart checks its
        // indexes against their sizes.
        shape.fills.resize(fills);
        for (SVectorFill& fill : shape.fills)
            if (!ReadFill(r, items, index, &fill)) return false;
        shape.lineColours.resize(lines);
        for (uint32_t& colour : shape.lineColours) {
            if (!r.Word(&colour, "a line style is cut short")) return false;
            colour = Reorder(colour);
        }
        shape.parts.resize(parts);
        for (SVectorPart& part : shape.parts)
            if (!ReadPart(r, version, shape, &part)) return false;
    }
    return true;
}

// A JPEG whose tables are the shared ones: the tables' end marker and the image's start marker
// are dropped where they meet.
std::vector<uint32_t> DecodeWithTables(const uint8_t* tables, size_t tableSize, const uint8_t* data, size_t size,
                                       int* w, int* h) {
    std::vector<uint8_t> joined(tables, tables + tableSize);
    if (joined.size() >= 2 && joined[joined.size() - 2] == 0xFF && joined.back() == 0xD9) joined.resize(joined.size() - 2);
    // The image keeps its own start marker when no table bytes are left in front of it. Otherwise
    // the tables bring the start marker and the image the end marker, so the joined stream has one
    // of each.
    if (!joined.empty() && size >= 2 && data[0] == 0xFF && data[1] == 0xD8) data += 2, size -= 2;
    joined.insert(joined.end(), data, data + size);
    return Image_Decode(joined.data(), joined.size(), w, h);
}

// Decodes a bitmap item's blocks; a block that does not decode leaves the item without pixels,
// while blocks too short for the size they claim are damage.
bool DecodeBitmap(Reader& r, int32_t kind, const uint8_t* tables, size_t tableSize, const uint8_t* b1, uint32_t l1,
                  const uint8_t* b2, uint32_t l2, SVectorItem* item) {
    int w = 0, h = 0;
    const int32_t iw = item->width, ih = item->height;
    // Limits the raw and palette kinds to 8192 x 8192, or 67108864 pixels, before anything is
    // sized by it. The decoded kinds ignore it and take their size from the image itself.
    const bool sized = iw > 0 && ih > 0 && iw <= kMaxBitmapSide && ih <= kMaxBitmapSide;
    // Kind 0 needs the shared tables, 1, 3 and 4 decode by themselves, 2 adds an alpha block, 5
    // and 8 use a palette, and 6, 7 and 9 are plain four-byte pixels. Other kinds get no pixels
    // and still succeed, since ReadBitmap has already moved past their bytes.
    switch (kind) {
        case 0: item->pixels = DecodeWithTables(tables, tableSize, b1, l1, &w, &h); break;
        case 1:
        case 3:
        case 4: item->pixels = Image_Decode(b1, l1, &w, &h); break;
        case 2: {
            item->pixels = Image_Decode(b1, l1, &w, &h);
            if (item->pixels.empty()) break;
            std::vector<uint8_t> alpha(size_t(w) * size_t(h));
            uLongf length = uLongf(alpha.size());
            // The alpha block must unpack to exactly one byte per decoded pixel. uncompress sets
            // length to the bytes it wrote, so a short result is caught by the compare and one
            // that is too long by the return code.
            if (uncompress(alpha.data(), &length, b2, uLong(l2)) != Z_OK || length != alpha.size()) {
                item->pixels.clear();
                break;
            }
            for (size_t i = 0; i < alpha.size(); ++i)
                item->pixels[i] = (item->pixels[i] & 0x00FFFFFFu) | uint32_t(alpha[i]) << 24;
            break;
        }
        case 5:
        case 8: {
            if (!sized) return r.Fail("a bitmap's size is out of range");
            // b1 is the palette with four bytes a colour, and b2 holds one index a pixel in padded
            // rows: a width of 5 takes 8 bytes a row, so 3 rows need 24 bytes.
            const size_t colours = l1 / 4, row = Padded(size_t(iw));
            if (l2 < row * size_t(ih)) return r.Fail("a bitmap's rows are cut short");
            item->pixels.resize(size_t(iw) * size_t(ih));
            for (int32_t y = 0; y < ih; ++y)
                for (int32_t x = 0; x < iw; ++x) {
                    const uint8_t index = b2[size_t(y) * row + size_t(x)];
                    if (index >= colours) return r.Fail("a bitmap's pixel names no palette colour");
                    item->pixels[size_t(y) * size_t(iw) + size_t(x)] = Reorder(ReadU32(b1 + 4 * size_t(index)));
                }
            w = iw, h = ih;
            break;
        }
        case 6:
        case 7:
        case 9: {
            if (!sized) return r.Fail("a bitmap's size is out of range");
            if (l1 < size_t(iw) * size_t(ih) * 4) return r.Fail("a bitmap's pixels are cut short");
            item->pixels.resize(size_t(iw) * size_t(ih));
            for (size_t i = 0; i < item->pixels.size(); ++i) item->pixels[i] = Reorder(ReadU32(b1 + 4 * i));
            w = iw, h = ih;
            break;
        }
        default: break;
    }
    if (item->pixels.empty()) w = h = 0;
    // The stored size gives way to the size of the pixels at hand, and both sides are 0 when there
    // are none.
    item->width = w, item->height = h;
    return true;
}

bool ReadBitmap(Reader& r, const uint8_t* tables, size_t tableSize, SVectorItem* item) {
    int32_t kind;
    uint32_t l1, l2, l3;
    if (!r.Int(&kind, "a bitmap is cut short") || !r.Int(&item->width, "a bitmap is cut short") ||
        !r.Int(&item->height, "a bitmap is cut short") || !r.Word(&l1, "a bitmap is cut short") ||
        !r.Word(&l2, "a bitmap is cut short") || !r.Word(&l3, "a bitmap is cut short"))
        return false;
    const uint64_t total = uint64_t(l1) + l2 + l3;
    if (total > r.Remaining()) return r.Fail("a bitmap's data runs past the end");
    const uint8_t* block = r.Bytes(size_t(total), "a bitmap's data runs past the end");
    // The padding follows the three blocks as a whole: lengths 6, 3 and 0 make 9 bytes, and 3 more
    // are skipped.
    if (!block || !r.Skip(Padded(size_t(total)) - size_t(total), "a bitmap's data runs past the end")) return false;
    return DecodeBitmap(r, kind, tables, tableSize, block, l1, block + l1, l2, item);
}

bool ReadObject(Reader& r, size_t itemCount, SVectorObject* object) {
    uint32_t item;
    if (!r.Word(&object->visible, "a display object is cut short") || !r.Word(&item, "a display object is cut short") ||
        !r.Int(&object->depth, "a display object is cut short") ||
        !r.Int(&object->clipDepth, "a display object is cut short"))
        return false;
    if (item >= itemCount) return r.Fail("a display object names a missing item");
    object->item = int32_t(item);
    for (int32_t& m : object->multiply)
        if (!r.Int(&m, "a colour transform is cut short")) return false;
    for (int32_t& a : object->add)
        if (!r.Int(&a, "a colour transform is cut short")) return false;
    // Four floats are read into one variable and dropped; they must still be finite, and reading
    // them brings the cursor to the matrix.
    float kept;
    for (int i = 0; i < 4; ++i)
        if (!r.Float(&kept, "a display object is cut short")) return false;
    return ReadMatrix(r, object->matrix) && r.Skip(12, "a display object is cut short");
}

bool ReadMask(Reader& r, int32_t width, int32_t height, std::vector<uint8_t>* mask) {
    uint32_t length;
    if (!r.Word(&length, "a mask is cut short")) return false;
    const uint8_t* runs = r.Bytes(length, "a mask runs past the data");
    if (!runs || !r.Skip(Padded(length) - length, "a mask runs past the data")) return false;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    // Each run byte covers at most 128 pixels: a mask that its runs cannot fill is refused
    // before it is made.
    if (pixels > uint64_t(length) * 128) return r.Fail("a mask's runs do not cover it");
    mask->assign(size_t(pixels), 0);
    size_t at = 0;
    for (uint32_t i = 0; i < length; ++i) {
        // The low seven bits hold the run length less one and the top bit the value: 0x83 writes
        // four pixels of 1, 0x05 six pixels of 0. Pixels after the last run keep the 0 they
        // started with.
        const size_t run = size_t(runs[i] & 0x7F) + 1;
        if (run > mask->size() - at) return r.Fail("a mask's runs overflow it");
        std::memset(mask->data() + at, runs[i] >> 7, run);
        at += run;
    }
    return true;
}

}  // namespace

CVectorData::~CVectorData() { FreeTextures(); }

// Goes through the data once, front to back: header and tables, items, frames, masks. Members are
// filled on the way, so after a false return they hold whatever was read until then; failedAt and
// reason tell where and why it stopped.
bool CVectorData::Read(const uint8_t* data, size_t size, size_t* failedAt, const char** reason) {
    Reader r(data, size);
    auto failed = [&] {
        *failedAt = r.Position();
        *reason = r.Reason() ? r.Reason() : "the vector data is damaged";
        return false;
    };
    if (!data) {
        *failedAt = 0, *reason = "no vector data";
        return false;
    }
    uint32_t tableWord;
    if (!r.Word(&tableWord, "the vector header is cut short")) return failed();
    // The top bit says that a version word follows; the other 31 bits are the length of the
    // tables. 0x80000010 means a version word and then 16 bytes of tables. Without the bit,
    // version keeps the value it had.
    if (tableWord & 0x80000000u) {
        if (!r.Int(&version, "the vector header is cut short")) return failed();
        tableWord &= 0x7FFFFFFFu;
    }
    const uint8_t* tables = r.Bytes(tableWord, "the shared JPEG tables run past the data");
    if (!tables || !r.Skip(Padded(tableWord) - tableWord, "the shared JPEG tables run past the data")) return failed();

    uint32_t count;
    if (!r.Count(&count, 8, "the vector items run past the data")) return failed();
    // Sized once and not resized in the loop, because ReadShape holds references to the vector and
    // to one of its items. A shape sees just the items before it, so a bitmap has to come before
    // the shapes that use it.
    items.resize(count);
    for (size_t i = 0; i < items.size(); ++i) {
        SVectorItem& item = items[i];
        if (!r.Int(&item.kind, "a vector item is cut short") || !r.Int(&item.id, "a vector item is cut short"))
            return failed();
        bool ok = true;
        // An item of another kind has no body here, and the next item follows right after its id.
        if (item.kind == kVectorItemShape) {
            ok = ReadShape(r, version, items, i, &item);
        } else if (item.kind == kVectorItemBitmap) {
            ok = ReadBitmap(r, tables, tableWord, &item);
        }
        if (!ok) return failed();
    }

    uint32_t kept, frameCount, maskCount;
    if (!r.Word(&kept, "the vector frames are cut short") ||
        !r.Count(&frameCount, 20, "the vector frames run past the data") ||
        !r.Float(&left, "the vector frames are cut short") || !r.Float(&right, "the vector frames are cut short") ||
        !r.Float(&top, "the vector frames are cut short") || !r.Float(&bottom, "the vector frames are cut short") ||
        !r.Count(&maskCount, 4, "the vector masks run past the data") ||
        !r.Int(&maskWidth, "the vector frames are cut short") || !r.Int(&maskHeight, "the vector frames are cut short"))
        return failed();
    // ReadMask relies on positive sides; without masks the size does not affect the reading.
    if (maskCount > 0 && (maskWidth <= 0 || maskHeight <= 0)) {
        r.Fail("the vector mask size is out of range");
        return failed();
    }
    frames.resize(frameCount);
    for (SVectorFrame& frame : frames) {
        uint32_t objects;
        float l, rt, t, b;
        if (!r.Count(&objects, 100, "a vector frame's objects run past the data") ||
            !r.Float(&l, "a vector frame is cut short") || !r.Float(&rt, "a vector frame is cut short") ||
            !r.Float(&t, "a vector frame is cut short") || !r.Float(&b, "a vector frame is cut short"))
            return failed();
        frame.left = VectorTwips_Whole(l), frame.right = VectorTwips_Whole(rt), frame.top = VectorTwips_Whole(t), frame.bottom = VectorTwips_Whole(b);
        frame.objects.resize(objects);
        for (SVectorObject& object : frame.objects)
            if (!ReadObject(r, items.size(), &object)) return failed();
    }
    masks.resize(maskCount);
    for (std::vector<uint8_t>& mask : masks)
        if (!ReadMask(r, maskWidth, maskHeight, &mask)) return failed();
    return true;
}

void CVectorData::CreateTextures() {
    // Old textures go first, because their ids are overwritten below.
    FreeTextures();
    for (SVectorItem& item : items) {
        if (item.kind == kVectorItemBitmap && !item.pixels.empty())
            item.texture = GR_Texture_Create_From_Pixels(item.width, item.height, item.pixels.data(),
                                                         item.pixels.size() * 4);
        for (SVectorSubShape& shape : item.subShapes)
            for (SVectorFill& fill : shape.fills) {
                // Bitmap textures belong to the items, which fills name by bitmapItem; only
                // gradient fills get a texture of their own.
                if (fill.kind != kVectorFillGradient) continue;
                int32_t w, h;
                std::vector<uint32_t> pixels = VectorGradient_Pixels(fill, &w, &h);
                fill.texture = GR_Texture_Create_From_Pixels(w, h, pixels.data(), pixels.size() * 4);
            }
    }
}

void CVectorData::FreeTextures() {
    auto release = [](int32_t& texture) {
        if (texture >= 0) GR_Texture_Free(texture);
        // The -1 marks the id as gone, so freeing again, as the destructor does after an explicit
        // call, does nothing.
        texture = -1;
    };
    for (SVectorItem& item : items) {
        release(item.texture);
        for (SVectorSubShape& shape : item.subShapes)
            for (SVectorFill& fill : shape.fills) release(fill.texture);
    }
}

// Clamps the level to 0..255, takes the end colours outside the stops, and mixes each channel
// between the two stops around the level. Without stops the result is 0, transparent black.
uint32_t VectorGradient_Colour(const std::vector<SVectorGradientStop>& stops, int32_t level) {
    if (stops.empty()) return 0;
    level = level < 0 ? 0 : level > 255 ? 255 : level;
    if (level < stops.front().position) return stops.front().colour;
    if (level >= stops.back().position) return stops.back().colour;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const SVectorGradientStop &s0 = stops[i], &s1 = stops[i + 1];
        if (level < s0.position || level >= s1.position) continue;
        // w is the way from s0 to s1 in 256ths; with stops at 0 and 255, level 128 gives 32768 /
        // 255 = 128. The divisor is above 0, because s0.position <= level < s1.position here. 64
        // bits hold the difference of any two positions.
        const int64_t w = ((int64_t(level) - s0.position) * 256) / (int64_t(s1.position) - s0.position);
        uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int64_t c0 = s0.colour >> shift & 0xFF, c1 = s1.colour >> shift & 0xFF;
            // Each part is rounded down by itself: from 0 to 255 at w 128 gives 127 + 0, and from
            // 255 to 255 gives 127 + 127 = 254.
            const int64_t mixed = ((c1 * w) >> 8) + ((c0 * (256 - w)) >> 8);
            colour |= uint32_t(mixed & 0xFF) << shift;
        }
        return colour;
    }
    // Stops out of order: the last colour.
    return stops.back().colour;
}

std::vector<uint32_t> VectorGradient_Pixels(const SVectorFill& fill, int32_t* width, int32_t* height) {
    std::vector<uint32_t> pixels;
    if (fill.gradientKind == 0) {
        *width = 256, *height = 1;
        for (int32_t i = 0; i < 256; ++i) pixels.push_back(VectorGradient_Colour(fill.stops, i));
        return pixels;
    }
    *width = *height = 64;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // The level grows with the distance from pixel (31, 31) and reaches 255 at distance
            // 31: 15 pixels away gives floor(123.39) = 123. The corners come out above 255 and are
            // clamped by VectorGradient_Colour.
            const double distance = std::sqrt(double((x - 31) * (x - 31) + (y - 31) * (y - 31)));
            pixels.push_back(VectorGradient_Colour(fill.stops, int32_t(std::floor(distance / 31.0 * 255.0))));
        }
    return pixels;
}

// A twentieth of the value, cut toward zero: 50 gives 2 and -50 gives -2. Values past the int32_t
// range become its ends, because converting them directly would be undefined.
int32_t VectorTwips_Whole(float twips) {
    const double v = double(twips) * 0.05;
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(v);
}

// multiply is in 256ths, so 256 leaves the channel alone: 200 with multiply 128 and add 20 gives
// 100 + 20 = 120. 64 bits keep large factors from overflowing before the clamp to 0..255.
uint32_t VectorColour_Transform(uint32_t channel, int32_t multiply, int32_t add) {
    const int64_t value = ((int64_t(channel) * multiply) >> 8) + add;
    return value < 0 ? 0u : value > 255 ? 255u : uint32_t(value);
}
