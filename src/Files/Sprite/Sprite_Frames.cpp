// Run-time sprite frames: bitmaps of the sprite's own with one texture each and page entries
// that name those textures; the box and masks that follow them; frames read back from the
// game file's pages; masks by shape; saving frames as PNG files.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/PNG_Main.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/LoadSave.h"
#include "Files/Platform/BitmapLoader.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Animation/SkeletonSprite.h"
#include "Platform/MemoryManager.h"

namespace {

// A transparent bitmap of that size.
CBitmap32* ClearBitmap(int width, int height) {
    auto* bitmap = new CBitmap32(width, height, 0);
    SPixelBuffer& data = bitmap->GetData();
    if (data.pixels) std::memset(data.pixels, 0, size_t(width) * size_t(height) * 4);
    return bitmap;
}

// Writes 0xAARRGGBB pixels as a PNG file of the save area.
bool WritePng(const char* path, const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4);
    // Works on a copy because the swap changes the bytes in place and the caller's pixels must
    // stay as they are. On a little-endian machine 0xFF112233 lies as 33 22 11 FF and is written
    // as 11 22 33 FF.
    std::memcpy(bytes.data(), pixels, bytes.size());
    Image_SwapRedBlue(bytes.data(), width, height);
    return write_png_file(path, bytes.data(), width, height);
}

}  // namespace

// The save area is searched first, so a saved file hides a bundled one of the same name. The
// callers here release the result with MemoryManager::Free; null means that neither place has the
// file.
void* Sprite_ReadFile(const char* path, int* size) {
    if (LoadSave_SaveFileExists(path)) return LoadSave_ReadSaveFile(path, size);
    if (LoadSave_BundleFileExists(path)) return LoadSave_ReadBundleFile(path, size);
    return nullptr;
}

bool CSprite::LoadVectorFile(const char* path, int32_t xorigin, int32_t yorigin) {
    int size = 0;
    void* data = Sprite_ReadFile(path, &size);
    if (!data) return false;
    const bool ok = LoadVectorData(static_cast<const uint8_t*>(data), size_t(size), xorigin, yorigin);
    // The file is released whether or not the load worked, so the vector data must not point into
    // it.
    MemoryManager::Free(data);
    return ok;
}

// Releases the bitmaps, the textures and the arrays. Of frames only the pointer array goes,
// because the entries it names are either in ownEntries or belong to the game file's pages. The
// cleared pointers and counts allow a second call; frameCount is left for CreateTextures to set.
void CSprite::FreeFrames() {
    for (int32_t i = 0; i < bitmapCount; ++i) delete bitmaps[i];
    MemoryManager::Free(bitmaps);
    for (int32_t i = 0; i < textureCount; ++i) GR_Texture_Free(textures[i]);
    MemoryManager::Free(textures);
    MemoryManager::Free(ownEntries);
    MemoryManager::Free(frames);
    bitmaps = nullptr;
    textures = nullptr;
    ownEntries = nullptr;
    frames = nullptr;
    bitmapCount = textureCount = ownEntryCount = 0;
    ownPageEntries = 0;
}

// The order matters: CreateTextures sets frameCount and ownPageEntries, which the box and the
// masks depend on. Any change to bitmaps has to end with this call.
void CSprite::RebuildFrames() {
    CreateTextures();
    CalcBoundingBox();
    BuildMasks();
}

// Makes textures and page entries anew from bitmaps, which stay as they are. The frames array is
// replaced together with ownEntries because its pointers lead into it.
void CSprite::CreateTextures() {
    for (int32_t i = 0; i < textureCount; ++i) GR_Texture_Free(textures[i]);
    MemoryManager::Free(textures);
    MemoryManager::Free(ownEntries);
    MemoryManager::Free(frames);
    // At least one slot, so that frames is allocated even for a sprite without frames.
    const size_t slots = size_t(bitmapCount > 0 ? bitmapCount : 1);
    textures = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * slots, true));
    ownEntries = static_cast<TPE*>(MEM_ALLOC(sizeof(TPE) * slots, true));
    frames = static_cast<const TPE**>(MEM_ALLOC(sizeof(TPE*) * slots, true));
    textureCount = ownEntryCount = frameCount = bitmapCount;
    ownPageEntries = 1;
    for (int32_t i = 0; i < bitmapCount; ++i) {
        textures[i] = GR_Texture_Create_From_Bitmap32(bitmaps[i]);
        if (preload) GR_Texture_Preload(textures[i]);
        auto w = int16_t(bitmaps[i]->GetWidth()), h = int16_t(bitmaps[i]->GetHeight());
        // Each frame fills its whole texture, so the entry starts at 0, 0 with no offset, and its
        // drawn size equals its frame size. The entry holds 16-bit numbers, so a side must not
        // exceed 32767.
        ownEntries[i] = {0, 0, w, h, 0, 0, w, h, w, h, int16_t(textures[i])};
        frames[i] = &ownEntries[i];
    }
}

