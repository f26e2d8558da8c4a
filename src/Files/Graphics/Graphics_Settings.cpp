// The engine's copies of the graphics settings and their render states.
#include "Files/Graphics/Graphics_Settings.h"

#include <bit>
#include <cstring>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Graphics_API/Graphics_API.h"

SVectorSpriteAA g_VectorSpriteAA;

namespace {

// These numbers belong to the render-state cache and differ from the device's: fog start is 17
// here and 36 there.
enum : int {
    kDepthTest = 1, kShading = 3, kDepthWrite = 4, kAlphaTest = 5, kSourceBlend = 6, kDestBlend = 7,
    kCulling = 8, kAlphaRef = 10, kAlphaFunc = 11, kAlphaBlend = 12, kFog = 13, kFogColour = 15,
    kFogTableMode = 16, kFogStart = 17, kFogEnd = 18, kRangeFog = 20, kLighting = 21, kFogVertexMode = 23,
    kColourWrite = 24,
};
enum : int { kMagFilter = 0, kMinFilter = 1, kWrapU = 2, kWrapV = 3 };
constexpr int kStages = 8;
// The device's own fog start and end states.
constexpr int kDeviceFogStart = 36, kDeviceFogEnd = 37;

// The initial values double as the start-up state, because the first GR_Restore_Render_Settings
// applies them before a script has changed anything.
struct SGraphicsSettings {
    int blendSource = 5, blendDest = 6;
    uint32_t colourWrite = 15;
    bool culling = false, lighting = false, smoothShading = true, hidden = true, depthWrite = true;
    bool fog = false;
    int32_t fogScriptColour = 0;
    uint32_t fogColour = 0;  // opaque 0xFFRRGGBB
    float fogStart = 0.0f, fogEnd = 1.0f;
    bool alphaTest = false;
    int alphaRef = 0, alphaFunc = 5;
    // The initializer sets stage 0 alone; stages 1 to 7 begin false until a setter or a restore
    // writes them.
    bool interpolation[kStages] = {true};
    bool repeat[kStages] = {};
    bool textureBlending = true;
    bool interpolationOption = true;
};
SGraphicsSettings g_settings;

CRenderStateCache& Cache() { return g_RenderStateCache; }

void ApplyInterpolation(int stage, bool on) {
    g_settings.interpolation[stage] = on;
    // The sampler value is the reverse of the flag, 0 for on, and both filters change together.
    Cache().SetSamplerState(stage, kMagFilter, on ? 0 : 1);
    Cache().SetSamplerState(stage, kMinFilter, on ? 0 : 1);
}

void ApplyRepeat(int stage, bool on) {
    g_settings.repeat[stage] = on;
    Cache().SetSamplerState(stage, kWrapU, on ? 0 : 1);
    Cache().SetSamplerState(stage, kWrapV, on ? 0 : 1);
}

}  // namespace

void GR_Draw_Set_Blend_Mode_Ext(int src, int dest) {
    g_settings.blendSource = src;
    g_settings.blendDest = dest;
    Cache().SetRenderState(kSourceBlend, uint32_t(src));
    Cache().SetRenderState(kDestBlend, uint32_t(dest));
}

void GR_Draw_Set_Blend_Mode(int mode) {
    switch (mode) {
        case 1: GR_Draw_Set_Blend_Mode_Ext(5, 2); break;
        case 2: GR_Draw_Set_Blend_Mode_Ext(5, 4); break;
        case 3: GR_Draw_Set_Blend_Mode_Ext(1, 4); break;
        // The pair 5 and 6 equals the initial values in SGraphicsSettings, so normal blending is
        // also the start-up state.
        default: GR_Draw_Set_Blend_Mode_Ext(5, 6); break;
    }
}

void GR_Draw_Set_Colour_Write(bool red, bool green, bool blue, bool alpha) {
    // One bit per channel, red in bit 0 up to alpha in bit 3: red and alpha alone give 1 | 8 = 9,
    // all four give 15. GR_Restore_Render_Settings unpacks the same bits.
    g_settings.colourWrite = uint32_t(red) | uint32_t(green) << 1 | uint32_t(blue) << 2 | uint32_t(alpha) << 3;
    Cache().SetRenderState(kColourWrite, g_settings.colourWrite);
}

