/*
 * Turns the parsed JSON of vector and skeleton sprites into the bytes kept in a sprite's typeData,
 * and sets its type to match. Both entry points make a Reader, which holds the sprite's file name
 * and the caller's error string, so a failed check writes one message and the false result passes
 * straight up. A vector sprite is gathered into a VectorSpriteSpec, bitmaps first, then shapes,
 * then the frames that refer to those shapes, and is encoded only once everything has been read. A
 * skeleton sprite is three files packed one after another behind a small header.
 */
#include "VectorSprites.h"

#include <fstream>
#include <iterator>

#include "GameWriter/VectorLayout.h"
#include "Files/Sprite/Skeleton_Scramble.h"
#include "Project.h"

namespace {

// JSON coordinates are in pixels and the spec holds twentieths of a pixel, so 1.5 becomes 30.
constexpr float kTwips = 20.0f;

// Typed access to JSON fields. An absent key counts as success and leaves the caller's default in
// place, while a value of the wrong type fails. The error string is borrowed and must outlive the
// reader.
class Reader {
public:
    Reader(const ProjectSprite& sprite, std::string* error) : m_file(sprite.file), m_error(error) {}
    // Returns false so that a caller can report and leave in one return statement.
    bool Fail(const std::string& message) {
        *m_error = m_file + ": " + message;
        return false;
    }
    // Null means the key is absent or holds a JSON null. The result still belongs to the parent
    // object, so it must not be released.
    json_object* Get(json_object* object, const char* key) {
        json_object* value = nullptr;
        json_object_object_get_ex(object, key, &value);
        return value;
    }
    // An array of numbers under key (absent: empty); each scaled.
    bool Floats(json_object* object, const char* key, std::vector<float>* out, float scale, const std::string& where) {
        json_object* array = Get(object, key);
        if (!array) return true;
        if (!json_object_is_type(array, json_type_array)) return Fail(where + key + " must be an array of numbers");
        for (size_t i = 0; i < json_object_array_length(array); ++i) {
            json_object* item = json_object_array_get_idx(array, i);
            if (!json_object_is_type(item, json_type_int) && !json_object_is_type(item, json_type_double))
                return Fail(where + key + " must be an array of numbers");
            // Values are appended, so the caller passes an empty vector if it wants only this
            // array's numbers.
            out->push_back(float(json_object_get_double(item)) * scale);
        }
        return true;
    }
    bool Whole(json_object* object, const char* key, std::vector<uint32_t>* out, const std::string& where) {
        std::vector<float> values;
        if (!Floats(object, key, &values, 1, where)) return false;
        // Fractions are cut off. The step through int64_t gives negative values a defined wrap: -1
        // becomes 0xFFFFFFFF.
        for (float v : values) out->push_back(uint32_t(int64_t(v)));
        return true;
    }
    bool Int(json_object* object, const char* key, int32_t* out, const std::string& where) {
        json_object* value = Get(object, key);
        if (!value) return true;
        // A number written with a decimal point, such as 2.0, parses as a double and is refused
        // here.
        if (!json_object_is_type(value, json_type_int)) return Fail(where + key + " must be a whole number");
        *out = int32_t(json_object_get_int(value));
        return true;
    }
    // Reads into a temporary first, so out is either replaced as a whole or left untouched. An
    // empty array is treated like an absent key.
    bool Fixed(json_object* object, const char* key, float* out, size_t n, const std::string& where) {
        std::vector<float> values;
        if (!Floats(object, key, &values, 1, where)) return false;
        if (values.empty()) return true;
        if (values.size() != n) return Fail(where + key + " must hold " + std::to_string(n) + " numbers");
        std::copy(values.begin(), values.end(), out);
        return true;
    }
    // [red, green, blue, alpha] as 0xAARRGGBB.
    bool Colour(json_object* value, uint32_t* out, const std::string& where) {
        if (!json_object_is_type(value, json_type_array) || json_object_array_length(value) != 4)
            return Fail(where + " must be [red, green, blue, alpha]");
        uint32_t c[4];
        // Only the low byte of each component is kept. [255, 128, 0, 255] gives 0xFFFF8000.
        for (size_t i = 0; i < 4; ++i) c[i] = uint32_t(json_object_get_int(json_object_array_get_idx(value, i))) & 0xFF;
        *out = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
        return true;
    }
    // An absent array gives null and still succeeds; Length counts null as 0, so loops over it
    // simply do not run.
    bool Array(json_object* object, const char* key, json_object** out, const std::string& where) {
        *out = Get(object, key);
        if (*out && !json_object_is_type(*out, json_type_array)) return Fail(where + key + " must be an array");
        return true;
    }
    size_t Length(json_object* array) { return array ? json_object_array_length(array) : 0; }

private:
    std::string m_file;
    std::string* m_error;
};

// True only says that the file opened; an empty file gives an empty vector.
bool ReadBytes(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The size in a PNG file's header.
bool PngSize(const std::vector<uint8_t>& png, int32_t* w, int32_t* h) {
    // Width and height are big-endian at offsets 16 and 20, so 24 bytes are the least that hold
    // both.
    if (png.size() < 24 || png[0] != 0x89 || png[1] != 'P') return false;
    // The top byte is widened to unsigned before its shift, since a shift by 24 could reach the
    // sign bit of an int. Bytes 00 00 01 40 give 320.
    auto big = [&](size_t at) { return int32_t(uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]); };
    *w = big(16), *h = big(20);
    return true;
}

// The first key found decides the kind, in the order solid, bitmap, linear, radial. A solid fill
// returns before the matrix is looked at.
bool ReadFill(Reader& r, json_object* fill, VectorFillSpec* out, const std::string& where) {
    json_object* value;
    if ((value = r.Get(fill, "solid"))) {
        out->kind = 1;
        return r.Colour(value, &out->colour, where + "solid");
    }
    if (!r.Fixed(fill, "matrix", out->matrix, 6, where)) return false;
    if ((value = r.Get(fill, "bitmap"))) {
        out->kind = 3;
        out->bitmapId = int32_t(json_object_get_int(value));
        json_object* repeat = r.Get(fill, "repeat");
        // Repeating is the default: only an explicit false selects mode 1.
        out->bitmapMode = repeat && !json_object_get_boolean(repeat) ? 1 : 0;
        return true;
    }
    for (const char* kind : {"linear", "radial"}) {
        if (!(value = r.Get(fill, kind))) continue;
        out->kind = 2;
        // 0 for linear, 1 for radial.
        out->gradientKind = std::string(kind) == "radial";
        if (!json_object_is_type(value, json_type_array)) return r.Fail(where + kind + " must be an array of stops");
        for (size_t i = 0; i < json_object_array_length(value); ++i) {
            json_object* stop = json_object_array_get_idx(value, i);
            if (!json_object_is_type(stop, json_type_array) || json_object_array_length(stop) != 2)
                return r.Fail(where + kind + " stops must be [position, colour]");
            uint32_t colour;
            if (!r.Colour(json_object_array_get_idx(stop, 1), &colour, where + kind + " colour")) return false;
            out->stops.emplace_back(json_object_get_int(json_object_array_get_idx(stop, 0)), colour);
        }
        return true;
    }
    return r.Fail(where + "a fill must be solid, linear, radial or bitmap");
}

// Each JSON shape becomes one item with a single sub-shape. That is built in a local and moved
// into the item only after all its fills, lines and parts have been read.
bool ReadShape(Reader& r, json_object* shape, VectorItemSpec* item, const std::string& where) {
    item->kind = 1;
    if (!r.Int(shape, "id", &item->id, where)) return false;
    VectorSubShapeSpec sub;
    json_object *fills, *lines, *parts;
    if (!r.Array(shape, "fills", &fills, where) || !r.Array(shape, "lines", &lines, where) ||
        !r.Array(shape, "parts", &parts, where))
        return false;
    for (size_t i = 0; i < r.Length(fills); ++i) {
        sub.fills.emplace_back();
        if (!ReadFill(r, json_object_array_get_idx(fills, i), &sub.fills.back(), where + "fills: ")) return false;
    }
    for (size_t i = 0; i < r.Length(lines); ++i) {
        sub.lineColours.emplace_back();
        if (!r.Colour(json_object_array_get_idx(lines, i), &sub.lineColours.back(), where + "lines")) return false;
    }
    for (size_t i = 0; i < r.Length(parts); ++i) {
        json_object* p = json_object_array_get_idx(parts, i);
        // A fresh part each round, so fields absent from the JSON get the defaults and not the
        // previous part's values.
        VectorPartSpec part;
        // Coordinates and offsets are scaled to twips; triangles and edges are whole numbers and
        // stay as written.
        if (!r.Int(p, "fill", &part.fill, where) || !r.Int(p, "line", &part.line, where) ||
            !r.Floats(p, "points", &part.points, kTwips, where) || !r.Whole(p, "triangles", &part.triangles, where) ||
            !r.Floats(p, "linePoints", &part.linePoints, kTwips, where) ||
            !r.Whole(p, "lineTriangles", &part.lineTriangles, where) || !r.Whole(p, "edges", &part.edges, where) ||
            !r.Floats(p, "offsets", &part.offsets, kTwips, where))
            return false;
        sub.parts.push_back(std::move(part));
    }
    item->subShapes.push_back(std::move(sub));
    return true;
}

}  // namespace

