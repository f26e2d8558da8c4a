#pragma once
// Images arriving as bytes (files and web answers), told apart by their first bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

// A JPEG (FF D8 FF), GIF ("GIF8") or PNG (0x89 "PNG") image as 0xAARRGGBB pixels, rows top
// down; empty when the bytes are none of these or do not decode.
std::vector<uint32_t> Image_Decode(const void* data, size_t size, int* width, int* height);
