// Device textures: creation (empty, from pixels, from encoded images and "RAW " blocks),
// filling, region updates and release.
#include <algorithm>
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/JPEG_Main.h"
#include "Files/Graphics/PNG_Main.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kMaxTextureSize = 4096;
constexpr uint32_t kFailureCode = 0x80004005u;

SD3DTexture* g_textures;  // every record, newest first

// Rounds up to a power of two but stops at the limit: 300 gives 512, 256 stays 256 and 5000 gives
// 4096.
int PowerOfTwo(int size) {
    int p = 1;
    while (p < size && p < kMaxTextureSize) p *= 2;
    return p;
}

// Sizes are stored less one: width in bits 0 to 12, height in bits 13 to 25, levels in the top
// six. 256 x 128 with one level gives 0xFE0FF. A level count of 0 wraps round and is stored as 63.
uint32_t PackSize(int width, int height, int levels) {
    return uint32_t(width - 1) | uint32_t(height - 1) << 13 | (uint32_t(levels - 1) & 0x3F) << 26;
}

int BytesPerPixel(const SD3DTexture* record) { return record->format == kTexFormatA4R4G4B4 ? 2 : 4; }

// Puts the record on the list at once, so from here on it has to go through
// GraphicsAPI_FreeTexture, which unlinks it.
SD3DTexture* NewRecord(int format, uint32_t packedSize) {
    auto* record = static_cast<SD3DTexture*>(MEM_ALLOC(sizeof(SD3DTexture), true));
    record->format = format;
    record->packedSize = packedSize;
    record->next = g_textures;
    g_textures = record;
    return record;
}

void Unlink(SD3DTexture* record) {
    // Walks the links rather than the records, so removing the newest record needs no special
    // case.
    for (SD3DTexture** link = &g_textures; *link; link = &(*link)->next)
        if (*link == record) {
            *link = record->next;
            return;
        }
}

bool SizeFits(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxTextureSize && height <= kMaxTextureSize;
}

// Gives the record a device texture of width x height holding its pixels: the one made ahead
// for it when given (taken over), else a new one; the record keeps no texture when the device
// refuses it.
SD3DTexture* AttachUploaded(SD3DTexture* record, int width, int height, HostGraphics::Format format,
                            const void* pixels, HostGraphics::Texture* madeAhead = nullptr) {
    HostGraphics::Texture* texture = madeAhead;
    // The row pitch assumes four bytes per pixel. When the upload fails, the texture made ahead is
    // given up and a new one is tried.
    if (texture && !HostGraphics::UploadTexture(texture, 0, 0, width, height, pixels, width * 4)) {
        HostGraphics::Release(texture);
        texture = nullptr;
    }
    if (!texture) texture = HostGraphics::CreateTexture(width, height, format, pixels);
    if (!texture) return record;
    record->texture = texture;
    // The record holds this surface beside the texture, and GraphicsAPI_FreeTexture releases both.
    // No pixel copy is set, so GraphicsAPI_FillTexture and GraphicsAPI_UpdateTextureRegion refuse
    // such a record.
    record->targetSurface = HostGraphics::TextureSurface(texture);
    record->flags = 0x10;
    return record;
}

// A record for a decoded image: a texture of the image's own size made with its pixels, no pixel
// copy. With a texture, info describes the image and the file format it came from.
SD3DTexture* RecordFromImage(const uint32_t* pixels, int width, int height, int format, uint32_t fileFormat,
                             SImageInfo* info, HostGraphics::Texture* madeAhead = nullptr) {
    // A record is returned even when decoding failed or the size does not fit, so callers must
    // look at its texture as well as at the pointer. An unfit size is stored as 0, which is also
    // what 1 x 1 packs to.
    SD3DTexture* record = NewRecord(format, SizeFits(width, height) ? PackSize(width, height, 1) : 0);
    if (!pixels || !SizeFits(width, height)) {
        // Ownership of the texture made ahead passed to this call, so it has to be released on
        // this way out too.
        HostGraphics::Release(madeAhead);
        return record;
    }
    AttachUploaded(record, width, height, HostGraphics::Format::A8R8G8B8, pixels, madeAhead);
    if (record->texture) *info = {uint32_t(width), uint32_t(height), 32, 1, uint32_t(format), 3, fileFormat};
    return record;
}

