/*
 * Picks the JPEG, GIF or PNG decoder from the leading bytes, copies the decoded block into a
 * vector and releases the decoder's memory. The size starts at 0 and leaves as the decoder set it,
 * so unknown bytes give 0 and a bad PNG gives -1.
 */
#include "Files/Graphics/Image_Decode.h"

#include <cstring>

#include "Files/Graphics/JPEG_Main.h"
#include "Files/Graphics/PNG_Main.h"
#include "Platform/MemoryManager.h"

std::vector<uint32_t> Image_Decode(const void* data, size_t size, int* width, int* height) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!data) return pixels;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        uint32_t* decoded = JPEG_Decode(data, size, &w, &h);
        if (decoded) pixels.assign(decoded, decoded + size_t(w) * size_t(h));
        MemoryManager::Free(decoded);
    } else if (size >= 4 && std::memcmp(bytes, "GIF8", 4) == 0) {
        uint32_t* decoded = GIF_Decode(data, size, &w, &h);
        if (decoded) pixels.assign(decoded, decoded + size_t(w) * size_t(h));
        MemoryManager::Free(decoded);
    } else if (size >= 4 && std::memcmp(bytes, "\x89PNG", 4) == 0) {
        const uint32_t* decoded = PNG_Decode(data, size, &w, &h, false);
        if (decoded) pixels.assign(decoded, decoded + size_t(w) * size_t(h));
        // The pixels belong to the kept reader, so it goes only after the copy; left alive, it
        // would answer the next PNG_Decode with this image.
        PNG_FreeReader();
    }
    *width = w;
    *height = h;
    return pixels;
}
