// The texture table: creation from pixels, encoded images, bitmaps and alpha maps, free-slot
// reuse, release and queries.
#include "Files/Graphics/Graphics_Texture.h"

#include <cstring>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"

namespace {

// An array of pointers to separately allocated entries. When the array grows, the entries stay
// where they are, so a pointer to one lasts until the whole table is freed.
struct STextureTable {
    STextureEntry** entries = nullptr;
    int count = 0;
    int capacity = 0;
};
STextureTable g_table;

// The size of the device texture behind a record: an image made from pixels lies at the top
// left of a larger power-of-two texture, so the record's own size is not enough.
void DeviceSize(SD3DTexture* record, int* width, int* height) {
    *width = record->Width();
    *height = record->Height();
    if (record->targetSurface) HostGraphics::SurfaceSize(record->targetSurface, width, height);
}

// A free slot holding the texture; its coordinates scale by the device texture's size.
int StoreEntry(SD3DTexture* texture, int width, int height, int deviceWidth, int deviceHeight) {
    // The slot counts as taken only once valid is set at the end. Sizes are kept in 16 bits, so
    // neither may exceed 65535. An image 100 wide in a device texture 128 wide gets a uScale of
    // 1/128.
    int id = GR_Texture_Alloc_Slot();
    STextureEntry* entry = g_table.entries[id];
    entry->texture = texture;
    entry->width = uint16_t(width);
    entry->height = uint16_t(height);
    entry->uScale = 1.0f / float(deviceWidth);
    entry->vScale = 1.0f / float(deviceHeight);
    entry->valid = 1;
    return id;
}

// Takes the record over: it ends up in a slot, or is released here when it has no device texture
// behind it. Both failures give -1.
int Fill(SD3DTexture* record, int width, int height) {
    if (!record) return -1;
    if (!record->texture) {
        GraphicsAPI_FreeTexture(record);
        return -1;
    }
    int deviceWidth, deviceHeight;
    DeviceSize(record, &deviceWidth, &deviceHeight);
    return StoreEntry(record, width, height, deviceWidth, deviceHeight);
}

}  // namespace

// Reuses the lowest free slot before growing the table by one. The slot is not reserved by this
// call: until its entry is marked valid, a second call returns the same index.
int GR_Texture_Alloc_Slot() {
    for (int i = 0; i < g_table.count; ++i)
        if (!g_table.entries[i]->valid) return i;
    int id = g_table.count;
    MemoryManager::ReallocInPlace(g_table.entries, sizeof(STextureEntry*) * size_t(id + 1), __FILE__, __LINE__);
    g_table.entries[id] = static_cast<STextureEntry*>(MEM_ALLOC(sizeof(STextureEntry), true));
    g_table.count = g_table.capacity = id + 1;
    return id;
}

int GR_Texture_Create_Empty(int width, int height, bool renderTarget) {
    return Fill(GraphicsAPI_CreateTexture(width, height, 1, renderTarget ? 1 : 0, kTexFormatA8R8G8B8), width, height);
}

int GR_Texture_Create_From_Pixels(int width, int height, const void* data, size_t size) {
    SImageInfo info{};
    SD3DTexture* record;
    // Only the byte count tells raw pixels from an encoded image. The product is formed in size_t
    // because width × height × 4 can exceed an int.
    if (width > 0 && height > 0 && size == size_t(width) * size_t(height) * 4)
        record = GraphicsAPI_CreateTextureFromPixels(data, width, height, &info);
    else
        record = GraphicsAPI_CreateTextureFromMemory(data, size, &info, kTexFormatA8R8G8B8);
    // Records the size the caller gave, also for an encoded image; the size reported in info is
    // not used.
    return Fill(record, width, height);
}

int GR_Texture_Create_From_Encoded(const void* data, size_t size) {
    SImageInfo info{};
    SD3DTexture* record = GraphicsAPI_CreateTextureFromMemory(data, size, &info, kTexFormatA8R8G8B8);
    // Here the size comes from the decoded image. A failed creation leaves it at whatever info
    // holds, which does not matter because a null record gives -1 first.
    return Fill(record, int(info.width), int(info.height));
}