// The sprite is written only at the end, so a failure leaves its type and typeData as they were.
bool VectorSprite_Read(json_object* root, const std::string& folder, ProjectSprite* sprite, std::string* error) {
    Reader r(*sprite, error);
    VectorSpriteSpec spec;
    json_object *bitmaps, *shapes, *frames;
    float bounds[4] = {0, 0, 0, 0};  // left, top, right, bottom
    if (!r.Array(root, "bitmaps", &bitmaps, "") || !r.Array(root, "shapes", &shapes, "") ||
        !r.Array(root, "frames", &frames, "") || !r.Fixed(root, "bounds", bounds, 4, ""))
        return false;
    // The order changes from left, top, right, bottom to left, right, top, bottom: [0, 0, 32, 48]
    // is stored as 0, 640, 0, 960.
    spec.bounds[0] = bounds[0] * kTwips, spec.bounds[1] = bounds[2] * kTwips;
    spec.bounds[2] = bounds[1] * kTwips, spec.bounds[3] = bounds[3] * kTwips;
    for (size_t i = 0; i < r.Length(bitmaps); ++i) {
        json_object* b = json_object_array_get_idx(bitmaps, i);
        VectorItemSpec item;
        item.kind = 2;
        json_object* file = r.Get(b, "file");
        if (!r.Int(b, "id", &item.id, "bitmaps: ")) return false;
        if (!file || !ReadBytes(folder + "/" + json_object_get_string(file), &item.blocks[0]) ||
            !PngSize(item.blocks[0], &item.width, &item.height))
            return r.Fail("bitmaps: file must name a PNG file");
        // Bitmaps must go in before the shapes, because the frame objects' item indices below
        // count on that order.
        spec.items.push_back(std::move(item));
    }
    std::vector<int32_t> shapeIds;
    for (size_t i = 0; i < r.Length(shapes); ++i) {
        VectorItemSpec item;
        if (!ReadShape(r, json_object_array_get_idx(shapes, i), &item, "shapes[" + std::to_string(i) + "]: "))
            return false;
        shapeIds.push_back(item.id);
        spec.items.push_back(std::move(item));
    }
    for (size_t f = 0; f < r.Length(frames); ++f) {
        json_object* list = json_object_array_get_idx(frames, f);
        if (!json_object_is_type(list, json_type_array)) return r.Fail("frames must hold arrays of objects");
        VectorFrameSpec frame;
        // Every frame takes the bounds of the whole sprite.
        std::copy(spec.bounds, spec.bounds + 4, frame.bounds);
        for (size_t o = 0; o < json_object_array_length(list); ++o) {
            json_object* object = json_object_array_get_idx(list, o);
            const std::string where = "frames[" + std::to_string(f) + "][" + std::to_string(o) + "]: ";
            VectorObjectSpec spec2;
            int32_t shape = -1;
            std::vector<float> multiply, add;
            if (!r.Int(object, "shape", &shape, where) || !r.Int(object, "depth", &spec2.depth, where) ||
                !r.Int(object, "clip", &spec2.clipDepth, where) || !r.Fixed(object, "matrix", spec2.matrix, 6, where) ||
                !r.Floats(object, "multiply", &multiply, 1, where) || !r.Floats(object, "add", &add, 1, where))
                return false;
            // Only a list of exactly four values is used; otherwise the defaults stay. Fractions
            // are cut off.
            if (multiply.size() == 4) for (int i = 0; i < 4; ++i) spec2.multiply[i] = int32_t(multiply[size_t(i)]);
            if (add.size() == 4) for (int i = 0; i < 4; ++i) spec2.add[i] = int32_t(add[size_t(i)]);
            // Entries 2 and 5 are the translation, a distance, so they alone are scaled; the other
            // four are plain factors.
            spec2.matrix[2] *= kTwips, spec2.matrix[5] *= kTwips;
            spec2.item = -1;
            // Translates the shape's id to its position in spec.items. With 2 bitmaps, the shape
            // at s = 1 is item 3. If two shapes share an id, the later one wins.
            for (size_t s = 0; s < shapeIds.size(); ++s)
                if (shapeIds[s] == shape) spec2.item = int32_t(r.Length(bitmaps) + s);
            if (spec2.item < 0) return r.Fail(where + "shape names no shape");
            frame.objects.push_back(spec2);
        }
        spec.frames.push_back(std::move(frame));
    }
    if (spec.frames.empty()) return r.Fail("frames must hold at least one frame");
    sprite->type = 1;
    sprite->typeData = VectorSprite_Encode(spec);
    return true;
}