// Takes over the bitmaps but not the array that lists them, so callers may pass a local vector.
// The old frames are freed first; the new ones must therefore not be the sprite's own current
// bitmaps.
void CSprite::SetFrames(CBitmap32** newFrames, int32_t count, int32_t xorigin, int32_t yorigin, bool isPrecise,
                        bool isTransparent, bool isSmooth, bool isPreload) {
    FreeMasks();
    FreeFrames();
    bitmaps = static_cast<CBitmap32**>(MEM_ALLOC(sizeof(CBitmap32*) * size_t(count > 0 ? count : 1), true));
    for (int32_t i = 0; i < count; ++i) bitmaps[i] = newFrames[i];
    bitmapCount = count;
    kind = kSpriteBitmap;
    // The first frame sets the size for the whole sprite. Later frames aren't resized here, and
    // CollisionMask finds no solid pixels by alpha in one of another size. Without frames the
    // sprite is 1 by 1.
    width = count > 0 ? bitmaps[0]->GetWidth() : 1;
    height = count > 0 ? bitmaps[0]->GetHeight() : 1;
    originX = xorigin;
    originY = yorigin;
    // Mode 0 lets CalcBoundingBox derive the box anew; a box set by hand before doesn't survive
    // new frames.
    bboxMode = 0;
    precise = isPrecise;
    transparent = isTransparent;
    smooth = isSmooth;
    preload = isPreload;
    RebuildFrames();
}

