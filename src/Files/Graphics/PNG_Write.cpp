// The PNG writer on libpng: 8-bit RGBA, no interlacing, default compression and filters.
#include "Files/Graphics/PNG_Write.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Platform/MemoryManager.h"

namespace {

// The writer's state across the guarded phases; libpng's errors jump back into the current one.
struct SPngWrite {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;

    // Cleans up on every return from write_png_file, however far it got. The libpng structure goes
    // before the file it writes to.
    ~SPngWrite() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        MemoryManager::Free(rows);
        if (file) std::fclose(file);
    }
};

// Each phase runs under its own recovery point; a libpng error inside it reports the phase.
template <class Phase>
bool Guarded(SPngWrite& w, const char* failure, Phase phase) {
    // Set anew for each phase, because a jump into a Guarded call that has already returned would
    // be undefined. A jump also skips destructors, so a phase should create no objects that need
    // them.
    if (setjmp(png_jmpbuf(w.png))) {
        DebugConsole->Output("%s", failure);
        return false;
    }
    phase();
    return true;
}

}  // namespace

bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height) {
    if (!fileName || !pixels || width < 1 || height < 1) return false;
    std::string path = LoadSave_ResolveSavePath(fileName);
    if (path.empty()) return false;
    // Comes before fopen, which does not create missing directories.
    File_CreateDirectoryForPath(path.c_str());
    SPngWrite w;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) return false;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Checked before the first phase, since Guarded needs the structure for its jump buffer.
    if (!w.png) {
        DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    w.info = png_create_info_struct(w.png);
    if (!w.info) {
        DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
        return false;
    }
    w.rows = static_cast<png_bytep*>(MEM_ALLOC(sizeof(png_bytep) * size_t(height), false));
    // Row y starts y × width × 4 bytes in: at width 100, row 2 starts at byte 800. The const_cast
    // only suits libpng's row type; writing does not change the pixels.
    for (int y = 0; y < height; ++y)
        w.rows[y] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * 4);
    // The phases run in order and the first failure stops the chain. The final fflush pushes out
    // buffered bytes, so that a full disk, for example, is reported as false.
    return Guarded(w, "[write_png_file] Error during init_io\n", [&] { png_init_io(w.png, w.file); }) &&
           Guarded(w, "[write_png_file] Error during writing header\n",
                   [&] {
                       png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 8,
                                    PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                                    PNG_FILTER_TYPE_DEFAULT);
                       png_write_info(w.png, w.info);
                   }) &&
           Guarded(w, "[write_png_file] Error during writing bytes", [&] { png_write_image(w.png, w.rows); }) &&
           Guarded(w, "[write_png_file] Error during end of write", [&] { png_write_end(w.png, nullptr); }) &&
           std::fflush(w.file) == 0;
}

// Works in place: 12 34 56 78 becomes 56 34 12 78, and a second call restores it.
void Image_SwapRedBlue(uint8_t* pixels, int width, int height) {
    if (width < 1 || height < 1) return;
    size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

void Image_SetOpaque(uint8_t* pixels, int width, int height) {
    if (width < 1 || height < 1) return;
    // Widened before multiplying, so that large sizes do not overflow int.
    size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0xFF;
}

namespace {

// One side: wide as 64-bit, so that no sum of script values overflows.
bool ClipSpan(int* start, int* length, int limit) {
    int64_t s = *start, n = *length;
    // The part before 0 is cut off: start -5 with length 20 becomes start 0 with length 15, and a
    // limit of 10 then leaves length 10.
    if (s < 0) n += s, s = 0;
    if (s + n > limit) n = int64_t(limit) - s;
    // A span wholly outside ends here, such as start 12 at limit 10, where the length becomes -2.
    // The caller's values are then left as they were.
    if (n < 1) return false;
    *start = int(s), *length = int(n);
    return true;
}

}  // namespace

// The sides are clipped in turn, so when only the vertical one fails, x and width have already
// been changed. Use the rectangle only on true.
bool Image_ClipRectangle(int* x, int* y, int* width, int* height, int limitWidth, int limitHeight) {
    return ClipSpan(x, width, limitWidth) && ClipSpan(y, height, limitHeight);
}