// The first level of a DDS image in one of the block-compressed or 32-bit formats.
SD3DTexture* RecordFromDds(const uint8_t* data, size_t size, int format, SImageInfo* info) {
    auto u32 = [data](size_t at) { return ReadU32(data + at); };
    // The magic and the 124-byte header take 128 bytes; checking that first keeps the reads below
    // inside the data.
    if (size < 128 || u32(4) != 124) return nullptr;
    int height = int(u32(12)), width = int(u32(16));
    uint32_t pixelFlags = u32(80), fourCC = u32(84), bits = u32(88);
    HostGraphics::Format deviceFormat;
    size_t bytes;
    // Compressed formats store 4 x 4 blocks, with partial ones rounded up: 10 x 6 pixels need 3 x
    // 2 = 6 blocks, so 48 bytes at 8 per block or 96 at 16.
    size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    if ((pixelFlags & 0x4) && (fourCC == 0x31545844u)) {  // "DXT1"
        deviceFormat = HostGraphics::Format::DXT1, bytes = blocks * 8;
    } else if ((pixelFlags & 0x4) && (fourCC == 0x32545844u || fourCC == 0x33545844u)) {
        deviceFormat = HostGraphics::Format::DXT3, bytes = blocks * 16;
    } else if ((pixelFlags & 0x4) && (fourCC == 0x34545844u || fourCC == 0x35545844u)) {
        deviceFormat = HostGraphics::Format::DXT5, bytes = blocks * 16;
    } else if ((pixelFlags & 0x40) && bits == 32 && u32(92) == 0xFF0000u) {
        deviceFormat = HostGraphics::Format::A8R8G8B8, bytes = size_t(width) * size_t(height) * 4;
    } else {
        return nullptr;
    }
    // The subtraction cannot wrap, as size is at least 128 here. From this point info is filled in
    // even if the device then refuses the texture, unlike in RecordFromImage.
    if (!SizeFits(width, height) || size - 128 < bytes) return nullptr;
    *info = {uint32_t(width), uint32_t(height), 32, 1, uint32_t(format), 3, 4};
    SD3DTexture* record = NewRecord(format, PackSize(width, height, 1));
    return AttachUploaded(record, width, height, deviceFormat, data + 128);
}

// Reads a 16-byte header, the tag followed by width, height and kind, then the pixels: four bytes
// each for kind 0, two for kind 1.
SD3DTexture* RecordFromRaw(const uint8_t* data, size_t size, SImageInfo* info) {
    auto u32 = [data](size_t at) { return ReadU32(data + at); };
    if (size < 16) return nullptr;
    uint32_t width = u32(4), height = u32(8), kind = u32(12);
    // Bounding both sides before the multiplication keeps the byte count at 64 MiB or less.
    if (kind > 1 || width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) return nullptr;
    size_t bytes = size_t(width) * size_t(height) * (kind == 0 ? 4 : 2);
    if (size - 16 < bytes) return nullptr;
    // The block belongs to the game file; the converted pixels go into a copy.
    auto* pixels = static_cast<uint8_t*>(MEM_ALLOC(bytes, false));
    std::memcpy(pixels, data + 16, bytes);
    if (kind == 0) {
        // Swaps the first and third bytes of each pixel and leaves the other two: 11 22 33 44
        // becomes 33 22 11 44.
        for (size_t i = 0; i < bytes; i += 4) std::swap(pixels[i], pixels[i + 2]);
    } else {
        for (size_t i = 0; i < bytes; i += 2) {
            uint16_t v = uint16_t(pixels[i] | pixels[i + 1] << 8);
            // Reverses the order of the four nibbles: 0x1234 becomes 0x4321.
            v = uint16_t((v & 0xF) << 12 | (v & 0xF0) << 4 | (v & 0xF00) >> 4 | (v & 0xF000) >> 12);
            pixels[i] = uint8_t(v), pixels[i + 1] = uint8_t(v >> 8);
        }
    }
    int format = kind == 0 ? kTexFormatA8R8G8B8 : kTexFormatA4R4G4B4;
    *info = {width, height, kind == 0 ? 32u : 16u, 0, uint32_t(format), 0xFFFFFFFFu, uint32_t(format)};
    SD3DTexture* record = GraphicsAPI_CreateTexture(int(width), int(height), 0, 0, format);
    // The record gets its own copy of the converted pixels, so the temporary block can be freed
    // right after. Info keeps the block's own size, while the texture may be larger.
    if (record) GraphicsAPI_FillTexture(record, 0, int(width), int(height), pixels);
    MemoryManager::Free(pixels);
    return record;
}

}  // namespace

// Many formats answer to two codes: 21 and kTexFormatA8R8G8B8 give the same result. Other codes
// give Unknown, which GraphicsAPI_CreateTexture passes on to the device as it is.
HostGraphics::Format GraphicsAPI_DeviceFormat(int format) {
    using F = HostGraphics::Format;
    switch (format) {
        case kTexFormatDXT1: return F::DXT1;
        case kTexFormatDXT2:
        case kTexFormatDXT3: return F::DXT3;
        case kTexFormatDXT4:
        case kTexFormatDXT5: return F::DXT5;
        case kTexFormatA8R8G8B8:
        case 21: return F::A8R8G8B8;
        case kTexFormatD24S8:
        case 75: return F::D24S8;
        case kTexFormatR16F:
        case 111: return F::R16F;
        case kTexFormatR32F:
        case 114: return F::R32F;
        case kTexFormatA4R4G4B4:
        case 26: return F::A4R4G4B4;
        case 80: return F::D16;
        default: return F::Unknown;
    }
}

