#pragma once
// Decoding many PNG images at once: worker threads decode them, the calling thread receives
// them one by one in their order.
#include <cstddef>
#include <cstdint>

struct SEncodedImage {
    const void* data;
    size_t size;
};

struct SDecodeHandlers {
    // Called on the calling thread, when given, with an image's size as soon as a worker has read
    // it, before its pixels come (so that what they go into can be made meanwhile); the image may
    // still turn out bad.
    void (*sized)(int index, int width, int height, void* context);
    // Called on the calling thread for every image in order; pixels are null (sizes -1) for an
    // image that did not decode and are freed after the call.
    void (*use)(int index, const uint32_t* pixels, int width, int height, void* context);
    void* context;
};

struct SDecodeBatch;

// Starts decoding the images on worker threads; only a few decoded images wait at a time. The
// list is copied; the bytes it points at must stay until the batch ends. Null when count < 1.
SDecodeBatch* PNG_StartBatch(const SEncodedImage* images, int count);
// Hands every image over in order, as the decoding allows, then ends the batch.
void PNG_FinishBatch(SDecodeBatch* batch, const SDecodeHandlers& handlers);
// Ends a batch without handing anything over: the workers stop after the image they are on.
void PNG_EndBatch(SDecodeBatch* batch);
