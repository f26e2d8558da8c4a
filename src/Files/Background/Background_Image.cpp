// Run-time background images: bitmaps of the background's own with a texture and a page entry
// that names it; made from decoded images, colours, gradients, other backgrounds or the pages.
#include <cstring>
#include <memory>
#include <vector>

#include "Files/Background/Background_Class.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Image_Decode.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/LoadSave.h"
#include "Files/Platform/BitmapLoader.h"
#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager.h"

CBackground::~CBackground() { Release(); }

// Frees what the background owns. A tpe that points at ownEntry is cleared before that memory
// goes, or it would dangle; an entry from elsewhere is not owned and stays set. Size and flags are
// left for the caller to replace.
void CBackground::Release() {
    delete bitmap;
    bitmap = nullptr;
    GR_Texture_Free(texture);
    texture = -1;
    if (ownEntry && tpe == ownEntry) tpe = nullptr;
    MemoryManager::Free(ownEntry);
    ownEntry = nullptr;
}

// Needs bitmap, width, height and preload to be set already. An existing ownEntry is refilled
// instead of replaced, so its address stays the same when the texture is rebuilt.
void CBackground::CreateTexture() {
    GR_Texture_Free(texture);
    texture = GR_Texture_Create_From_Bitmap32(bitmap);
    if (preload) GR_Texture_Preload(texture);
    if (!ownEntry) ownEntry = static_cast<TPE*>(MEM_ALLOC(sizeof(TPE), true));
    // The entry's fields are 16 bits wide. It covers the whole texture untrimmed: for 320 × 200
    // each width in it is 320, each height 200 and each offset 0.
    auto w = int16_t(width), h = int16_t(height);
    *ownEntry = {0, 0, w, h, 0, 0, w, h, w, h, int16_t(texture)};
    tpe = ownEntry;
}

// The image must not be null and stays the caller's; the background keeps a bitmap built from it.
void CBackground::CreateFromBitmap(const IBitmap* image, bool removeBack, bool isSmooth, bool isPreload, int choice) {
    Release();
    transparent = removeBack;
    smooth = isSmooth;
    preload = isPreload;
    width = image->GetWidth();
    height = image->GetHeight();
    const int m = GraphicsAPI_GetMaxTextureSize();
    // Declared outside the block because image may point to it until the bitmap has been built.
    std::unique_ptr<IBitmap> blue;
    if (width > m || height > m) {
        DebugConsole->Output(
            "Error creating background: image width or height exceeds maximum texture size of %d\n", m);
        // Each side is limited by itself: with a maximum of 2048, 4000 × 100 becomes 2048 × 100.
        // The picture is replaced, not scaled down.
        width = width > m ? m : width;
        height = height > m ? m : height;
        blue.reset(CBitmap32(width, height, 0xFF0000).ToBitmap32());
        image = blue.get();
    }
    bitmap = choice == 1 ? new CBitmap32(image, removeBack, isSmooth, true) : new CBitmap32(image, removeBack, isSmooth);
    CreateTexture();
}

void CBackground::CreateColour(int w, int h, int32_t colour, bool isPreload) {
    Release();
    transparent = smooth = 0;
    preload = isPreload;
    bitmap = new CBitmap32(w, h, colour);
    // The size is read back from the bitmap, so the page entry made by CreateTexture matches what
    // the bitmap reports.
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    CreateTexture();
}

void CBackground::CreateGradient(int w, int h, int32_t colour1, int32_t colour2, int kind, bool isPreload) {
    Release();
    transparent = smooth = 0;
    preload = isPreload;
    bitmap = new CBitmap32(w, h, colour1, colour2, kind);
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    CreateTexture();
}

