#pragma once
// The graphics settings that scripts make (blending, colour write, alpha test, culling, lighting,
// shading, depth, fog, texture filtering, repeat and blending), kept by the engine so that all
// of them can be applied again after a device reset. Each setter stores its copy and sets the
// render-state cache.
#include <cstdint>

void GR_Draw_Set_Blend_Mode_Ext(int src, int dest);
// 1 add, 2 max, 3 subtract, anything else normal.
void GR_Draw_Set_Blend_Mode(int mode);
void GR_Draw_Set_Colour_Write(bool red, bool green, bool blue, bool alpha);
void GR_Draw_Set_Alpha_Test(bool on);
bool GR_Draw_Get_Alpha_Test();
void GR_Draw_Set_Alpha_Test_Ref(int value);
int GR_Draw_Get_Alpha_Test_Ref();
void GR_Draw_Set_Alpha_Test_Func(int func);

void GR_3D_Set_Culling(bool on);
void GR_3D_Set_Hidden(bool on);
void GR_3D_Set_Lighting(bool on);
void GR_3D_Set_Shading(bool smooth);
void GR_3D_Set_ZWrite(bool on);
// colour is a script colour; start and end whole numbers.
void GR_3D_Set_Fog(bool on, int32_t colour, int16_t start, int16_t end);
// The fog range for the current projection (after every projection change and clear).
void GR_3D_Apply_Fog_Range();
void GR_3D_Set_Perspective(bool on);

void GR_Texture_Set_Interpolation(bool on);
void GR_Texture_Set_Interpolation_Ext(int stage, bool on);
bool GR_Texture_Get_Interpolation();
void GR_Texture_Set_Repeat(bool on);
void GR_Texture_Set_Repeat_Ext(int stage, bool on);
bool GR_Texture_Get_Repeat();
void GR_Texture_Set_Blending(bool on);
// The game's interpolation option, which every restore applies to all stages.
void GR_Texture_Set_Interpolation_Option(bool on);

// Applies every setting again (device start-up and every reset); nothing without a device.
void GR_Restore_Render_Settings();

// The antialiasing of vector sprites: the switch and its level (0 to 1).
struct SVectorSpriteAA {
    bool enabled = false;
    float level = 1.0f;
};
extern SVectorSpriteAA g_VectorSpriteAA;
