#pragma once
// The graphics device the device layer draws through: one device for the game window, with the
// conventions the engine was written for. Screen and image rows run top to bottom, depth runs
// from 0 (near) to 1 (far), matrices multiply row vectors, colours are 32-bit words 0xAARRGGBB
// (bytes blue, green, red, alpha), a flat-shaded primitive takes its first vertex's colour, and
// pixel centres lie on whole coordinates. Render states, sampler states, texture-stage states,
// transforms, primitive types and blend, compare and stencil values use the numbering of that
// convention (the numbers the engine stores); unknown states are kept and have no effect.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Host/Window/HostWindow.h"

namespace HostGraphics {

enum class Format : uint8_t { Unknown, A8R8G8B8, A4R4G4B4, DXT1, DXT3, DXT5, D24S8, D16, R16F, R32F };

// Reference-counted device objects. A new object holds one reference; the device's bindings
// hold their own.
struct Texture;
struct Surface;
struct VertexBuffer;
struct VertexDeclaration;
struct ShaderCode;
struct VertexShader;
struct PixelShader;

struct PresentParams {
    int width = 0, height = 0;  // back buffer
    Format depthFormat = Format::D24S8;
    int multisample = 0;        // 0 none, else 2, 4, 8 or 16 samples
    bool windowed = true;
    bool vsync = false;
};

struct Caps {
    int simultaneousTargets = 1;
    uint32_t vertexShaderVersion = 0;  // 0xFFFE0300 style: low 16 bits major.minor
    uint32_t pixelShaderVersion = 0;
    uint32_t rasterCaps = 0;           // 0x80 vertex fog, 0x100 table fog
    int maxTextureSize = 0;
};

struct DisplayMode {
    int width = 0, height = 0, bits = 0, refresh = 0;
};

struct Rect {
    int left, top, right, bottom;
};

// ---- Displays (one adapter per display) ----
int DisplayCount();
// The display's name, "" when unknown.
const char* DisplayName(int display);
// The desktop mode and position of a display; false when they cannot be read.
bool DisplayDesktop(int display, DisplayMode* mode, int* x, int* y);
int DisplayModeCount(int display);
bool DisplayModeAt(int display, int index, DisplayMode* mode);
// Moves the pointer to a position on the desktop.
void WarpPointer(int x, int y);

// ---- Device ----
// Creates the rendering context for the window and the back buffer with its depth-stencil
// buffer. False (with LastError) when the window has no context to give.
bool CreateDevice(HostWindow::Handle window, const PresentParams& params);
const char* LastError();
bool HasDevice();
// The platform's own rendering context (what scripts see as the device), null without a device.
void* NativeDevice();
// New back-buffer size, sample count, depth format and vsync; textures and buffers survive.
bool ResetDevice(const PresentParams& params);
void ReleaseDevice();
void GetCaps(Caps* caps);
bool MultisampleSupported(int samples);
// Shows the back buffer in the window, scaled to its client area.
bool Present();

// Clears the current viewport of the bound targets: flags 1 colour, 2 depth, 4 stencil.
// Colour-write and depth-write settings do not limit it.
void Clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil);
void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);
void GetViewport(int* x, int* y, int* width, int* height);

void SetRenderState(uint32_t state, uint32_t value);
void SetSamplerState(int stage, uint32_t state, uint32_t value);
void SetTextureStageState(int stage, uint32_t state, uint32_t value);
// which: 2 view, 3 projection, 256 world.
void SetTransform(uint32_t which, const float matrix[16]);

struct Light {
    uint32_t type = 0;  // 1 point, 3 directional
    float diffuse[4] = {};
    float position[3] = {};
    float direction[3] = {};
    float range = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
};
struct Material {
    float diffuse[4] = {}, ambient[4] = {}, specular[4] = {}, emissive[4] = {};
    float power = 0;
};
void SetLight(int index, const Light& light);
void LightEnable(int index, bool on);
void SetMaterial(const Material& material);

// ---- Textures and surfaces ----
// One level of width × height in the format; null when the device refuses it. Pixels, when
// given, fill the whole level in the format's own layout (rows of width pixels, or the blocks of
// a compressed format); otherwise the level starts cleared.
Texture* CreateTexture(int width, int height, Format format, const void* pixels = nullptr);
// Writes a rectangle of texels given in the format's own layout (a row of pitch bytes per row;
// compressed formats take whole blocks of the full image, x = y = 0).
bool UploadTexture(Texture* texture, int x, int y, int width, int height, const void* data, int pitch);
// Reads a rectangle of the texture as 0xAARRGGBB words, rows of pitch bytes.
bool ReadTexture(Texture* texture, int x, int y, int width, int height, void* out, int pitch);
// The texture's image as a surface (a new reference).
Surface* TextureSurface(Texture* texture);
Surface* CreateRenderTarget(int width, int height, Format format, int multisample);
Surface* CreateDepthStencil(int width, int height, Format format, int multisample);
// The back buffer (a new reference).
Surface* BackBuffer();
void SurfaceSize(Surface* surface, int* width, int* height);
// Copies (scaling) a rectangle between two colour surfaces; null rectangles mean the whole
// surface.
bool StretchRect(Surface* source, const Rect* sourceRect, Surface* target, const Rect* targetRect, bool linear);
// Reads a rectangle of a colour surface as 0xAARRGGBB words.
bool ReadSurface(Surface* surface, int x, int y, int width, int height, void* out, int pitch);

