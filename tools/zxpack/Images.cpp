/*
 * Decodes the project's images, bakes its fonts and lays everything out on texture pages encoded
 * as PNG, filling the specs that the image chunk writers take. Images_Pack collects sprite frames,
 * then backgrounds, then font sheets in a PagePacker, whose Add hands out page entry indices at
 * once. Positions exist only after Pack, which runs last. The packer keeps pointers, so the
 * decoded images must neither move nor be freed before then.
 */
#include "Images.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Files/Graphics/PNG_Main.h"
#include "Fonts.h"

namespace {

constexpr int kPageSize = 1024;     // pages grow past this only for a larger image
constexpr int kMaxPageSize = 4096;  // the largest texture the runner makes
constexpr int kGap = 2;             // empty pixels between images, so that smoothing never blends neighbours

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
};

bool ReadPng(const std::string& folder, const std::string& file, Image* image, std::string* error) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    if (!in) {
        *error = file + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint32_t* pixels = PNG_Decode(bytes.data(), bytes.size(), &image->width, &image->height, false);
    // The pixels are copied out before PNG_FreeReader is called; afterwards the decoder's pointer
    // is only compared with null.
    if (pixels) image->pixels.assign(pixels, pixels + size_t(image->width) * size_t(image->height));
    PNG_FreeReader();
    if (!pixels || image->width < 1 || image->height < 1) {
        *error = file + ": not a PNG image this packer reads";
        return false;
    }
    // This limit is what lets Pack put any image on a page of its own, and it keeps sizes and
    // positions within the 16-bit entry fields.
    if (image->width > kMaxPageSize || image->height > kMaxPageSize) {
        *error = file + ": larger than " + std::to_string(kMaxPageSize) + " pixels on a side";
        return false;
    }
    return true;
}

