#pragma once
// The debug font: a 256 × 128 sheet of white characters (entry 15 of the built-in image table)
// and the rectangle of each character from 32 to 136 on it. The width of a rectangle is also the
// character's advance. Both are written by tools/debugfont.
#include <cstdint>

constexpr int kDebugFontFirst = 32, kDebugFontLast = 136;
constexpr int kDebugFontSheetWidth = 256, kDebugFontSheetHeight = 128;

// {x, y, width, height} per character.
extern const uint8_t kDebugFontGlyphs[kDebugFontLast - kDebugFontFirst + 1][4];
// One text per row, one hexadecimal digit of alpha (0 to 15) per pixel.
extern const char* const kDebugFontSheet[kDebugFontSheetHeight];