bool CSprite::LoadStrip(const uint32_t* pixels, int32_t w, int32_t h, int32_t count, bool removeBack, bool isSmooth,
                        bool isPreload, int32_t xorigin, int32_t yorigin, bool isPrecise) {
    if (count < 1) count = 1;
    DebugConsole->Output("calling pLoader->Create\n");
    std::unique_ptr<BitmapLoader> loader(BitmapLoader::CreateFromPixels(pixels, w, h));
    std::unique_ptr<IBitmap> image(loader ? loader->GetImage(0) : nullptr);
    // Fewer columns than frames would leave each frame without width, so that is refused before
    // the sprite is changed.
    if (!image || w / count < 1) {
        DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    DebugConsole->Output("calling Clear()\n");
    DebugConsole->Output("About to get widths and heights\n");
    DebugConsole->Output("TBitmap has w=%d, h=%d\n", image->GetWidth(), image->GetHeight());
    const CBitmap32 whole(image.get(), removeBack, isSmooth, !removeBack);
    // Columns left over by the division are dropped: 100 pixels in 3 frames gives 33 each,
    // starting at 0, 33 and 66, and column 99 is unused.
    const int32_t frameWidth = w / count;
    std::vector<CBitmap32*> strips;
    for (int32_t i = 0; i < count; ++i) strips.push_back(new CBitmap32(whole, i * frameWidth, 0, frameWidth, h));
    // From here the sprite owns the strips, and removeBack also serves as its transparent flag.
    SetFrames(strips.data(), count, xorigin, yorigin, isPrecise, removeBack, isSmooth, isPreload);
    return true;
}

bool CSprite::LoadFromFile(const char* path, int32_t count, bool removeBack, bool isSmooth, bool,
                           int32_t xorigin, int32_t yorigin, bool isPrecise) {
    const size_t length = std::strlen(path);
    // The length test keeps the pointer from going before the start of a short path. Case is
    // ignored, so .JSON is a skeleton too.
    if (length >= 5 && strcasecmp(path + length - 5, ".json") == 0) {
        auto* loaded = new CSkeletonSprite;
        if (!loaded->LoadFromFile(path)) {
            delete loaded;
            return false;
        }
        // The old contents go only after the skeleton has loaded, so a failed load leaves the
        // sprite unchanged.
        ClearKeepingPlace();
        skeleton = loaded;
        kind = kSpriteSkeleton;
        // A count this large passes the frameCount tests elsewhere, and SaveStrip refuses it since
        // there are never that many bitmaps.
        frameCount = 0x7FFFFFFF;
        originX = xorigin;
        originY = yorigin;
        return true;
    }
    int size = 0;
    void* data = Sprite_ReadFile(path, &size);
    if (!data) return false;
    int w = 0, h = 0;
    const uint32_t* pixels = PNG_Decode(data, size_t(size), &w, &h, false);
    std::vector<uint32_t> copy;
    // The pixels are copied out before the reader is released; after that the pointer is only
    // compared with null.
    if (pixels) copy.assign(pixels, pixels + size_t(w) * size_t(h));
    PNG_FreeReader();
    MemoryManager::Free(data);
    if (!pixels) {
        DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    // A sprite loaded from a file is always preloaded, whatever the caller asked.
    return LoadStrip(copy.data(), w, h, count, removeBack, isSmooth, true, xorigin, yorigin, isPrecise);
}

// Turns a sprite that draws from texture pages into one with its own bitmaps. It is all or
// nothing: if one frame can't be read, the bitmaps made so far are deleted and the sprite stays
// unchanged.
bool CSprite::FramesFromPages() {
    if (kind != kSpriteBitmap || !frames) return false;
    std::vector<CBitmap32*> read;
    bool ok = true;
    for (int32_t i = 0; i < frameCount && ok; ++i) {
        const TPE* tpe = frames[i];
        const STextureEntry* page = tpe ? GR_Texture_Get(tpe->page) : nullptr;
        // The entry must lie wholly inside its page and have a size before anything is read. A
        // missing entry or page fails the same way.
        ok = page && tpe->x >= 0 && tpe->y >= 0 && tpe->w > 0 && tpe->h > 0 && tpe->x + tpe->w <= page->width &&
             tpe->y + tpe->h <= page->height && tpe->frameW > 0 && tpe->frameH > 0;
        uint32_t* pixels = ok ? GraphicsAPI_ReadTexturePixels(page->texture, tpe->x, tpe->y, tpe->w, tpe->h) : nullptr;
        ok = pixels != nullptr;
        if (!ok) break;
        CBitmap32* bitmap = ClearBitmap(tpe->frameW, tpe->frameH);
        uint32_t* target = bitmap->GetData().pixels;
        for (int y = 0; y < tpe->h; ++y)
            for (int x = 0; x < tpe->w; ++x) {
                // A page may hold only a trimmed part of the frame, and the target offset puts it
                // back: with offset 6, 4 in a frame 32 wide, the first pixel goes to 4 * 32 + 6 =
                // 134. The rest stays transparent, and pixels beyond the frame are skipped.
                int tx = tpe->targetX + x, ty = tpe->targetY + y;
                if (tx >= 0 && ty >= 0 && tx < tpe->frameW && ty < tpe->frameH)
                    target[size_t(ty) * size_t(tpe->frameW) + size_t(tx)] = pixels[size_t(y) * size_t(tpe->w) + size_t(x)];
            }
        MemoryManager::Free(pixels);
        read.push_back(bitmap);
    }
    if (!ok) {
        for (CBitmap32* bitmap : read) delete bitmap;
        return false;
    }
    // SetFrames frees the frames array, so this waits until every entry has been read.
    SetFrames(read.data(), int32_t(read.size()), originX, originY, precise, transparent, smooth, preload);
    return true;
}

void CSprite::CopyFrom(const CSprite& other) {
    Clear();
    std::vector<CBitmap32*> copies;
    // Bitmaps are copied, not shared, because each sprite deletes its own.
    for (int32_t i = 0; i < other.bitmapCount; ++i) copies.push_back(new CBitmap32(*other.bitmaps[i]));
    if (other.bitmapCount == 0 && other.frames) {
        // A game-file sprite: its frames come back from the pages.
        // A sprite without frames keeps one empty slot, as the loader gives it.
        frames = static_cast<const TPE**>(MEM_ALLOC(sizeof(TPE*) * size_t(std::max(other.frameCount, 1)), true));
        std::copy(other.frames, other.frames + other.frameCount, frames);
        frameCount = other.frameCount;
        kind = other.kind;
        originX = other.originX, originY = other.originY;
        precise = other.precise, transparent = other.transparent, smooth = other.smooth, preload = other.preload;
        // The result may be ignored: on failure the copied entry pointers stay, and the sprite
        // draws from the source's pages.
        FramesFromPages();
    } else {
        SetFrames(copies.data(), int32_t(copies.size()), other.originX, other.originY, other.precise, other.transparent,
                  other.smooth, other.preload);
    }
    // SetFrames takes the size from the first bitmap and resets kind and bboxMode, so these are
    // copied afterwards. The box and the masks are then worked out again from the restored values.
    width = other.width;
    height = other.height;
    bboxMode = other.bboxMode;
    bboxLeft = other.bboxLeft, bboxTop = other.bboxTop, bboxRight = other.bboxRight, bboxBottom = other.bboxBottom;
    kind = other.kind;
    CalcBoundingBox();
    BuildMasks();
}

// Takes over the bitmap, which FreeFrames later deletes. The first frame gives the sprite its
// size, and later ones are resized to it.
void CSprite::AddFrame(CBitmap32* bitmap) {
    if (bitmapCount == 0) {
        width = bitmap->GetWidth();
        height = bitmap->GetHeight();
    } else {
        bitmap->Resize(width, height);
    }
    MemoryManager::ReallocInPlace(bitmaps, sizeof(CBitmap32*) * size_t(bitmapCount + 1), __FILE__, __LINE__);
    bitmaps[bitmapCount++] = bitmap;
    RebuildFrames();
}

void CSprite::MergeFrames(const CSprite& other) {
    if (other.bitmapCount == 0) return;
    MemoryManager::ReallocInPlace(bitmaps, sizeof(CBitmap32*) * size_t(bitmapCount + other.bitmapCount), __FILE__,
                                  __LINE__);
    for (int32_t i = 0; i < other.bitmapCount; ++i) {
        auto* copy = new CBitmap32(*other.bitmaps[i]);
        // Only a sprite that had no frames takes its size from the first copy; otherwise the
        // copies are fitted to the existing size.
        if (bitmapCount == 0 && i == 0) {
            width = copy->GetWidth();
            height = copy->GetHeight();
        }
        copy->Resize(width, height);
        bitmaps[bitmapCount++] = copy;
    }
    RebuildFrames();
}

void CSprite::SetAlphaFrom(const CSprite& other) {
    if (other.bitmapCount == 0) return;
    // The other sprite's frames repeat when it has fewer: with 5 frames here and 2 there, the
    // alpha comes from 0, 1, 0, 1, 0. The test above keeps the divisor from being 0.
    for (int32_t i = 0; i < bitmapCount; ++i) bitmaps[i]->SetAlphaFromBitmap(other.bitmaps[i % other.bitmapCount]);
    RebuildFrames();
}

void CSprite::CalcBoundingBox() {
    // The radius is computed before any return, since the view test in Draw needs it in every
    // mode.
    boundingRadius = ComputeBoundingRadius();
    // Mode 2 is a box set by hand and stays. Mode 1, or an opaque sprite, takes the whole frame;
    // otherwise a transparent bitmap sprite takes the box around its pixels in all frames.
    if (bboxMode == 2) return;
    if (!transparent || bboxMode == 1) {
        bboxLeft = bboxTop = 0;
        bboxRight = width - 1;
        bboxBottom = height - 1;
    }
    if (frameCount == 0) {
        bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
        return;
    }
    // Without bitmaps there are no pixels to measure, so a transparent sprite on the game file's
    // pages keeps the box it has.
    if (kind != kSpriteBitmap || !transparent || bboxMode == 1 || bitmapCount == 0) return;
    // Starts inside out so that every frame's box widens it: at width 32, frames spanning 5..20
    // and 8..25 give left 5 and right 25.
    bboxLeft = width - 1, bboxTop = height - 1, bboxRight = 0, bboxBottom = 0;
    for (int32_t i = 0; i < bitmapCount; ++i) {
        SBoundingBox* box = bitmaps[i]->GetBoundingBox();
        // A frame without pixels of any alpha adds a box of zeros.
        if (box->left > box->right) *box = {0, 0, 0, 0};
        bboxLeft = std::min(bboxLeft, box->left), bboxTop = std::min(bboxTop, box->top);
        bboxRight = std::max(bboxRight, box->right), bboxBottom = std::max(bboxBottom, box->bottom);
        MemoryManager::Free(box);
    }
}

void CSprite::BuildMasks() {
    // The masks of a sprite on the game file's page entries came with the file and stay.
    if (frames && !ownPageEntries) return;
    FreeMasks();
    if (!precise || !transparent || bitmapCount == 0 || kind != kSpriteBitmap) return;
    // Mode -1 leaves the box alone, and shape 0 with tolerance 0 makes every pixel with some alpha
    // solid.
    CollisionMask(true, -1, 0, 0, 0, 0, 0, 0);
}

void CSprite::CollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t shape, uint32_t tolerance) {
    precise = 1;
    FreeMasks();
    // Masks are made from frame pixels: a sprite on the game file's pages reads its frames back
    // first (which leaves it drawing from pages of its own); without them it keeps no masks.
    if (frames && !ownPageEntries && !FramesFromPages()) return;
    // Needed a second time: FramesFromPages goes through SetFrames, whose rebuild may have made
    // default masks already. That inner build doesn't read the pages again, because ownPageEntries
    // is set by then.
    FreeMasks();
    if (mode == 0 || mode == 1) {
        bboxLeft = bboxTop = 0, bboxRight = width - 1, bboxBottom = height - 1;
    } else if (mode == 2) {
        bboxLeft = left, bboxTop = top, bboxRight = right, bboxBottom = bottom;
    }
    const int32_t count = bitmapCount;
    const size_t bytes = size_t(width) * size_t(height);
    masks = static_cast<SSpriteMask*>(MEM_ALLOC(sizeof(SSpriteMask) * size_t(count > 0 ? count : 1), true));
    maskCount = count;
    hasMasks = 1;
    masksPerFrame = 1;
    const int32_t cx = (bboxLeft + bboxRight) / 2, cy = (bboxTop + bboxBottom) / 2;
    // The extra half keeps the divisor above 0 for a box one pixel wide and takes in the edge
    // pixels: for 0..8 the centre is 4 and the radius 4.5.
    const double rx = cx - bboxLeft + 0.5, ry = cy - bboxTop + 0.5;
    for (int32_t f = 0; f < count; ++f) {
        uint8_t* mask = static_cast<uint8_t*>(MEM_ALLOC(bytes ? bytes : 1, true));
        masks[f] = {uint32_t(bytes), mask};
        const CBitmap32* bitmap = bitmaps[f];
        // Alpha is read with the sprite's width as the row length, which holds only for a bitmap
        // of the same size.
        const bool samePixels = bitmap->GetWidth() == width && bitmap->GetHeight() == height;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                bool solid;
                if (shape == 0) {
                    // The alpha above the tolerance (0 to 255).
                    solid = samePixels && (bitmap->GetData().pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) > tolerance;
                } else if (x < bboxLeft || x > bboxRight || y < bboxTop || y > bboxBottom) {
                    solid = false;
                } else if (shape == 1) {
                    solid = true;
                } else {
                    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                    // Shape 2 is an ellipse and anything higher a diamond. In a box of 0..8 both
                    // ways, the left middle pixel gives 4 / 4.5 = 0.89 and is solid in both; the
                    // corner gives 1.58 and 1.78 and is in neither.
                    solid = shape == 2 ? dx * dx + dy * dy < 1 : std::fabs(dx) + std::fabs(dy) < 1;
                }
                if (!separate && f > 0 && masks[0].bytes[size_t(y) * size_t(width) + size_t(x)]) solid = true;
                mask[size_t(y) * size_t(width) + size_t(x)] = solid;
            }
    }
}