void GR_Draw_Set_Alpha_Test(bool on) {
    // Leaves before storing, so a call without a device changes neither the stored flag nor the
    // cache.
    if (!HostGraphics::HasDevice()) return;
    g_settings.alphaTest = on;
    Cache().SetRenderState(kAlphaTest, on ? 1 : 0);
}

bool GR_Draw_Get_Alpha_Test() { return g_settings.alphaTest; }

void GR_Draw_Set_Alpha_Test_Ref(int value) {
    g_settings.alphaRef = value;
    Cache().SetRenderState(kAlphaRef, uint32_t(value));
}

int GR_Draw_Get_Alpha_Test_Ref() { return g_settings.alphaRef; }

void GR_Draw_Set_Alpha_Test_Func(int func) {
    g_settings.alphaFunc = func;
    Cache().SetRenderState(kAlphaFunc, uint32_t(func));
}

void GR_3D_Set_Culling(bool on) {
    g_settings.culling = on;
    Cache().SetRenderState(kCulling, on ? 2 : 0);
}

void GR_3D_Set_Hidden(bool on) {
    g_settings.hidden = on;
    // The depth test needs both the script's wish and 3D mode, while only the wish is stored.
    // After g_3D.mode changes, this has to be called again with the stored value for the state to
    // follow.
    Cache().SetRenderState(kDepthTest, g_3D.mode && on ? 1 : 0);
}

void GR_3D_Set_Lighting(bool on) {
    g_settings.lighting = on;
    Cache().SetRenderState(kLighting, on ? 1 : 0);
}

void GR_3D_Set_Shading(bool smooth) {
    g_settings.smoothShading = smooth;
    Cache().SetRenderState(kShading, smooth ? 2 : 1);
}

void GR_3D_Set_ZWrite(bool on) {
    g_settings.depthWrite = on;
    Cache().SetRenderState(kDepthWrite, on ? 1 : 0);
}

void GR_3D_Set_Fog(bool on, int32_t colour, int16_t start, int16_t end) {
    g_settings.fog = on;
    // Kept beside the converted colour because a restore passes it back through this function,
    // which converts it again. Handing in fogColour instead would convert it twice.
    g_settings.fogScriptColour = colour;
    g_settings.fogColour = Colour_BGRToARGB(colour, 0xFF);
    g_settings.fogStart = float(start);
    g_settings.fogEnd = float(end);
    int support = GraphicsAPI_GetFogSupport();
    if (on && support == 0) {
        // Clears the stored flag as well, so a later restore does not ask for fog again.
        g_settings.fog = false;
        support = GraphicsAPI_GetFogSupport();
    }
    if (!g_settings.fog) {
        Cache().SetRenderState(kFog, 0);
        return;
    }
    Cache().SetRenderState(kFog, 1);
    // Fog is computed either from the table or per vertex; the vertex way also switches on range
    // fog.
    if (support == 1) {
        Cache().SetRenderState(kFogTableMode, 3);
    } else {
        Cache().SetRenderState(kFogVertexMode, 3);
        Cache().SetRenderState(kRangeFog, 1);
    }
    Cache().SetRenderState(kFogColour, g_settings.fogColour);
    GR_3D_Apply_Fog_Range();
}

void GR_3D_Apply_Fog_Range() {
    // Without an orthographic projection the distances are used as they are. The states are 32-bit
    // integers, so a float travels as its bits: 1.0f goes in as 0x3F800000.
    if (!g_3D.orthographic) {
        Cache().SetRenderState(kFogStart, std::bit_cast<uint32_t>(g_settings.fogStart));
        Cache().SetRenderState(kFogEnd, std::bit_cast<uint32_t>(g_settings.fogEnd));
        return;
    }
    // An orthographic projection takes the fog range as fractions of the depth range. With zNear 0
    // and zFar 1000, a fog from 250 to 750 becomes 0.25 to 0.75. The result depends on zNear and
    // zFar, so it goes stale when they change.
    float range = g_3D.zFar - g_3D.zNear;
    GraphicsAPI_SetRawRenderState(kDeviceFogStart, std::bit_cast<uint32_t>((g_settings.fogStart - g_3D.zNear) / range));
    GraphicsAPI_SetRawRenderState(kDeviceFogEnd, std::bit_cast<uint32_t>((g_settings.fogEnd - g_3D.zNear) / range));
}

