/*
 * Decodes PNG data through libpng into one block of 4-byte pixels. ReadPNG does the work on a
 * PNGReader, and two entry points wrap it: PNG_Decode keeps its reader in g_reader until
 * PNG_FreeReader, while PNG_DecodeOwned uses one on the stack and gives the pixels away. After a
 * failure the entry point, not ReadPNG, frees the pixels and rows. The kept reader has no lock, so
 * PNG_Decode and PNG_FreeReader must not run on several threads at once.
 */
#include "Files/Graphics/PNG_Main.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Files/Base/VCL.h"
#include "Files/Graphics/JPEG_Main.h"
#include "Platform/MemoryManager.h"

namespace {

// Has to start zeroed: the cleanup takes a null pointer to mean that the part was never made.
struct PNGReader {
    bool error;
    const uint8_t* data;
    size_t size;
    size_t position;
    int width, height;
    png_structp png;
    png_infop info, endInfo;
    uint8_t* pixels;
    png_bytep* rows;
    void (*sized)(int width, int height, void* context);  // told the size before the pixels
    void* context;
};

PNGReader* g_reader;

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
    // Does not return: png_error jumps to the recovery point in ReadPNG. The position never
    // exceeds the size, so the subtraction cannot wrap.
    if (length > reader->size - reader->position) png_error(png, "read past the end of the image");
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
}

void DestroyStructures(PNGReader* r) {
    if (r->png) png_destroy_read_struct(&r->png, r->info ? &r->info : nullptr, r->endInfo ? &r->endInfo : nullptr);
    // Cleared so that a second call does nothing; PNG_FreeReader makes one after Fail has already
    // been here.
    r->png = nullptr;
    r->info = r->endInfo = nullptr;
}

bool Fail(PNGReader* r) {
    DestroyStructures(r);
    r->error = true;
    return false;
}

// Decodes into the reader without a word to the console, so that any thread may call it.
bool ReadPNG(PNGReader* r) {
    if (r->size < 8 || png_sig_cmp(r->data, 0, 8) != 0) return Fail(r);
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!r->png) return Fail(r);
    r->info = png_create_info_struct(r->png);
    if (!r->info) return Fail(r);
    r->endInfo = png_create_info_struct(r->png);
    if (!r->endInfo) return Fail(r);
    // libpng errors from here on land here. All that the cleanup needs lives in the reader rather
    // than in locals, whose values could be lost in the jump.
    if (setjmp(png_jmpbuf(r->png))) return Fail(r);
    // The signature was checked above, so reading starts behind it; png_set_sig_bytes tells libpng
    // about the same 8 bytes.
    r->position = 8;
    png_set_read_fn(r->png, r, ReadFromMemory);
    png_set_sig_bytes(r->png, 8);
    png_set_user_limits(r->png, 0x7FFF, 0x7FFF);
    png_read_info(r->png, r->info);
    int depth = png_get_bit_depth(r->png, r->info);
    // The type and depth of the file as stored; the choices below depend on these, not on what the
    // conversions make of them.
    int type = png_get_color_type(r->png, r->info);
    bool transparency = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
    // Every image comes out as 8-bit blue, green, red, alpha.
    if (depth == 16) png_set_strip_16(r->png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r->png);
    // Turns the transparency chunk into a real alpha channel. Images with neither the chunk nor
    // alpha of their own get a filler byte of 0xFF below instead.
    if (transparency) png_set_tRNS_to_alpha(r->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r->png);
    if (!transparency && (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE))
        png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
    // Blue first in memory reads as 0xAARRGGBB on a little-endian machine.
    png_set_bgr(r->png);
    png_set_interlace_handling(r->png);
    // Must follow the conversions and precede png_get_rowbytes, which otherwise reports the row
    // size of the stored format.
    png_read_update_info(r->png, r->info);
    r->width = int(png_get_image_width(r->png, r->info));
    r->height = int(png_get_image_height(r->png, r->info));
    size_t rowBytes = png_get_rowbytes(r->png, r->info);
    // Confirms that the conversions gave 4 bytes a pixel: a width of 100 must make rows of 400
    // bytes.
    if (rowBytes != size_t(r->width) * 4 || uint64_t(r->width) * uint64_t(r->height) > kMaxDecodedPixels)
        return Fail(r);
    if (r->sized) r->sized(r->width, r->height, r->context);
    r->pixels = static_cast<uint8_t*>(MEM_ALLOC(rowBytes * size_t(r->height), false));
    MemoryManager::PreferHugePages(r->pixels, rowBytes * size_t(r->height));
    r->rows = static_cast<png_bytep*>(MEM_ALLOC(sizeof(png_bytep) * size_t(r->height), false));
    // The rows point into one block, one straight after the other, so the result has no padding.
    for (int i = 0; i < r->height; ++i) r->rows[i] = r->pixels + size_t(i) * rowBytes;
    png_read_image(r->png, r->rows);
    return true;
}

}  // namespace

uint32_t* PNG_Decode(const void* data, size_t size, int* width, int* height, bool) {
    if (!g_reader) {
        auto* reader = static_cast<PNGReader*>(MEM_ALLOC(sizeof(PNGReader), true));
        reader->data = static_cast<const uint8_t*>(data);
        reader->size = data ? size : 0;
        // Kept before decoding, so that PNG_FreeReader can clean up after a failure as well.
        g_reader = reader;
        if (!ReadPNG(reader)) {
            // Repeats the signature test only to choose the message; the size is tested first
            // because the data may be null.
            DebugConsole->Output(reader->size < 8 || png_sig_cmp(reader->data, 0, 8) != 0
                                     ? "Not a PNG"
                                     : "ReadPNG :: a PNG error occured");
            PNG_FreeReader();
            *width = *height = -1;
            return nullptr;
        }
    }
    *width = g_reader->width;
    *height = g_reader->height;
    return reinterpret_cast<uint32_t*>(g_reader->pixels);
}

uint32_t* PNG_DecodeOwned(const void* data, size_t size, int* width, int* height,
                          void (*sized)(int width, int height, void* context), void* context) {
    PNGReader reader{};
    reader.data = static_cast<const uint8_t*>(data);
    reader.size = data ? size : 0;
    reader.sized = sized;
    reader.context = context;
    bool read = ReadPNG(&reader);
    // The libpng structures and the row table go in either case; the pixels survive only a
    // successful read.
    DestroyStructures(&reader);
    MemoryManager::Free(reader.rows);
    if (!read) {
        MemoryManager::Free(reader.pixels);
        *width = *height = -1;
        return nullptr;
    }
    *width = reader.width;
    *height = reader.height;
    return reinterpret_cast<uint32_t*>(reader.pixels);
}

void PNG_FreeReader() {
    if (!g_reader) return;
    DestroyStructures(g_reader);
    MemoryManager::Free(g_reader->pixels);
    MemoryManager::Free(g_reader->rows);
    MemoryManager::Free(g_reader);
    g_reader = nullptr;
}
