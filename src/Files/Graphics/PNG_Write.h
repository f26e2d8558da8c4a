#pragma once
// Writing blocks of 8-bit RGBA pixels as PNG files into the save area, and two helpers that
// prepare blocks read back from the device (which come as blue, green, red, alpha).
#include <cstdint>

// Rows top to bottom, 4 bytes a pixel in the order red, green, blue, alpha, no padding. True
// when the file was written; the block stays the caller's.
bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height);
// Exchanges the first and third byte of every pixel.
void Image_SwapRedBlue(uint8_t* pixels, int width, int height);
// Sets the fourth byte of every pixel to 0xFF.
void Image_SetOpaque(uint8_t* pixels, int width, int height);
// Cuts a rectangle to 0 .. limitWidth × 0 .. limitHeight: a negative x or y shortens the width or
// height by as much and becomes 0. False when less than one pixel across or down is left.
bool Image_ClipRectangle(int* x, int* y, int* width, int* height, int limitWidth, int limitHeight);