int GraphicsAPI_GetMaxTextureSize() { return kMaxTextureSize; }

// Makes an empty texture with a pixel copy in memory. Render targets keep the exact size asked
// for; others are rounded up, so 300 x 200 becomes 512 x 256 and the record carries the rounded
// size.
SD3DTexture* GraphicsAPI_CreateTexture(int width, int height, int levels, uint32_t flags, int format) {
    if (width < 1 || height < 1) return nullptr;
    bool target = (flags & 0x1) != 0;
    int deviceWidth = target ? width : PowerOfTwo(width);
    int deviceHeight = target ? height : PowerOfTwo(height);
    HostGraphics::Format deviceFormat = GraphicsAPI_DeviceFormat(format);
    HostGraphics::Texture* texture = HostGraphics::CreateTexture(deviceWidth, deviceHeight, deviceFormat);
    HostGraphics::Surface* depth = nullptr;
    bool made = texture != nullptr;
    // A render target draws straight into its texture, which then needs no copy to be drawn.
    if (made && target) {
        depth = HostGraphics::CreateDepthStencil(deviceWidth, deviceHeight,
                                                 g_GraphicsDevice.present.depthFormat, 0);
        made = depth != nullptr;
    }
    // The texture may exist while its depth surface failed, so both are released. No record has
    // been made yet, so the list needs no repair.
    if (!made) {
        HostGraphics::Release(depth);
        HostGraphics::Release(texture);
        DebugConsole->Output("CreateTexture failed - %08x\n", kFailureCode);
        return nullptr;
    }
    SD3DTexture* record = NewRecord(format, PackSize(deviceWidth, deviceHeight, levels));
    record->texture = texture;
    record->targetSurface = HostGraphics::TextureSurface(texture);
    record->depthSurface = depth;
    // Four bytes per pixel are enough for the 2-byte format too; the extra 16 leave room for the
    // alignment below.
    record->pixelBlock = MEM_ALLOC(size_t(deviceWidth) * size_t(deviceHeight) * 4 + 16, true);
    // Rounds up to a multiple of 16: a block at 0x1008 gives pixels at 0x1010. Only pixelBlock may
    // be freed, since pixels can point inside it.
    record->pixels = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(record->pixelBlock) + 15) & ~uintptr_t(15));
    record->flags = target ? 0x8 : 0x10;
    return record;
}

SD3DTexture* GraphicsAPI_CreateTextureFromPixels(const void* pixels, int width, int height, SImageInfo* info) {
    if (!SizeFits(width, height)) {
        DebugConsole->Output("CreateTexture failed - image of %dx%d pixels\n", width, height);
        return nullptr;
    }
    // Info reports the rounded size, not the image's. A 300 x 200 image lies in the top left
    // corner of a 512 x 256 texture, so texture coordinates have to allow for that.
    int deviceWidth = PowerOfTwo(width), deviceHeight = PowerOfTwo(height);
    *info = {uint32_t(deviceWidth), uint32_t(deviceHeight), 32, 0, kTexFormatA8R8G8B8, 0xFFFFFFFFu, kTexFormatA8R8G8B8};
    SD3DTexture* record = GraphicsAPI_CreateTexture(deviceWidth, deviceHeight, 0, 0, kTexFormatA8R8G8B8);
    if (record) GraphicsAPI_FillTexture(record, 0, width, height, pixels);
    return record;
}

// Picks the decoder by the leading bytes. RAW and DDS data that fail their checks give null,
// whereas a PNG, JPEG or GIF that cannot be decoded gives a record without a texture.
SD3DTexture* GraphicsAPI_CreateTextureFromMemory(const void* data, size_t size, SImageInfo* info, int format) {
    if (!data || !info) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size >= 4 && std::memcmp(bytes, "RAW ", 4) == 0) return RecordFromRaw(bytes, size, info);
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) return RecordFromDds(bytes, size, format, info);
    int width = 0, height = 0;
    if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0) {
        const uint32_t* pixels = PNG_Decode(bytes, size, &width, &height, true);
        SD3DTexture* record = GraphicsAPI_CreateTextureFromDecodedPNG(pixels, width, height, info, format);
        // Freed only after the texture has been made from the decoded pixels, which are not freed
        // here as the JPEG and GIF ones are.
        PNG_FreeReader();
        return record;
    }
    uint32_t* pixels = nullptr;
    uint32_t fileFormat = 3;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        pixels = JPEG_Decode(bytes, size, &width, &height);
        fileFormat = 1;
    } else if (size >= 6 && std::memcmp(bytes, "GIF8", 4) == 0) {
        pixels = GIF_Decode(bytes, size, &width, &height);
        fileFormat = 8;
    }
    // Data of no known kind arrives here with null pixels and ends as a record without a texture.
    SD3DTexture* record = RecordFromImage(pixels, width, height, format, fileFormat, info);
    MemoryManager::Free(pixels);
    return record;
}