// The page as a PNG file of 8-bit RGBA.
std::vector<uint8_t> EncodePng(const Image& page) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> rgba(page.pixels.size() * 4);
    // Splits each 0xAARRGGBB word by shifts, so the byte order is red, green, blue, alpha whatever
    // the machine's own order.
    for (size_t i = 0; i < page.pixels.size(); ++i) {
        uint32_t p = page.pixels[i];
        rgba[4 * i] = uint8_t(p >> 16);
        rgba[4 * i + 1] = uint8_t(p >> 8);
        rgba[4 * i + 2] = uint8_t(p);
        rgba[4 * i + 3] = uint8_t(p >> 24);
    }
    // The row pointers point into rgba, which must not be resized until the image has been
    // written.
    std::vector<png_bytep> rows(size_t(page.height));
    for (int y = 0; y < page.height; ++y) rows[size_t(y)] = rgba.data() + size_t(y) * size_t(page.width) * 4;
    // libpng reports an error by jumping back to this point with a non-zero value, which skips the
    // writing and goes on to the cleanup.
    if (setjmp(png_jmpbuf(png)) == 0) {
        // The output goes to memory: libpng hands each piece to the callback, which finds the
        // vector through the io pointer and appends to it.
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t size) {
                auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                bytes->insert(bytes->end(), data, data + size);
            },
            nullptr);
        png_set_IHDR(png, info, uint32_t(page.width), uint32_t(page.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Places images on pages in shelves, tallest first; each image gets one page entry.
class PagePacker {
public:
    // Adds the image; returns its page entry index.
    int32_t Add(const Image* image) {
        // Stores the pointer, not a copy. The index is the order of adding and stays valid
        // whatever order Pack places the images in.
        m_images.push_back(image);
        return int32_t(m_images.size() - 1);
    }

    void Pack(PackedImages* out) {
        // Sorts indices instead of the images, so each entry can be written back to the slot Add
        // promised. The stable sort keeps images of equal height in the order they were added, so
        // the same input gives the same layout.
        std::vector<size_t> order(m_images.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return m_images[a]->height > m_images[b]->height; });
        out->entries.assign(m_images.size(), TexturePageEntrySpec{});
        std::vector<Image> pages;
        int x = 0, y = 0, shelf = 0, pageWidth = 0;
        for (size_t i : order) {
            const Image& image = *m_images[i];
            // Starts a new shelf when the image does not fit to the right. With images of 600 ×
            // 300, 500 × 200 and 400 × 100, the first goes to (0, 0); 602 + 500 exceeds 1024, so
            // the second goes to (0, 302); the third fits beside it at (502, 302).
            if (!pages.empty() && x + image.width > pageWidth) {
                x = 0;
                y += shelf + kGap;
                shelf = 0;
            }
            // Checked after the shelf step, so y is already where the image would go. An image
            // wider than the current page also opens a new one, exactly as wide as itself: 1500
            // pixels give a page width of 1500. Earlier pages are not tried again.
            if (pages.empty() || y + image.height > kMaxPageSize || image.width > pageWidth) {
                pageWidth = std::max(kPageSize, image.width);
                pages.push_back(Image{pageWidth, 0, {}});
                x = y = shelf = 0;
            }
            Image& page = pages.back();
            // Pages grow downwards only as far as needed. Since the width is fixed, the resize
            // appends transparent rows and leaves the pixels already placed where they are.
            if (y + image.height > page.height) {
                page.height = y + image.height;
                page.pixels.resize(size_t(page.width) * size_t(page.height), 0);
            }
            for (int row = 0; row < image.height; ++row)
                std::copy_n(image.pixels.begin() + ptrdiff_t(row) * image.width, image.width,
                            page.pixels.begin() + ptrdiff_t(y + row) * page.width + x);
            auto w = int16_t(image.width), h = int16_t(image.height);
            // Source, target and untrimmed sizes are the same because images are neither trimmed
            // nor scaled. A 32 × 16 image at (34, 0) on the first page gives 34, 0, 32, 16, 0, 0,
            // 32, 16, 32, 16, 0.
            out->entries[i] = {int16_t(x), int16_t(y), w, h, 0, 0, w, h, w, h, int16_t(pages.size() - 1)};
            x += image.width + kGap;
            shelf = std::max(shelf, image.height);
        }
        // Encoding waits until every page has its final height; the order must match the page
        // indices in the entries.
        for (const Image& page : pages) out->pages.push_back({0, EncodePng(page)});
    }

private:
    std::vector<const Image*> m_images;
};

// The box of pixels with alpha above 0 over all frames, from (width - 1, height - 1, 0, 0); a
// frame without such pixels adds a box of zeros.
void AutomaticBox(const std::vector<Image>& frames, SpriteSpec* s) {
    s->bboxLeft = s->width - 1, s->bboxTop = s->height - 1, s->bboxRight = 0, s->bboxBottom = 0;
    for (const Image& frame : frames) {
        // Starts with an inverted box, so r stays -1 when no pixel is found. Visible pixels from
        // (3, 4) to (10, 12) give exactly those edges, both inclusive; a further empty frame then
        // pulls left and top to 0.
        int l = frame.width, t = frame.height, r = -1, b = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] >> 24) {
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
                }
        if (r < 0) l = t = r = b = 0;
        s->bboxLeft = std::min(s->bboxLeft, l), s->bboxTop = std::min(s->bboxTop, t);
        s->bboxRight = std::max(s->bboxRight, r), s->bboxBottom = std::max(s->bboxBottom, b);
    }
}

}  // namespace