void AddRef(Texture* texture);
void Release(Texture* texture);
void AddRef(Surface* surface);
void Release(Surface* surface);

// Binding a target in slot 0 sets the viewport to the whole target. Null unbinds (not slot 0).
bool SetRenderTarget(int slot, Surface* surface);
// A new reference or null.
Surface* GetRenderTarget(int slot);
void SetDepthStencilSurface(Surface* surface);
Surface* GetDepthStencilSurface();
// Stages 0 to 7; null unbinds.
void SetTexture(int stage, Texture* texture);

// ---- Vertices ----
VertexBuffer* CreateVertexBuffer(size_t bytes, bool dynamic);
void Release(VertexBuffer* buffer);
// Memory for bytes from offset; the device sees it after the unlock.
void* LockVertexBuffer(VertexBuffer* buffer, size_t offset, size_t bytes);
// Only the first bytesWritten bytes of the locked range changed.
void UnlockVertexBuffer(VertexBuffer* buffer, size_t bytesWritten);

// One element of a vertex declaration: byte offset, declaration type (0..3 one to four floats,
// 4 a 0xAARRGGBB colour, 5 four unsigned bytes), usage (0 position, 3 normal, 5 texture
// coordinate, 10 colour, ...) and usage index.
struct VertexElement {
    uint16_t offset;
    uint8_t type, usage, usageIndex;
};
VertexDeclaration* CreateVertexDeclaration(const VertexElement* elements, int count);
void Release(VertexDeclaration* declaration);
// Vertex layouts: a flexible-format code (position 0x2, normal 0x10, colour 0x40, one
// texture-coordinate pair 0x100) or a declaration; setting one clears the other.
void SetFVF(uint32_t fvf);
void SetVertexDeclaration(VertexDeclaration* declaration);
void SetStreamSource(VertexBuffer* buffer, size_t offset, int stride);
// Types 1 point list, 2 line list, 3 line strip, 4 triangle list, 5 triangle strip, 6 fan.
void DrawPrimitive(int type, int startVertex, int primitiveCount);

// ---- Shaders ----
// One constant of a compiled shader as its constant table describes it. Register sets: 0 bool,
// 1 int (four per register), 2 float (four per register), 3 sampler (the register is the texture
// stage). Classes: 0 scalar, 1 vector, 2 matrix by rows, 3 matrix by columns, 4 object. Types:
// 1 bool, 2 int, 3 float, 12 2D sampler.
struct ShaderConstant {
    std::string name;
    uint32_t registerSet, registerIndex, registerCount;
    uint32_t parameterClass, parameterType, rows, columns, elements, bytes;
};
constexpr int kFloatRegisters = 256, kIntRegisters = 16, kBoolRegisters = 16;

// Compiles HLSL text with entry point "main" for the vertex or the pixel stage: null on failure
// with the compiler's messages; a shader that compiles may leave warnings in messages. Constants
// marked register(cN) or register(sN) keep N; the rest take registers in declaration order, one
// per scalar, vector, array element or matrix column.
ShaderCode* CompileShader(bool pixel, const char* text, size_t length, std::string* messages);
int ShaderConstantCount(const ShaderCode* code);
const ShaderConstant* ShaderConstantAt(const ShaderCode* code, int index);
void Release(ShaderCode* code);
// Device shaders from compiled code; null with the messages when the device refuses it.
VertexShader* CreateVertexShader(const ShaderCode* code, std::string* messages);
PixelShader* CreatePixelShader(const ShaderCode* code, std::string* messages);
// Checks that the two work together (outputs meet inputs); false with the messages.
bool LinkShaders(VertexShader* vertex, PixelShader* pixel, std::string* messages);
void Release(VertexShader* shader);
void Release(PixelShader* shader);
// With both set, draws run them instead of the fixed function. Vertex inputs meet the elements
// of the layout by usage and usage index; an input no element gives reads (0, 0, 0, 1).
void SetVertexShader(VertexShader* shader);
void SetPixelShader(PixelShader* shader);
// The constant registers of each stage, kept across shader changes.
void SetShaderConstantF(bool pixel, int start, const float* values, int registers);
void SetShaderConstantI(bool pixel, int start, const int* values, int registers);
void SetShaderConstantB(bool pixel, int start, const int* values, int count);

}  // namespace HostGraphics
