#pragma once
// JPEG and GIF images in memory to new memory-manager blocks of 32-bit pixels 0xAARRGGBB,
// rows top to bottom without padding; the caller frees the block. Null when the image is bad.
#include <cstddef>
#include <cstdint>

uint32_t* JPEG_Decode(const void* data, size_t size, int* width, int* height);
uint32_t* GIF_Decode(const void* data, size_t size, int* width, int* height);

// The most pixels a decoded image may have.
constexpr uint64_t kMaxDecodedPixels = 0x4000000;