// Packs the skeleton, atlas and page files into typeData; the page must be a PNG, as its size goes
// into the header.
bool SkeletonSprite_Read(json_object* root, const std::string& folder, ProjectSprite* sprite, std::string* error) {
    Reader r(*sprite, error);
    std::vector<uint8_t> blocks[3];
    const char* keys[3] = {"skeleton", "atlas", "page"};
    for (int i = 0; i < 3; ++i) {
        json_object* file = r.Get(root, keys[i]);
        if (!file || !json_object_is_type(file, json_type_string) ||
            !ReadBytes(folder + "/" + json_object_get_string(file), &blocks[i]))
            return r.Fail(std::string(keys[i]) + " must name a readable file");
    }
    int32_t w, h;
    if (!PngSize(blocks[2], &w, &h)) return r.Fail("page must name a PNG file");
    // The skeleton and atlas blocks are scrambled, while the page stays a plain PNG. Their lengths
    // cannot change here, so the header sizes below hold.
    Skeleton_Scramble(blocks[0].data(), blocks[0].size());
    Skeleton_Scramble(blocks[1].data(), blocks[1].size());
    // Bytes are appended, so typeData must be empty on entry for the header to come first.
    std::vector<uint8_t>& out = sprite->typeData;
    // Five little-endian 32-bit values, 20 bytes in all: the three block sizes, then page width
    // and height. 300 is written as 2C 01 00 00.
    for (uint32_t v : {uint32_t(blocks[0].size()), uint32_t(blocks[1].size()), uint32_t(blocks[2].size()), uint32_t(w),
                       uint32_t(h)})
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    // The blocks follow in the order of their sizes, so the atlas starts at 20 plus the skeleton's
    // size.
    for (const auto& block : blocks) out.insert(out.end(), block.begin(), block.end());
    sprite->type = 2;
    return true;
}
