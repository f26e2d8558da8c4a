// Texture page entries in the file image and the "TXTR" chunk's page textures.
#include "Files/Runner/Runner_Textures.h"

#include <algorithm>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/PNG_Batch.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Runner/GameFile.h"

static_assert(sizeof(TPE) == kTPESize, "a page entry is read in place from the file image");

const TPE* TPE_AtOffset(GameImage& image, uint32_t offset, bool* ok) {
    *ok = true;
    if (offset == 0) return nullptr;
    // Entries are read in place as 16-bit fields, so they must stand on an even offset.
    if (offset & 1) {
        image.Damage(offset, "a texture page entry stands on an odd offset");
        *ok = false;
        return nullptr;
    }
    const uint8_t* p = image.At(offset, kTPESize, "a texture page entry lies outside the file");
    *ok = p != nullptr;
    return reinterpret_cast<const TPE*>(p);
}

bool TPAG_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = image.Table(GameChunk{ChunkTag("TPAG"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                         "the texture page entry table runs past its chunk");
    if (!entries) return false;
    for (int i = 0; i < count; ++i) {
        bool ok;
        const TPE* entry = TPE_AtOffset(image, ReadU32(entries + 4 * i), &ok);
        if (!ok) return false;
        if (!entry) {
            image.Damage(image.OffsetOf(entries + 4 * i), "a texture page entry offset is 0");
            return false;
        }
    }
    g_GameFile.texturePageTable = const_cast<uint8_t*>(payload);
    g_GameFile.texturePageTableSize = size;
    return true;
}

namespace {

struct SPageTextures {
    std::vector<SEncodedImage> images;
    std::vector<int32_t> ids;
    std::vector<HostGraphics::Texture*> madeAhead;  // device textures made while pages decode
};

void MakeDeviceTexture(int index, int width, int height, void* context) {
    static_cast<SPageTextures*>(context)->madeAhead[size_t(index)] = GraphicsAPI_MakeImageTexture(width, height);
}

// A page that is not a PNG image, or did not decode, takes the path of every encoded image,
// which reports what is wrong with it.
void MakePageTexture(int index, const uint32_t* pixels, int width, int height, void* context) {
    auto* pages = static_cast<SPageTextures*>(context);
    const SEncodedImage& page = pages->images[size_t(index)];
    HostGraphics::Texture*& made = pages->madeAhead[size_t(index)];
    if (pixels) {
        pages->ids[size_t(index)] = GR_Texture_Create_From_Decoded_PNG(pixels, width, height, made);
    } else {
        HostGraphics::Release(made);
        pages->ids[size_t(index)] = GR_Texture_Create_From_Encoded(page.data, page.size);
    }
    made = nullptr;
}

}  // namespace

bool TXTR_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    const uint32_t start = image.OffsetOf(payload), end = start + size;
    int count;
    const uint8_t* pages = image.Table(GameChunk{ChunkTag("TXTR"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                       "the texture page table runs past its chunk");
    if (!pages) return false;
    if (count > 0 && !g_GameFile.texturePageTable) {
        image.Damage(start, "the texture pages come before the texture page entries");
        return false;
    }
    // A page entry is {flags, data offset}; texture creation does not use the flags. Each
    // page's data runs from its offset to the next page's data or the chunk's end.
    std::vector<uint32_t> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(pages + 4 * i);
        if (entry < start || entry > end || end - entry < 8) {
            image.Damage(entry, "a texture page entry lies outside its chunk");
            return false;
        }
        data[size_t(i)] = ReadU32(image.Base() + entry + 4);
        if (data[size_t(i)] < start || data[size_t(i)] >= end) {
            image.Damage(entry + 4, "a texture page's image lies outside its chunk");
            return false;
        }
    }
    std::vector<uint32_t> ends(data);
    std::sort(ends.begin(), ends.end());
    SPageTextures textures{std::vector<SEncodedImage>(static_cast<size_t>(count)),
                           std::vector<int32_t>(static_cast<size_t>(count)),
                           std::vector<HostGraphics::Texture*>(static_cast<size_t>(count))};
    for (int i = 0; i < count; ++i) {
        auto next = std::upper_bound(ends.begin(), ends.end(), data[size_t(i)]);
        uint32_t length = (next == ends.end() ? end : *next) - data[size_t(i)];
        textures.images[size_t(i)] = {image.Base() + data[size_t(i)], length};
    }
    // PNG pages decode on worker threads; each page becomes a texture here, in page order, in a
    // device texture made while it decoded.
    PNG_DecodeInOrder(textures.images.data(), count, {MakeDeviceTexture, MakePageTexture, &textures});
    const std::vector<int32_t>& ids = textures.ids;
    const uint8_t* table = g_GameFile.texturePageTable;
    const uint32_t entries = table ? ReadU32(table) : 0;
    for (uint32_t i = 0; i < entries; ++i) {
        auto* tpe = reinterpret_cast<TPE*>(image.Base() + ReadU32(table + 4 + 4 * i));
        if (tpe->page >= 0 && tpe->page < count) tpe->page = int16_t(ids[size_t(tpe->page)]);
        else DebugConsole->Output("what!!!!\n");
    }
    return true;
}
