/*
 * Decodes a JPEG through libjpeg, or the first image of a GIF through giflib, into a new block of
 * 32-bit pixels. Both libraries pull their input from memory through callbacks defined here: a
 * source manager for JPEG, a read function with a cursor for GIF. A libjpeg error jumps back into
 * JPEG_Decode, while giflib reports failure by its return values. Both decoders check the pixel
 * limit before they allocate the output.
 */
#include "Files/Graphics/JPEG_Main.h"

#include <cstdio>
// The JPEG library's header needs size_t and FILE first.
#include <jpeglib.h>
#include <gif_lib.h>

#include <csetjmp>
#include <cstring>

#include "Platform/MemoryManager.h"

namespace {

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to the manager, and JpegErrorExit
    // casts it to the whole JpegError to reach the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// A damaged image ends the decode, not the process.
void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Replaces libjpeg's default, which prints its messages to stderr.
void JpegOutputMessage(j_common_ptr) {}

void SourceNothing(j_decompress_ptr) {}

// At the end of the data the decoder gets an end-of-image marker, so a short image ends.
boolean SourceFill(j_decompress_ptr info) {
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    info->src->next_input_byte = kEnd;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

// A skip beyond the remaining bytes counts as the end of the data: with 200 bytes left, skipping
// 500 switches to the end marker. Skipping exactly 200 leaves an empty buffer, and the next read
// calls SourceFill.
void SourceSkip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    if (size_t(count) > source->bytes_in_buffer) {
        SourceFill(info);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

// The whole image is handed over as one buffer, so libjpeg asks for a refill only when the data
// has run out. Both source and data must outlive the decode, as only pointers are kept.
void JPEG_MemorySource(j_decompress_ptr info, jpeg_source_mgr* source, const void* data, size_t size) {
    source->init_source = SourceNothing;
    source->fill_input_buffer = SourceFill;
    source->skip_input_data = SourceSkip;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = SourceNothing;
    source->next_input_byte = static_cast<const JOCTET*>(data);
    source->bytes_in_buffer = size;
    info->src = source;
}

// ---- GIF ----

struct GifSource {
    const uint8_t* data;
    size_t size, position;
};

int GifRead(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    size_t n = length > 0 ? size_t(length) : 0;
    // The position never passes the size, so the subtraction cannot wrap. Near the end fewer bytes
    // than asked for are returned, which tells giflib that the data ran out.
    if (n > source->size - source->position) n = source->size - source->position;
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return int(n);
}

// The colour index that a graphics control block marks as transparent: bit 0 of its first byte
// says one is given, the fourth byte holds it. With several such blocks the last one counts; -1
// matches no raster value.
int TransparentIndex(const SavedImage& image) {
    int index = -1;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && (block.Bytes[0] & 1))
            index = block.Bytes[3];
    }
    return index;
}

}  // namespace

uint32_t* JPEG_Decode(const void* data, size_t size, int* width, int* height) {
    if (!data || size == 0) return nullptr;
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_source_mgr source;
    // Written before the jump point and read after it.
    uint8_t* volatile row = nullptr;
    uint32_t* volatile pixels = nullptr;
    info.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills the manager with the defaults that this and the next
    // line replace.
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegOutputMessage;
    // A libjpeg error raised later returns here with 1. Row and pixels are still null if the error
    // came before their allocation.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        MemoryManager::Free(row);
        MemoryManager::Free(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    JPEG_MemorySource(&info, &source, data, size);
    int header;
    while ((header = jpeg_read_header(&info, TRUE)) == JPEG_HEADER_TABLES_ONLY) {}
    if (header != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    int w = int(info.output_width), h = int(info.output_height), components = info.output_components;
    // The product is taken in 64 bits so that it cannot overflow. An image of 8192 × 8192 is
    // exactly at the limit and still passes.
    if (w < 1 || h < 1 || uint64_t(w) * uint64_t(h) > kMaxDecodedPixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    row = static_cast<uint8_t*>(MEM_ALLOC(size_t(components) * size_t(w), false));
    pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(w) * size_t(h) * 4, true));
    for (int y = 0; y < h && info.output_scanline < info.output_height; ++y) {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        uint32_t* out = pixels + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + size_t(x) * size_t(components);
            // Bytes 12 34 56 (hex) become 0xFF123456. In the one-component case below, grey 80 is
            // multiplied out to 0x808080 and becomes 0xFF808080.
            if (components == 3)
                out[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            else if (components == 4)
                out[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            else if (components == 1)
                out[x] = 0xFF000000u | uint32_t(p[0]) * 0x010101u;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Freed only after the last libjpeg call, since an error in jpeg_finish_decompress would still
    // jump back and free the row there.
    MemoryManager::Free(row);
    *width = w;
    *height = h;
    return pixels;
}

uint32_t* GIF_Decode(const void* data, size_t size, int* width, int* height) {
    if (!data) return nullptr;
    GifSource source{static_cast<const uint8_t*>(data), size, 0};
    int error = 0;
    // The source's address becomes the UserData that GifRead casts back, so the source must live
    // until the file is closed.
    GifFileType* gif = DGifOpen(&source, GifRead, &error);
    if (!gif) return nullptr;
    int w = gif->SWidth, h = gif->SHeight;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || w < 1 || h < 1 ||
        uint64_t(w) * uint64_t(h) > kMaxDecodedPixels) {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    const SavedImage& image = gif->SavedImages[0];
    // The image's own colour table goes before the one for the whole screen. When there is
    // neither, the loop below writes no pixel.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    int transparent = TransparentIndex(image);
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(w) * size_t(h) * 4, true));
    // The first image at its place on the screen; what it does not cover stays transparent.
    const GifImageDesc& desc = image.ImageDesc;
    for (int y = 0; y < desc.Height; ++y) {
        int sy = desc.Top + y;
        // An image may reach beyond the screen; those rows and columns are skipped, which keeps
        // each write inside the block.
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < desc.Width; ++x) {
            int sx = desc.Left + x;
            if (sx < 0 || sx >= w) continue;
            int index = image.RasterBits[size_t(y) * size_t(desc.Width) + size_t(x)];
            if (!map || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            // A transparent pixel keeps its colour and gets alpha 0.
            uint32_t alpha = index == transparent ? 0 : 0xFF000000u;
            pixels[size_t(sy) * size_t(w) + size_t(sx)] =
                alpha | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
    }
    DGifCloseFile(gif, &error);
    *width = w;
    *height = h;
    return pixels;
}