// Makes the texture that can later be passed to GraphicsAPI_CreateTextureFromDecodedPNG as
// madeAhead, which then fills it instead of creating one.
HostGraphics::Texture* GraphicsAPI_MakeImageTexture(int width, int height) {
    return SizeFits(width, height) ? HostGraphics::CreateTexture(width, height, HostGraphics::Format::A8R8G8B8)
                                   : nullptr;
}

// Takes over madeAhead in every case: it ends up in the record or is released, so the caller must
// not use or release it afterwards.
SD3DTexture* GraphicsAPI_CreateTextureFromDecodedPNG(const uint32_t* pixels, int width, int height, SImageInfo* info,
                                                     int format, HostGraphics::Texture* madeAhead) {
    if (madeAhead) {
        int madeWidth, madeHeight;
        HostGraphics::Surface* image = HostGraphics::TextureSurface(madeAhead);
        HostGraphics::SurfaceSize(image, &madeWidth, &madeHeight);
        HostGraphics::Release(image);
        // A texture of another size cannot hold the image exactly; dropping it makes
        // AttachUploaded create one that does.
        if (madeWidth != width || madeHeight != height) HostGraphics::Release(madeAhead), madeAhead = nullptr;
    }
    return RecordFromImage(pixels, width, height, format, 3, info, madeAhead);
}

// Copies an image into the top left of the pixel copy and uploads the whole texture. Only level 0
// is accepted, and a record without a pixel copy gives false.
bool GraphicsAPI_FillTexture(SD3DTexture* record, int level, int width, int height, const void* pixels) {
    if (!record || !record->pixels || !pixels || level != 0 || width < 1 || height < 1) return false;
    int deviceWidth = record->Width(), deviceHeight = record->Height(), bpp = BytesPerPixel(record);
    // Never past the texture: a larger image is cut to it.
    int rows = std::min(height, deviceHeight);
    // Source rows are width pixels apart and texture rows deviceWidth apart. A 300-pixel row in a
    // 512-wide 32-bit texture copies 1200 bytes and then moves on by 2048; the rest keeps its old
    // contents.
    size_t rowBytes = size_t(std::min(width, deviceWidth)) * size_t(bpp);
    for (int row = 0; row < rows; ++row)
        std::memcpy(record->pixels + size_t(row) * size_t(deviceWidth) * size_t(bpp),
                    static_cast<const uint8_t*>(pixels) + size_t(row) * size_t(width) * size_t(bpp), rowBytes);
    if (!record->texture) return true;
    return HostGraphics::UploadTexture(record->texture, 0, 0, deviceWidth, deviceHeight, record->pixels,
                                       deviceWidth * bpp);
}

// Sends a changed part of the pixel copy to the device. The caller writes into record->pixels
// first and then names the rectangle.
bool GraphicsAPI_UpdateTextureRegion(SD3DTexture* record, int x, int y, int width, int height) {
    if (!record || !record->pixels) return false;
    if (!record->texture) return true;
    int deviceWidth = record->Width(), deviceHeight = record->Height(), bpp = BytesPerPixel(record);
    x = std::max(x, 0);
    y = std::max(y, 0);
    int right = int(std::min<long>(long(x) + width, deviceWidth));
    int bottom = int(std::min<long>(long(y) + height, deviceHeight));
    // A rectangle that is empty or lies outside the texture leaves nothing to send, which counts
    // as success.
    if (x >= deviceWidth || y >= deviceHeight || right <= x || bottom <= y) return true;
    // Points at the region's first pixel while the pitch stays that of a full row. In a 256-wide
    // 32-bit texture, x 2 and y 1 start at byte (256 + 2) * 4 = 1032.
    const uint8_t* start = record->pixels + (size_t(y) * size_t(deviceWidth) + size_t(x)) * size_t(bpp);
    return HostGraphics::UploadTexture(record->texture, x, y, right - x, bottom - y, start, deviceWidth * bpp);
}

void GraphicsAPI_FreeTexture(SD3DTexture* record) {
    if (!record) return;
    // Done first, while the record is still whole, so that the batch code can let go of it.
    GraphicsAPI_ForgetBatchTexture(record);
    HostGraphics::Release(record->targetSurface);
    HostGraphics::Release(record->depthSurface);
    HostGraphics::Release(record->texture);
    MemoryManager::Free(record->pixelBlock);
    // Must come before the record is freed, as it reads the record's next link.
    Unlink(record);
    MemoryManager::Free(record);
}
