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

// Pages decoding since the game file was scanned, and the "TXTR" payload they come from.
SDecodeBatch* g_startedPages;
const uint8_t* g_startedPayload;

struct SPageFault {
    uint32_t offset;
    const char* what;
};

// The images of a "TXTR" chunk's count pages: a page entry is {flags, data offset} (texture
// creation does not use the flags) and each page's data runs from its offset to the next page's
// data or the chunk's end. False, with where and what is wrong, when an entry or a page's data
// lies outside the chunk.
bool PageImages(const GameImage& image, const uint8_t* payload, uint32_t size, int count,
                std::vector<SEncodedImage>* images, SPageFault* fault) {
    const uint32_t start = image.OffsetOf(payload), end = start + size;
    const uint8_t* pages = payload + 4;
    std::vector<uint32_t> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(pages + 4 * i);
        if (entry < start || entry > end || end - entry < 8) {
            *fault = {entry, "a texture page entry lies outside its chunk"};
            return false;
        }
        data[size_t(i)] = ReadU32(image.Base() + entry + 4);
        if (data[size_t(i)] < start || data[size_t(i)] >= end) {
            *fault = {entry + 4, "a texture page's image lies outside its chunk"};
            return false;
        }
    }
    std::vector<uint32_t> ends(data);
    std::sort(ends.begin(), ends.end());
    images->resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto next = std::upper_bound(ends.begin(), ends.end(), data[size_t(i)]);
        uint32_t length = (next == ends.end() ? end : *next) - data[size_t(i)];
        (*images)[size_t(i)] = {image.Base() + data[size_t(i)], length};
    }
    return true;
}

// The batch started for this payload, now the caller's; null when none was.
SDecodeBatch* TakeStartedPages(const uint8_t* payload) {
    if (!g_startedPages || payload != g_startedPayload) return nullptr;
    SDecodeBatch* batch = g_startedPages;
    g_startedPages = nullptr;
    g_startedPayload = nullptr;
    return batch;
}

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

void TXTR_StartDecoding() {
    TXTR_EndDecoding();
    GameImage& image = g_GameFile.image;
    uint32_t position = 8;
    GameChunk chunk;
    bool found = false;
    while (!found && image.NextChunk(&position, &chunk)) found = chunk.tag == ChunkTag("TXTR") && chunk.size;
    image.SetChunk(0);
    int count;
    std::vector<SEncodedImage> images;
    SPageFault fault;
    // A chunk that is not sound is left to TXTR_Load, which reports it.
    if (!found || !GameImage::TableFits(chunk, &count) || !PageImages(image, chunk.payload, chunk.size, count, &images, &fault))
        return;
    g_startedPages = PNG_StartBatch(images.data(), count);
    g_startedPayload = g_startedPages ? chunk.payload : nullptr;
}

void TXTR_EndDecoding() {
    PNG_EndBatch(TakeStartedPages(g_startedPayload));
}

bool TXTR_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    SDecodeBatch* started = TakeStartedPages(payload);
    int count;
    SPageTextures textures;
    SPageFault fault{};  // what stays null while the chunk is sound
    if (!image.Table(GameChunk{ChunkTag("TXTR"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                     "the texture page table runs past its chunk")) {
        PNG_EndBatch(started);
        return false;
    }
    if (count > 0 && !g_GameFile.texturePageTable)
        fault = {image.OffsetOf(payload), "the texture pages come before the texture page entries"};
    else
        PageImages(image, payload, size, count, &textures.images, &fault);
    if (fault.what) {
        PNG_EndBatch(started);
        image.Damage(fault.offset, fault.what);
        return false;
    }
    textures.ids.resize(size_t(count));
    textures.madeAhead.resize(size_t(count));
    // PNG pages decode on worker threads (from the moment the file was scanned, when the runner
    // started them then); each page becomes a texture here, in page order, in a device texture
    // made while it decoded.
    PNG_FinishBatch(started ? started : PNG_StartBatch(textures.images.data(), count),
                    {MakeDeviceTexture, MakePageTexture, &textures});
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
