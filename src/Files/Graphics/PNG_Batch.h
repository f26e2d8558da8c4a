#pragma once
// Decoding many PNG images at once: worker threads decode them, the calling thread receives
// them one by one in their order.
#include <cstddef>
#include <cstdint>

struct SEncodedImage {
    const void* data;
    size_t size;
};

// Calls use (index, pixels, width, height, context) on the calling thread for every image in
// order; pixels are null (sizes -1) for an image that did not decode and are freed after the
// call. Only a few decoded images wait at a time.
void PNG_DecodeInOrder(const SEncodedImage* images, int count,
                       void (*use)(int index, const uint32_t* pixels, int width, int height, void* context),
                       void* context);
