// Sprites whose image comes from a web address: the request carries how to build the frames,
// and its completion fills the sprite (if its slot still holds one) and raises the image-loaded
// event.
#include "Files/Base/VCL.h"
#include "Files/Graphics/Image_Decode.h"
#include "Files/IO/Http_Client.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr int32_t kImageLoadedEvent = 60;

// One is made per request and lives until Release. It holds the slot's index, not a sprite
// pointer, because the slot can be emptied or refilled while the image is on its way.
struct SpriteImageRequest {
    int32_t index;
    int32_t frames;
    bool precise;
    bool transparent;
    bool smooth;
    bool preload;
    int32_t xorigin;
    int32_t yorigin;
};

int32_t ImageLoaded(HTTP_REQ_CONTEXT* record, void* argument, int32_t* map) {
    auto* request = static_cast<HTTP_REQ_CONTEXT_FULL*>(record);
    const auto* wanted = static_cast<const SpriteImageRequest*>(argument);
    *map = Http_BuildImageLoadedMap(request, wanted->index);
    CSprite* sprite = Sprite_Get(wanted->index);
    // Read once, so that the check and the decode below use the same byte count.
    int32_t received = request->received.load();
    // A failed fetch, an empty body or an empty slot still raises the event, since the map is
    // already built; only the loading is skipped.
    if (request->httpStatus != 200 || received <= 0 || !sprite) return kImageLoadedEvent;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = Image_Decode(request->Data(), size_t(received), &w, &h);
    if (pixels.empty() || !sprite->LoadStrip(pixels.data(), w, h, wanted->frames, wanted->transparent, wanted->smooth,
                                             wanted->preload, wanted->xorigin, wanted->yorigin, wanted->precise))
        DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", request->url ? request->url : "");
    return kImageLoadedEvent;
}

void Release(HTTP_REQ_CONTEXT* record) { delete static_cast<SpriteImageRequest*>(record->argument); }

}  // namespace

void Sprite_RequestImage(int32_t index, const char* url, int32_t frames, bool precise, bool transparent, bool smooth,
                         bool preload, int32_t xorigin, int32_t yorigin) {
    // Passed to Http_Get as the argument and deleted by Release, so nothing here may free it.
    auto* wanted = new SpriteImageRequest{index, frames, precise, transparent, smooth, preload, xorigin, yorigin};
    Http_Get(url, ImageLoaded, Release, wanted);
}