// On failure the error names the cause and out may already hold part of the result, so the caller
// should use it only when this returns true.
bool Images_Pack(const Project& project, PackedImages* out, std::string* error) {
    // Every decoded image stays in place while the pages are packed.
    std::vector<std::vector<Image>> spriteFrames(project.sprites.size());
    std::vector<Image> backgroundImages(project.backgrounds.size());
    PagePacker packer;
    for (size_t i = 0; i < project.sprites.size(); ++i) {
        const ProjectSprite& sprite = project.sprites[i];
        std::vector<Image>& frames = spriteFrames[i];
        // Sized before the first pointer is handed to the packer, because growing the vector later
        // would move the images.
        frames.resize(sprite.frames.size());
        SpriteSpec s;
        s.name = sprite.name;
        // These sprites bring their own data, so no image is read and no page entry made; size,
        // box and the remaining flags keep the defaults of SpriteSpec.
        if (sprite.type != 0) {
            s.type = sprite.type;
            s.typeData = sprite.typeData;
            s.precise = sprite.precise;
            s.originX = sprite.originX;
            s.originY = sprite.originY;
            out->sprites.push_back(std::move(s));
            continue;
        }
        for (size_t f = 0; f < sprite.frames.size(); ++f) {
            if (!ReadPng(project.folder, sprite.frames[f], &frames[f], error)) return false;
            if (frames[f].width != frames[0].width || frames[f].height != frames[0].height) {
                *error = sprite.file + ": frame " + sprite.frames[f] + " differs in size from the first frame";
                return false;
            }
            s.frames.push_back(packer.Add(&frames[f]));
        }
        s.width = frames[0].width;
        s.height = frames[0].height;
        s.originX = sprite.originX;
        s.originY = sprite.originY;
        s.precise = sprite.precise;
        s.transparent = sprite.transparent;
        s.smooth = sprite.smooth;
        s.preload = sprite.preload;
        s.bboxMode = sprite.bboxMode;
        // Mode 2 takes the project's box as left, top, right, bottom. Mode 1 and opaque sprites
        // get the full image, with inclusive edges: a width of 32 gives a right edge of 31.
        // Anything else is measured from the pixels.
        if (sprite.bboxMode == 2) {
            s.bboxLeft = sprite.bbox[0], s.bboxTop = sprite.bbox[1], s.bboxRight = sprite.bbox[2], s.bboxBottom = sprite.bbox[3];
        } else if (sprite.bboxMode == 1 || !sprite.transparent) {
            s.bboxLeft = s.bboxTop = 0, s.bboxRight = s.width - 1, s.bboxBottom = s.height - 1;
        } else {
            AutomaticBox(frames, &s);
        }
        // Precise transparent sprites get one mask per frame: a pixel is solid when its alpha is
        // above 0.
        if (sprite.precise && sprite.transparent)
            for (const Image& frame : frames) {
                std::vector<uint8_t> mask(frame.pixels.size());
                for (size_t p = 0; p < mask.size(); ++p) mask[p] = (frame.pixels[p] >> 24) != 0;
                s.masks.push_back(std::move(mask));
            }
        out->sprites.push_back(std::move(s));
    }
    for (size_t i = 0; i < project.backgrounds.size(); ++i) {
        const ProjectBackground& background = project.backgrounds[i];
        if (!ReadPng(project.folder, background.image, &backgroundImages[i], error)) return false;
        BackgroundSpec b;
        b.name = background.name;
        b.transparent = background.transparent;
        b.smooth = background.smooth;
        b.preload = background.preload;
        // Backgrounds continue the numbering after the sprite frames: with 3 frames in all, the
        // first background is entry 3.
        b.entry = packer.Add(&backgroundImages[i]);
        out->backgrounds.push_back(b);
    }
    std::vector<BakedFont> fonts;
    if (!Fonts_Bake(project, &fonts, error)) return false;
    // Created at full length for the same reason as the frames: the packer keeps the address of
    // each sheet.
    std::vector<Image> sheets(fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        sheets[i] = Image{fonts[i].width, fonts[i].height, std::move(fonts[i].sheet)};
        if (sheets[i].width > kMaxPageSize || sheets[i].height > kMaxPageSize) {
            *error = project.fonts[i].file + ": the glyphs do not fit a " + std::to_string(kMaxPageSize) + " pixel page";
            return false;
        }
        // The baked spec has no entry yet, so it must be set before the spec is moved to the
        // output.
        fonts[i].spec.entry = packer.Add(&sheets[i]);
        out->fonts.push_back(std::move(fonts[i].spec));
    }
    // Runs while the frames, backgrounds and sheets are still in scope, since it reads their
    // pixels through the stored pointers.
    packer.Pack(out);
    return true;
}
