// Render and sampler states through their shadows, the defaults, the backup, the three
// matrices with the half-pixel offset, and the fixed-function lights.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics_API/Graphics_API.h"

// Stands between the engine and the device so that repeated state changes cost nothing. Engine ids
// are translated to device state numbers and values, compared with a shadow of what was last sent,
// and passed on only when they differ. Matrices are stored here too: setting one recomputes the
// combined products, then updates both the fixed-function transform and the current shader's
// matrix uniform. Lights and the material go straight to the device without a comparison.
SOverlayFlags GraphicsAPI_OverlayFlags;
float GraphicsAPI_PrimitiveOffsetX, GraphicsAPI_PrimitiveOffsetY;

namespace {

constexpr int kRenderStates = 210;
constexpr int kStages = 8;

// Indexed by device state number, not by engine id. The comparison is right only while changes to
// a shadowed state go through GraphicsAPI_SetRawRenderState.
uint32_t g_shadow[kRenderStates];
uint32_t g_backup[kRenderStates];
uint32_t g_samplerShadow[kStages][16];

// The render-state numbers the backup skips.
constexpr bool IsUnusedRenderState(int n) {
    constexpr int kSingles[] = {1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 17, 18, 21,  30,  31,  32,
                                33, 39, 41, 43, 44, 45, 46, 49, 51, 114, 153, 164, 196, 197};
    for (int s : kSingles)
        if (s == n) return true;
    return n >= 64 && n <= 95;
}

// Matrices: 0 view, 1 projection, 2 world, then world·view and world·view·projection.
float g_matrices[5][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
};
// Read only when a projection is set, so switching it leaves the stored projection as it is until
// the next one arrives.
bool g_halfPixel = true;

// Matrices are stored row by row, and the transform in a applies before the one in b. The sum is
// built in a local array, so out may be the same matrix as a or b.
void Multiply(const float a[16], const float b[16], float out[16]) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    std::memcpy(out, r, sizeof r);
}

// Both ends are inclusive: with the limits 2 and 17 and the fallback 1, 17 stays 17 while 0 and 18
// become 1.
uint32_t InRange(uint32_t value, uint32_t low, uint32_t high, uint32_t otherwise) {
    return value >= low && value <= high ? value : otherwise;
}

uint32_t FogMode(uint32_t value) { return value <= 2 ? value : 3; }

// Alpha and green stay in place: 0x80112233 becomes 0x80332211, and a second call restores the
// original.
uint32_t SwapRedBlue(uint32_t colour) {
    return (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | (colour >> 16 & 0xFF);
}

}  // namespace

void GraphicsAPI_ClearStateShadows() {
    std::memset(g_shadow, 0, sizeof g_shadow);
    std::memset(g_backup, 0, sizeof g_backup);
    std::memset(g_samplerShadow, 0, sizeof g_samplerShadow);
}

uint32_t GraphicsAPI_GetRenderStateShadow(int number) {
    // A number outside the table reads as 0, which a caller cannot tell from a state that really
    // holds 0.
    return number >= 0 && number < kRenderStates ? g_shadow[number] : 0;
}

uint32_t GraphicsAPI_GetRenderStateBackup(int number) {
    return number >= 0 && number < kRenderStates ? g_backup[number] : 0;
}

void GraphicsAPI_SetRawRenderState(int number, uint32_t value) {
    // The range test must come first, since the comparison indexes the shadow with the same
    // number.
    if (number < 0 || number >= kRenderStates || g_shadow[number] == value) return;
    g_shadow[number] = value;
    HostGraphics::SetRenderState(uint32_t(number), value);
}

