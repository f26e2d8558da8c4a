#pragma once
// Drawing vector sprite frames as triangles through the vertex batch, with per-object
// transforms, colour transforms and clip masks in the stencil buffer.
#include <cstdint>

class CVectorData;

// One frame (wrapped into range) with the origin placed at (x, y); angle in degrees, colour a
// script colour.
void VectorData_Draw(const CVectorData* data, int32_t frame, float xorigin, float yorigin, float x, float y,
                     float xscale, float yscale, float angle, int32_t colour, float alpha);
// The frame tiled over the area from the view position, horizontally and / or vertically;
// tileWidth and tileHeight are the sprite's size.
void VectorData_DrawTiled(const CVectorData* data, int32_t frame, float xorigin, float yorigin, float x, float y,
                          float xscale, float yscale, bool htiled, bool vtiled, float areaX, float areaY,
                          float areaW, float areaH, int32_t tileWidth, int32_t tileHeight, int32_t colour,
                          float alpha);
// A colour (0xAARRGGBB) times the draw colour (0xAARRGGBB, × value >> 8 per channel), then
// through the colour transform of an object (multipliers and additions for red, green, blue,
// alpha).
uint32_t VectorColour_Apply(uint32_t colour, uint32_t drawColour, const int32_t multiply[4], const int32_t add[4]);