void GR_3D_Set_Perspective(bool on) { g_3D.perspective = on; }

void GR_Texture_Set_Interpolation(bool on) {
    for (int stage = 0; stage < kStages; ++stage) ApplyInterpolation(stage, on);
}

void GR_Texture_Set_Interpolation_Ext(int stage, bool on) {
    // The stage indexes the settings arrays, so one outside 0 to 7 is ignored.
    if (stage >= 0 && stage < kStages) ApplyInterpolation(stage, on);
}

// Stage 0 answers for all; a change made to another stage through the Ext setter does not show
// here.
bool GR_Texture_Get_Interpolation() { return g_settings.interpolation[0]; }

void GR_Texture_Set_Repeat(bool on) {
    for (int stage = 0; stage < kStages; ++stage) ApplyRepeat(stage, on);
}

void GR_Texture_Set_Repeat_Ext(int stage, bool on) {
    if (stage >= 0 && stage < kStages) ApplyRepeat(stage, on);
}

bool GR_Texture_Get_Repeat() { return g_settings.repeat[0]; }

void GR_Texture_Set_Blending(bool on) {
    g_settings.textureBlending = on;
    // Vertices still waiting in the batch were added under the old setting and must be drawn
    // before it changes.
    GraphicsAPI_FlushBatch();
    GraphicsAPI_SetTextureBlending(on);
}

// Only stored: the stages keep their filters until the next GR_Restore_Render_Settings.
void GR_Texture_Set_Interpolation_Option(bool on) { g_settings.interpolationOption = on; }

void GR_Restore_Render_Settings() {
    if (!HostGraphics::HasDevice()) return;
    // A reference to the very settings that the setters below write. Each argument is read before
    // its call, so storing a value back over itself does no harm.
    const SGraphicsSettings& s = g_settings;
    // Has to come before the setters, or the defaults would overwrite the scripts' settings.
    GraphicsAPI_SetDefaultRenderStates();
    Cache().SetRenderState(kAlphaBlend, 1);
    GR_3D_Set_Culling(s.culling);
    GR_Draw_Set_Blend_Mode_Ext(s.blendSource, s.blendDest);
    GR_3D_Set_Lighting(s.lighting);
    GR_3D_Set_Shading(s.smoothShading);
    GR_3D_Set_Hidden(s.hidden);
    // The range arrived as 16-bit whole numbers, which a float holds exactly, so the casts lose
    // nothing.
    GR_3D_Set_Fog(s.fog, s.fogScriptColour, int16_t(s.fogStart), int16_t(s.fogEnd));
    GraphicsAPI_SetTexture(0, nullptr);
    // Takes the game option, not the stored per-stage flags, so choices that scripts made for
    // interpolation end here.
    GR_Texture_Set_Interpolation(s.interpolationOption);
    GR_Texture_Set_Blending(s.textureBlending);
    // Stage 0's flag goes to all eight stages; differences set through GR_Texture_Set_Repeat_Ext
    // do not outlast a restore.
    GR_Texture_Set_Repeat(s.repeat[0]);
    GR_Draw_Set_Colour_Write(s.colourWrite & 1, s.colourWrite & 2, s.colourWrite & 4, s.colourWrite & 8);
    GR_Draw_Set_Alpha_Test(s.alphaTest);
    GR_Draw_Set_Alpha_Test_Ref(s.alphaRef);
    GR_Draw_Set_Alpha_Test_Func(s.alphaFunc);
    Cache().ForceDefaults();
}
