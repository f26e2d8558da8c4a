#pragma once
// Text in the program's small bitmap debug font (the texture of entry 15 and its glyph table),
// drawn into the current vertex batch. Colours are script colours with alpha (0xAABBGGRR).
#include <cstdint>

#include "Files/Base/VCL.h"

// The height of a line of the debug font.
int DebugFont_LineHeight();
// Draws at most n characters (n < 0: all) scaled; returns the advance from x, truncated.
int DebugFont_DrawText(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int n);
// The width DebugFont_DrawText would advance by, unscaled.
int DebugFont_TextWidth(const char* text);
int DebugFont_DrawTextf(float x, float y, uint32_t colour, const char* format, ...) ZX_PRINTF(4, 5);
// The text four times in the outline colour offset by one pixel, then once in the colour;
// returns the width + 2.
int DebugFont_DrawOutlinedTextf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    ZX_PRINTF(5, 6);
// Centred in a width starting at x = 0.
int DebugFont_DrawTextfCentredIn(float y, float width, uint32_t colour, const char* format, ...) ZX_PRINTF(4, 5);
