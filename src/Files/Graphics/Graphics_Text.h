#pragma once
// Text layout and drawing with the current draw font: '#' line breaks, wrapping at word
// boundaries, alignment, measuring, and plain, transformed and corner-coloured drawing. With no
// valid draw font the built-in default font (the debug-font sheet) is used. Texts are UTF-8;
// a negative separation means the height of "M", a negative wrap width no wrapping.
#include <cstdint>

class CFontZX;
class TStringList;

// An existing font index becomes the draw font; any other value selects the default font (-1).
void GR_Text_Set_Font(int32_t font);
// 0 left, 1 centre, 2 right (top, middle, bottom); any other value means 0.
void GR_Text_Set_HAlign(int32_t value);
void GR_Text_Set_VAlign(int32_t value);

// The lines of the text (converted in a copy: "#" breaks a line, "\#" is a plain "#"), wrapped
// at the width with the font's advances unless the width is negative.
void GR_Text_Split(CFontZX* font, const char* text, int32_t wrapWidth, TStringList* lines);

int32_t GR_Text_Width(const char* text, int32_t separation, int32_t wrapWidth);
int32_t GR_Text_Height(const char* text, int32_t separation, int32_t wrapWidth);
void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t wrapWidth);
void GR_Text_Draw_Transformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
                              float xscale, float yscale, float angle);
void GR_Text_Draw_Colour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, int32_t c1,
                         int32_t c2, int32_t c3, int32_t c4, float alpha);
void GR_Text_Draw_Transformed_Colour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
                                     float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                                     int32_t c4, float alpha);
// Shutdown: the default font and the debug-font texture it took over.
void GR_Text_Free_Default_Font();