// The overlay flags are updated even when the shadow then finds nothing to send, so they follow
// the engine's requests and not the device traffic. Values the device would not accept are
// replaced by a fallback, not rejected.
void GraphicsAPI_SetRenderState(int id, uint32_t value) {
    SOverlayFlags& overlay = GraphicsAPI_OverlayFlags;
    int number;
    uint32_t v = value;
    switch (id) {
        case 1: number = 7, overlay.zEnabled = value != 0; break;
        case 2: number = 8, v = value == 1 ? 1 : value == 2 ? 2 : 3; break;
        case 3: number = 9, v = value == 1 ? 1 : 2; break;
        case 4: number = 14; break;
        case 5: number = 15; break;
        case 6: number = 19, v = InRange(value, 2, 17, 1); break;
        case 7: number = 20, v = InRange(value, 2, 17, 1); break;
        // The device gets a translated number, 1 to 2, 2 to 3 and anything else to 1, while the
        // overlay keeps the value as the caller gave it.
        case 8: number = 22, v = value == 1 ? 2 : value == 2 ? 3 : 1, overlay.cull = value; break;
        case 9: number = 23, v = InRange(value, 1, 7, 8); break;
        case 10: number = 24; break;
        case 11: number = 25, v = InRange(value, 1, 7, 8); break;
        case 12: number = 27; break;
        case 13: number = 28, overlay.fogEnabled = value != 0; break;
        case 15: number = 34; break;
        case 16: number = 35, v = FogMode(value); break;
        case 17: number = 36; break;
        case 18: number = 37; break;
        case 20: number = 48; break;
        case 21: number = 137, overlay.lightingEnabled = value != 0; break;
        case 23: number = 140, v = FogMode(value); break;
        // Only the low four bits are kept, so 0xFF is stored as 15.
        case 24: number = 168, v = value & 15; break;
        case 25: number = 52; break;
        case 26: number = 53, v = InRange(value, 2, 8, 1); break;
        case 27: number = 54, v = InRange(value, 2, 8, 1); break;
        case 28: number = 55, v = InRange(value, 2, 8, 1); break;
        case 29: number = 56, v = InRange(value, 1, 7, 8); break;
        case 30: number = 57; break;
        case 31: number = 58; break;
        case 32: number = 59; break;
        default: return;  // 0, 14, 19, 22 and anything outside 1..32
    }
    GraphicsAPI_SetRawRenderState(number, v);
}

void GraphicsAPI_SetSamplerState(int stage, int kind, uint32_t value) {
    if (stage < 0 || stage >= kStages || kind < 0 || kind > 3) return;
    static constexpr uint32_t kStates[] = {5, 6, 1, 2};
    uint32_t state = kStates[kind];
    // Zero becomes 2 for kinds 0 and 1 but 1 for kinds 2 and 3, and other values become 1 and 3.
    // Kind 2 with value 0 thus writes 1 into state 1.
    uint32_t v = kind < 2 ? (value == 0 ? 2 : 1) : (value == 0 ? 1 : 3);
    // The translated values are never 0, so after the shadows are cleared the first setting of
    // each state does reach the device.
    if (g_samplerShadow[stage][state] == v) return;
    g_samplerShadow[stage][state] = v;
    HostGraphics::SetSamplerState(stage, state, v);
}

void GraphicsAPI_SetDefaultRenderStates() {
    // This filler differs from each default below, so all of them are sent. With a zeroed shadow,
    // the defaults that are 0 would look unchanged and be skipped.
    std::fill(std::begin(g_shadow), std::end(g_shadow), 0xFFFFFFFFu);
    static constexpr uint32_t kDefaults[][2] = {
        {137, 1}, {7, 1},  {8, 3},  {9, 2},  {14, 1}, {15, 0}, {16, 1}, {19, 2}, {20, 1},
        {22, 1},  {23, 4}, {24, 128}, {25, 8}, {26, 1}, {27, 0}, {28, 0}, {29, 0}, {34, 0},
        {35, 0},  {36, 0}, {37, 1}, {52, 0}, {54, 1}, {168, 15}, {171, 1}, {143, 1},
    };
    for (const auto& d : kDefaults) GraphicsAPI_SetRawRenderState(int(d[0]), d[1]);
}

// Copies the shadow without asking the device. Skipped numbers keep whatever the backup already
// held.
void GraphicsAPI_SaveRenderStates() {
    for (int n = 0; n < kRenderStates; ++n)
        if (!IsUnusedRenderState(n)) g_backup[n] = g_shadow[n];
}