bool CSprite::SaveFrame(int32_t frame, const char* path) const {
    if (bitmapCount == 0) {
        DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
        return false;
    }
    // The frame number is wrapped into the bitmap count, which the test above has shown to be
    // non-zero.
    const CBitmap32* bitmap = bitmaps[WrapFrame(frame, bitmapCount)];
    return WritePng(path, bitmap->GetData().pixels, bitmap->GetWidth(), bitmap->GetHeight());
}

bool CSprite::SaveStrip(const char* path) const {
    if (frameCount <= 0) return false;
    if (bitmapCount < frameCount) {
        DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
        return false;
    }
    const int32_t stripWidth = width * frameCount;
    // The strip starts as opaque black, which remains wherever a bitmap is smaller than the
    // sprite.
    std::vector<uint32_t> strip(size_t(stripWidth) * size_t(height), 0xFF000000u);
    for (int32_t f = 0; f < frameCount; ++f) {
        const CBitmap32* bitmap = bitmaps[f];
        // Copying no more than the sprite's size keeps a wider bitmap from running into the next
        // frame's columns. At width 32, frame 3 starts at column 96.
        const int32_t w = std::min(width, bitmap->GetWidth()), h = std::min(height, bitmap->GetHeight());
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(&strip[size_t(y) * size_t(stripWidth) + size_t(f) * size_t(width)],
                        bitmap->GetData().pixels + size_t(y) * size_t(bitmap->GetWidth()), size_t(w) * 4);
    }
    return WritePng(path, strip.data(), stripWidth, height);
}