int GR_Texture_Create_From_Decoded_PNG(const uint32_t* pixels, int width, int height,
                                       HostGraphics::Texture* madeAhead) {
    SImageInfo info{};
    SD3DTexture* record =
        GraphicsAPI_CreateTextureFromDecodedPNG(pixels, width, height, &info, kTexFormatA8R8G8B8, madeAhead);
    return Fill(record, int(info.width), int(info.height));
}

int GR_Texture_Create_From_Bitmap32(const CBitmap32* bitmap) {
    if (!bitmap) return -1;
    int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    return GR_Texture_Create_From_Pixels(width, height, bitmap->GetData().pixels,
                                         size_t(width) * size_t(height) * 4);
}

int GR_Texture_Create_From_Alpha(int width, int height, const uint8_t* alphaMap) {
    if (width < 1 || height < 1 || !alphaMap) return -1;
    size_t count = size_t(width) * size_t(height);
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(count * 4, false));
    // White in each pixel, with the map's byte as alpha: 0x80 becomes 0x80FFFFFF. The drawing
    // colour alone then decides the hue.
    for (size_t i = 0; i < count; ++i) pixels[i] = 0x00FFFFFFu | uint32_t(alphaMap[i]) << 24;
    int id = GR_Texture_Create_Empty(width, height, false);
    // A texture that could not be filled is given back, so no half-made id escapes. The pixel
    // buffer is freed on both paths.
    if (id >= 0 && !GraphicsAPI_FillTexture(GR_Texture_Get_API_Texture(id), 0, width, height, pixels)) {
        GR_Texture_Free(id);
        id = -1;
    }
    MemoryManager::Free(pixels);
    return id;
}

// On success the table owns the texture and releases it with the slot; on -1 it stays with the
// caller. The scales come from the given size, so that must be the full size of the device
// texture.
int GR_Texture_Wrap(SD3DTexture* texture, int width, int height) {
    if (!texture || width < 1 || height < 1) return -1;
    return StoreEntry(texture, width, height, width, height);
}

// The entry itself stays allocated and its index becomes free for the next texture. An id kept
// after this call may therefore name a different image later.
void GR_Texture_Free(int id) {
    STextureEntry* entry = GR_Texture_Get(id);
    if (!entry) return;
    GraphicsAPI_FreeTexture(entry->texture);
    entry->texture = nullptr;
    entry->valid = 0;
}

void GR_Texture_Free_All() {
    // Surfaces go first, while the table entries of their textures still exist.
    GR_Surface_Free_All();
    for (int i = 0; i < g_table.count; ++i) {
        STextureEntry* entry = g_table.entries[i];
        if (entry->valid) GraphicsAPI_FreeTexture(entry->texture);
        MemoryManager::Free(entry);
    }
    MemoryManager::Free(g_table.entries);
    // Back to an empty table, so textures can be created again, starting from id 0.
    g_table = STextureTable{};
}

// The gate for ids: negative, too large and freed ones all give null, and the range is tested
// before the entry is read.
STextureEntry* GR_Texture_Get(int id) {
    if (id < 0 || id >= g_table.count || !g_table.entries[id]->valid) return nullptr;
    return g_table.entries[id];
}

int GR_Texture_Slot_Count() { return g_table.count; }

bool GR_Texture_Exists(int id) { return GR_Texture_Get(id) != nullptr; }

SD3DTexture* GR_Texture_Get_API_Texture(int id) {
    STextureEntry* entry = GR_Texture_Get(id);
    return entry ? entry->texture : nullptr;
}

// The share of the device texture that the image covers: 100 of 128 texels gives 0.78125. An id
// without a texture gives 1.
float GR_Texture_Get_UV_Width(int id) {
    STextureEntry* entry = GR_Texture_Get(id);
    return entry ? float(entry->width) * entry->uScale : 1.0f;
}

float GR_Texture_Get_UV_Height(int id) {
    STextureEntry* entry = GR_Texture_Get(id);
    return entry ? float(entry->height) * entry->vScale : 1.0f;
}

void GR_Texture_Preload(int id) {
    if (STextureEntry* entry = GR_Texture_Get(id)) GraphicsAPI_PreloadTexture(entry->texture);
}

void GR_Texture_Set_Priority(int id, uint32_t priority) {
    if (STextureEntry* entry = GR_Texture_Get(id)) GraphicsAPI_SetTexturePriority(entry->texture, priority);
}