// Decodes to pixels, wraps them in a loader and takes its first image. A failure at any step
// carries on as null to the single check, and the background is then unchanged, since only
// CreateFromBitmap releases the old contents.
bool CBackground::LoadFromData(const char* name, const void* data, size_t size, bool removeBack, bool isSmooth,
                               bool isPreload, int choice) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = Image_Decode(data, size, &w, &h);
    std::unique_ptr<BitmapLoader> loader(pixels.empty() ? nullptr : BitmapLoader::CreateFromPixels(pixels.data(), w, h));
    std::unique_ptr<IBitmap> image(loader ? loader->GetImage(0) : nullptr);
    if (!image) {
        DebugConsole->Output("Failed to decode background data in %s\n", name ? name : "");
        return false;
    }
    CreateFromBitmap(image.get(), removeBack, isSmooth, isPreload, choice);
    return true;
}

bool CBackground::LoadFromFile(const char* path, bool removeBack, bool isSmooth, bool isPreload, int choice) {
    int size = 0;
    // Stays null when neither place has the file, and decoding is then skipped.
    void* data = nullptr;
    if (LoadSave_SaveFileExists(path)) data = LoadSave_ReadSaveFile(path, &size);
    else if (LoadSave_BundleFileExists(path)) data = LoadSave_ReadBundleFile(path, &size);
    GR_Texture_Free(texture);
    texture = -1;
    if (data) LoadFromData(path, data, size_t(size), removeBack, isSmooth, isPreload, choice);
    MemoryManager::Free(data);
    return true;
}

void CBackground::Assign(const CBackground& other) {
    // Without this, Release would delete the very bitmap that is to be copied.
    if (&other == this) return;
    Release();
    width = other.width;
    height = other.height;
    transparent = other.transparent;
    smooth = other.smooth;
    preload = other.preload;
    // Without a bitmap both backgrounds share this page entry. With one, CreateTexture replaces it
    // by an entry of this background's own, so neither depends on the other's texture.
    tpe = other.tpe;
    if (other.bitmap) {
        bitmap = new CBitmap32(*other.bitmap);
        CreateTexture();
    }
}

bool CBackground::MakeBitmapFromPage() {
    if (bitmap || !tpe) return false;
    const STextureEntry* page = GR_Texture_Get(tpe->page);
    // The rectangle must lie wholly on the page before it is read: x 200 with w 100 on a page 256
    // wide is refused.
    if (!page || tpe->x < 0 || tpe->y < 0 || tpe->w < 1 || tpe->h < 1 || tpe->x + tpe->w > page->width ||
        tpe->y + tpe->h > page->height)
        return false;
    uint32_t* pixels = GraphicsAPI_ReadTexturePixels(page->texture, tpe->x, tpe->y, tpe->w, tpe->h);
    if (!pixels) return false;
    std::unique_ptr<BitmapLoader> loader(BitmapLoader::CreateFromPixels(pixels, tpe->w, tpe->h));
    MemoryManager::Free(pixels);
    std::unique_ptr<IBitmap> image(loader ? loader->GetImage(0) : nullptr);
    if (!image) return false;
    bitmap = new CBitmap32(image.get(), false, false, true);
    // The new size is that of the stored rectangle, not the untrimmed frame: an entry 50 wide in a
    // frame of 64 gives 50. It must be set before CreateTexture, which copies it into the new
    // entry.
    width = tpe->w;
    height = tpe->h;
    tpe = nullptr;
    CreateTexture();
    return true;
}

void CBackground::SetAlphaFromBackground(const CBackground& other) {
    if (!bitmap || !other.bitmap) {
        DebugConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    bitmap->SetAlphaFromBitmap(other.bitmap);
    // The texture was made from the bitmap's earlier pixels, so it has to be built again for the
    // new alpha to show.
    CreateTexture();
}

bool CBackground::Save(const char* path) const {
    if (!bitmap || !bitmap->GetData().pixels) {
        DebugConsole->Output("background_save() failed - no bitmap data available\n");
        return false;
    }
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    // Four bytes a pixel, so 10 × 10 takes 400. Red and blue are swapped in this copy, which
    // leaves the bitmap's own pixels in their order.
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 4);
    std::memcpy(bytes.data(), bitmap->GetData().pixels, bytes.size());
    Image_SwapRedBlue(bytes.data(), w, h);
    return write_png_file(path, bytes.data(), w, h);
}
