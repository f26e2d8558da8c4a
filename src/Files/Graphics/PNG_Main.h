#pragma once
// PNG images in memory to 32-bit pixels 0xAARRGGBB, rows top to bottom without padding.
#include <cstddef>
#include <cstdint>

// Decodes into the kept reader, or answers the kept reader's image when one exists. The pixels
// stay the reader's: copy them, then PNG_FreeReader. Null (sizes -1) when the image is bad.
// The scale flag does not change the result.
uint32_t* PNG_Decode(const void* data, size_t size, int* width, int* height, bool scale);
void PNG_FreeReader();
// Decodes on any thread and reports nothing: the pixels are the caller's (MemoryManager::Free).
// Null (sizes -1) when the image is bad. Sized, when given, hears the image's size once the
// header is read, before the pixels are (the image may still turn out bad).
uint32_t* PNG_DecodeOwned(const void* data, size_t size, int* width, int* height,
                          void (*sized)(int width, int height, void* context) = nullptr, void* context = nullptr);
