#pragma once
// The ready-made 3D shapes, drawn through the primitive builder in the draw colour with texture
// repeat on. Corners (x1, y1, z1) and (x2, y2, z2); texture as for Prim_Begin; hrepeat and
// vrepeat scale the texture coordinates; steps are clamped to 3..128.
#include <cstdint>

void Shape_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                     float vrepeat);
void Shape_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                        float vrepeat, bool closed, int32_t steps);
void Shape_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                    float vrepeat, bool closed, int32_t steps);
void Shape_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                         float vrepeat, int32_t steps);
void Shape_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                    float vrepeat);
void Shape_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                     float vrepeat);
