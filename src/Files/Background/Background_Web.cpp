// Backgrounds whose image comes from a web address: the completion fills the background (if its
// slot still holds one) and raises the image-loaded event.
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/IO/Http_Client.h"

namespace {

constexpr int32_t kImageLoadedEvent = 60;

// Carries the caller's choices to the completion. It holds the index rather than a pointer,
// because the background may be deleted while the fetch is running.
struct BackgroundImageRequest {
    int32_t index;
    bool removeBack;
    bool smooth;
    bool preload;
};

int32_t ImageLoaded(HTTP_REQ_CONTEXT* record, void* argument, int32_t* map) {
    auto* request = static_cast<HTTP_REQ_CONTEXT_FULL*>(record);
    const auto* wanted = static_cast<const BackgroundImageRequest*>(argument);
    *map = Http_BuildImageLoadedMap(request, wanted->index);
    CBackground* background = Background_Get(wanted->index);
    int32_t received = request->received.load();
    // Anything but status 200 with data leaves the background as it is. The map is already built
    // and the event is still returned, so scripts hear of failed fetches too.
    if (request->httpStatus == 200 && received > 0 && background)
        background->LoadFromData(request->url, request->Data(), size_t(received), wanted->removeBack, wanted->smooth,
                                 wanted->preload, wanted->removeBack ? 0 : 1);
    return kImageLoadedEvent;
}

void Release(HTTP_REQ_CONTEXT* record) { delete static_cast<BackgroundImageRequest*>(record->argument); }

}  // namespace

void Background_RequestImage(int32_t index, const char* url, bool removeBack, bool smooth, bool preload) {
    // The request must outlive this call; Release deletes it, so ImageLoaded only reads it.
    Http_Get(url, ImageLoaded, Release, new BackgroundImageRequest{index, removeBack, smooth, preload});
}