void GraphicsAPI_GetMatrix(int which, float out[16]) {
    // With any other index the caller's array is left untouched.
    if (which >= 0 && which <= 4) std::memcpy(out, g_matrices[which], sizeof g_matrices[which]);
}

void GraphicsAPI_SetMatrix(int which, const float matrix[16]) {
    // Only the first three can be set, because 3 and 4 are products derived from them.
    if (!HostGraphics::HasDevice() || which < 0 || which > 2) return;
    // Geometry still waiting in the batch belongs to the old matrix and must be drawn before it
    // changes.
    GraphicsAPI_FlushBatch();
    float* stored = g_matrices[which];
    std::memcpy(stored, matrix, sizeof g_matrices[which]);
    if (which == 1 && g_halfPixel) {
        GraphicsAPI_PrimitiveOffsetX = GraphicsAPI_PrimitiveOffsetY = 1.0f;
        int x, y, width, height;
        HostGraphics::GetViewport(&x, &y, &width, &height);
        // Clip space is 2 units wide, so 1/width is half a pixel: 0.00125 for a width of 800. The
        // viewport is read now, so set it before the projection. GraphicsAPI_GetMatrix returns the
        // shifted matrix.
        if (width > 0) stored[12] -= 1.0f / float(width);
        if (height > 0) stored[13] += 1.0f / float(height);
    }
    // World times view must be ready first, since the next line multiplies it by the projection.
    Multiply(g_matrices[2], g_matrices[0], g_matrices[3]);
    Multiply(g_matrices[3], g_matrices[1], g_matrices[4]);
    static constexpr uint32_t kTransforms[] = {2, 3, 256};
    HostGraphics::SetTransform(kTransforms[which], stored);
    if (which == 1) GR_3D_Apply_Fog_Range();
    // Comes last so that the shader receives the new matrix together with the updated products.
    GraphicsAPI_UploadMatrixUniform();
}

void GraphicsAPI_SetHalfPixel(bool on) { g_halfPixel = on; }

void GraphicsAPI_SetAmbientLight(uint32_t colour) {
    HostGraphics::Material material;
    // A material of all ones leaves the light colours unscaled.
    for (int i = 0; i < 4; ++i) material.diffuse[i] = material.ambient[i] = material.specular[i] = 1.0f;
    material.power = 1.0f;
    HostGraphics::SetMaterial(material);
    // The engine keeps red in the lowest byte and the device expects blue there, so 0x0000FF is
    // sent as 0xFF0000.
    HostGraphics::SetRenderState(139, SwapRedBlue(colour));
}

namespace {

void Diffuse(uint32_t colour, float out[4]) {
    // Red is the lowest byte: 0x0080FF gives 1.0, about 0.502 and 0.
    out[0] = float(colour & 0xFF) / 255.0f;
    out[1] = float(colour >> 8 & 0xFF) / 255.0f;
    out[2] = float(colour >> 16 & 0xFF) / 255.0f;
    out[3] = 0.0f;
}

}  // namespace

void GraphicsAPI_SetDirectionalLight(int index, float dx, float dy, float dz, uint32_t colour) {
    HostGraphics::Light light;
    light.type = 3;
    Diffuse(colour, light.diffuse);
    light.direction[0] = dx, light.direction[1] = dy, light.direction[2] = dz;
    // The mask wraps the index into eight slots, so light 9 overwrites light 1.
    HostGraphics::SetLight(index & 7, light);
}

void GraphicsAPI_SetPointLight(int index, float x, float y, float z, float range, uint32_t colour) {
    HostGraphics::Light light;
    light.type = 1;
    Diffuse(colour, light.diffuse);
    light.position[0] = x, light.position[1] = y, light.position[2] = z;
    light.range = range;
    light.attenuation0 = 1.0f;
    // The linear term reaches 1 at the full range: a range of 200 gives 0.005 per unit, so the two
    // terms add up to 2 at distance 200. A range of zero or less drops the term and avoids the
    // division.
    light.attenuation1 = range > 0 ? 1.0f / range : 0.0f;
    HostGraphics::SetLight(index & 7, light);
}

void GraphicsAPI_EnableLight(int index, bool on) { HostGraphics::LightEnable(index & 7, on); }
