#pragma once
// The graphics device layer: the one device of the process and everything that talks to it.
// The engine side of the graphics calls these operations and never the device itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Host/Graphics/HostGraphics.h"
#include "Host/Window/HostWindow.h"

// ---- Device creation and display ----

// SDisplayMode: one display mode of an adapter.
struct SDisplayMode {
    uint16_t width, height;
    uint8_t bitsPerPixel;  // 16 or 32
    uint8_t refreshRate;
    uint16_t modeNumber;   // its index in the display's mode list
    uint32_t adapterOrdinal;
};

struct SAdapterInfo {
    uint32_t flags;  // bit 0 the desktop is higher than wide; bit 1 a subordinate adapter of a group
    int groupSize;
    int modeCount;
    SDisplayMode* modes;
    char description[512];
    char deviceName[512];
    int desktopX, desktopY, desktopWidth, desktopHeight, bitsPerPixel, refreshRate;
    int ordinal;
    SAdapterInfo* master;
    SAdapterInfo* next;
};

struct SGraphicsDevice {
    HostWindow::Handle window = 0;
    bool uses9Ex = false;
    bool managedPool = true;  // textures and static buffers live in the managed pool
    HostGraphics::PresentParams present;
    HostGraphics::Caps caps;
    int multisampleType = 0;
    int swapEffect = 3;       // 3 copy, 1 discard
    bool vsync = false;
    uint32_t multisampleMask = 0;
    int renderTargetCount = 1;
    int backBufferWidth = 0, backBufferHeight = 0;
    bool fullscreenRequested = false, fullscreenActive = false;
    int resetWidth = -1, resetHeight = -1;
    int pendingWindowedWidth = -1, pendingWindowedHeight = -1;
    int windowedWidth = 0, windowedHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    uint32_t windowStyle = 0;
    bool keepPosition = false;
    bool windowShown = true;  // set: the first present or dialog still has to show the window
    int sceneDepth = 0;
    bool interpolate = false;  // header flag 0x8: the initial filtering of the eight stages
    bool keepAspectRatio = false;
    bool sizeableWindow = false;
    bool manualClears = false, freshBufferPerFlush = false, skipQuirkDetection = false;
    SAdapterInfo* adapters = nullptr;
    int adapterCount = 0;
};

extern SGraphicsDevice g_GraphicsDevice;

bool GraphicsAPI_CreateDevice(HostWindow::Handle window, int width, int height, uint32_t flags);
void GraphicsAPI_EnumerateAdapters();
void GraphicsAPI_FreeAdapters();
void GraphicsAPI_DetectAdapterQuirks();
int GraphicsAPI_MessageBox(const char* text);
int GraphicsAPI_GetDisplayWidth();
int GraphicsAPI_GetDisplayHeight();
int GraphicsAPI_GetDisplayFrequency();
int GraphicsAPI_GetDisplayColourDepth();
bool GraphicsAPI_SetDisplayMode(int width, int height, int frequency, int bits);
bool GraphicsAPI_TestDisplayMode(int width, int height, int frequency, int bits);
bool GraphicsAPI_SetDisplaySize(int width, int height);
bool GraphicsAPI_SetDisplayFrequency(int frequency);
bool GraphicsAPI_SetDisplayColourDepth(int bits);
int GraphicsAPI_GetMouseX();
int GraphicsAPI_GetMouseY();
void GraphicsAPI_SetMousePosition(int x, int y);
void GraphicsAPI_SetMultisample(int samples);
void GraphicsAPI_SetVsync(bool on);
void GraphicsAPI_SetViewport(int x, int y, int width, int height);
bool GraphicsAPI_ShadersSupported();
int GraphicsAPI_GetFogSupport();
void GraphicsAPI_PostInit();
void GraphicsAPI_Finish();

// ---- Device reset, scene and present ----

void GraphicsAPI_InitDeviceState();
void GraphicsAPI_BeginScene();
void GraphicsAPI_EndScene();
bool GraphicsAPI_Present();
bool GraphicsAPI_ResetDevice();
bool GraphicsAPI_ShowWindowOnce();
void GraphicsAPI_LeaveFullscreenForDialog();
void GraphicsAPI_ReleaseDevice();
// The debug font's sheet (entry 15 of the built-in images); the default text font wraps it.
extern struct SD3DTexture* GraphicsAPI_DebugFontTexture;

// ---- Device textures ----

// Texture format indices.
enum : int {
    kTexFormatDefault = 0, kTexFormatDXT1 = 1, kTexFormatDXT2, kTexFormatDXT3, kTexFormatDXT4, kTexFormatDXT5,
    kTexFormatA8R8G8B8 = 6, kTexFormatD32, kTexFormatD24S8, kTexFormatR16F, kTexFormatR32F, kTexFormatA4R4G4B4,
};

struct SD3DTexture {
    int format;
    uint32_t packedSize;  // bits 0..12 width - 1, 13..25 height - 1, 26..31 mip levels - 1
    uint32_t flags;       // 0x1 drawn into, resolve before sampling; 0x8 default pool; 0x10 managed pool
    HostGraphics::Texture* texture;
    HostGraphics::Surface* targetSurface;
    HostGraphics::Surface* depthSurface;
    void* pixelBlock;     // the memory-manager block behind pixels
    uint8_t* pixels;      // 16-byte aligned copy of the texels
    SD3DTexture* next;

    int Width() const { return int(packedSize & 0x1FFF) + 1; }
    int Height() const { return int((packedSize >> 13) & 0x1FFF) + 1; }
};

struct SImageInfo {
    uint32_t width, height, depth, mipLevels, format, resourceType, imageFileFormat;
};

constexpr uint32_t kRawImageMagic = 0x20574152u;  // "RAW "

SD3DTexture* GraphicsAPI_CreateTexture(int width, int height, int levels, uint32_t flags, int format);
SD3DTexture* GraphicsAPI_CreateTextureFromPixels(const void* pixels, int width, int height, SImageInfo* info);
SD3DTexture* GraphicsAPI_CreateTextureFromMemory(const void* data, size_t size, SImageInfo* info, int format);
// A device texture for an image of width x height that is still being decoded, so that the
// device clears it meanwhile; null when it cannot be made.
HostGraphics::Texture* GraphicsAPI_MakeImageTexture(int width, int height);
// The texture of a PNG image decoded ahead (PNG_DecodeOwned): what GraphicsAPI_CreateTextureFromMemory
// makes of the encoded image. The pixels go into madeAhead (GraphicsAPI_MakeImageTexture, taken
// over) when it is given and of their size.
SD3DTexture* GraphicsAPI_CreateTextureFromDecodedPNG(const uint32_t* pixels, int width, int height, SImageInfo* info,
                                                     int format, HostGraphics::Texture* madeAhead = nullptr);
bool GraphicsAPI_FillTexture(SD3DTexture* record, int level, int width, int height, const void* pixels);
bool GraphicsAPI_UpdateTextureRegion(SD3DTexture* record, int x, int y, int width, int height);
void GraphicsAPI_ResolveTexture(SD3DTexture* record);
uint32_t* GraphicsAPI_ReadTexturePixels(SD3DTexture* record, int x, int y, int width, int height);
uint32_t* GraphicsAPI_ReadSurfacePixels(SD3DTexture* record, int x, int y, int width, int height);
uint32_t* GraphicsAPI_ReadScreenPixels(int limitWidth, int limitHeight, int x, int y, int* width, int* height);
void GraphicsAPI_CopyTextureRegion(SD3DTexture* destination, int dx, int dy, SD3DTexture* source, int sx, int sy,
                                   int width, int height);
int GraphicsAPI_GetMaxTextureSize();
// The device format of a format index; Unknown for one the device does not have.
HostGraphics::Format GraphicsAPI_DeviceFormat(int format);
void GraphicsAPI_FreeTexture(SD3DTexture* record);

// ---- Primitive batch and vertex buffers ----

struct SVertex2DColour {
    float x, y, z;
    uint32_t colour;
};
struct SVertex2DTexture {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct SVertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SVertex2DColour) == 16 && sizeof(SVertex2DTexture) == 24 && sizeof(SVertex3D) == 36);

class CD3DVertexBuffer {
public:
    // False when the device gives no buffer, dynamic or not.
    bool Create(uint32_t layoutCode, int capacity, uint32_t flags);
    // Copies at most the capacity into the device buffer; false when the device refuses the lock
    // (the caller reports "Error: Could not update vertex buffer").
    bool Update(const void* data, size_t size);
    void Release();
    bool IsReady() const { return true; }
    void Unlock();

    CD3DVertexBuffer* previous = nullptr;
    CD3DVertexBuffer* next = nullptr;
    uint32_t flags = 0;  // bit 0 locked, bit 1 dynamic, bit 2 written since the last frame end
    HostGraphics::VertexBuffer* buffer = nullptr;
    uint32_t layoutCode = 0;
    int stride = 0;
    int first = 0, used = 0, capacity = 0;
    uint8_t* lockPointer = nullptr;
    uint64_t lastUsedFrame = 0;
};

// Script vertex formats: a layout code with this bit names a format (its table index below it).
constexpr uint32_t kVertexFormatBit = 0x1000000u;
struct SVertexFormat;
// The device declaration of a finished format, stored in the format.
bool GraphicsAPI_CreateVertexDeclaration(SVertexFormat* format);

int GraphicsAPI_VertexSize(uint32_t layoutCode);
void* GraphicsAPI_ReserveVertices(int type, SD3DTexture* texture, uint32_t layout, int count);
// Shows a failure that the device layer cannot go on from (the start-up installs the fatal script
// error report); the process then ends with exit code -1.
void GraphicsAPI_SetFatalReport(void (*report)(const char* message));
void GraphicsAPI_UnreserveVertices(int count);
void GraphicsAPI_FlushBatch();
int GraphicsAPI_GetMaxBatchVertices();
void GraphicsAPI_SubmitVertexBuffer(int type, int count, SD3DTexture* texture, CD3DVertexBuffer* buffer);
// The texture stage the batch binds its texture at: 0, or what the active shader names (-1: none).
extern int GraphicsAPI_BaseTextureStage;
void GraphicsAPI_EndFrameBuffers();
void GraphicsAPI_FreeBatchBuffers();
// A texture that goes away while the open batch names it leaves the batch untextured.
void GraphicsAPI_ForgetBatchTexture(SD3DTexture* record);
// Draw calls since the frame began ("Num Vertex Batches: ").
extern uint32_t GraphicsAPI_DrawCallCount;

// ---- Device states, matrices, lights and clear ----

void GraphicsAPI_SetRenderState(int id, uint32_t value);
void GraphicsAPI_SetRawRenderState(int number, uint32_t value);
void GraphicsAPI_SetSamplerState(int stage, int kind, uint32_t value);
void GraphicsAPI_SetDefaultRenderStates();
void GraphicsAPI_SaveRenderStates();
// The shadows as the last settings left them (also read by the debug overlay and tests).
uint32_t GraphicsAPI_GetRenderStateShadow(int number);
uint32_t GraphicsAPI_GetRenderStateBackup(int number);
void GraphicsAPI_ClearStateShadows();
struct SOverlayFlags {
    bool zEnabled, fogEnabled, lightingEnabled;
    uint32_t cull;
};
extern SOverlayFlags GraphicsAPI_OverlayFlags;

// 0 view, 1 projection, 2 world, 3 world-view, 4 world-view-projection.
void GraphicsAPI_GetMatrix(int which, float out[16]);
void GraphicsAPI_SetMatrix(int which, const float matrix[16]);
// The half-pixel offset of projections (on from the start; off during a manual clear).
void GraphicsAPI_SetHalfPixel(bool on);
// The engine's 2D offsets for points, lines and the far edges of rectangles: 0 until a
// projection is set with the half-pixel offset, then 1.
extern float GraphicsAPI_PrimitiveOffsetX, GraphicsAPI_PrimitiveOffsetY;
void GraphicsAPI_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
void GraphicsAPI_SetAmbientLight(uint32_t colour);
void GraphicsAPI_SetDirectionalLight(int index, float dx, float dy, float dz, uint32_t colour);
void GraphicsAPI_SetPointLight(int index, float x, float y, float z, float range, uint32_t colour);
void GraphicsAPI_EnableLight(int index, bool on);

// ---- Texture stages and the render-target stack ----

void GraphicsAPI_SetTexture(int stage, SD3DTexture* record);
void GraphicsAPI_SetTextureBlending(bool on);
bool GraphicsAPI_SetRenderTarget(int slot, SD3DTexture* record);
bool GraphicsAPI_PushRenderTarget();
bool GraphicsAPI_PopRenderTarget();
void GraphicsAPI_PopAllRenderTargets();
// Empties the stack without restoring what it saved.
void GraphicsAPI_DropRenderTargets();
int GraphicsAPI_RenderTargetDepth();
void GraphicsAPI_PreloadTexture(SD3DTexture* record);
void GraphicsAPI_SetTexturePriority(SD3DTexture* record, uint32_t priority);
// Texture switches since the frame began ("Num Tex Swaps: ").
extern uint32_t GraphicsAPI_TextureSwapCount;

// ---- Shader programs ----

// One constant of a compiled program, vertex constants first.
struct SShaderUniform {
    char* name;
    uint32_t handle;
    uint8_t vertex;  // 1 vertex table, 0 pixel table
    uint32_t registerIndex, registerCount, parameterClass, parameterType, bytes, columns, elements;
};

struct SCompiledShader {
    HostGraphics::VertexShader* vertexShader = nullptr;
    HostGraphics::ShaderCode* vertexTable = nullptr;
    HostGraphics::PixelShader* pixelShader = nullptr;
    HostGraphics::ShaderCode* pixelTable = nullptr;
    SShaderUniform* uniforms = nullptr;
    int uniformCount = 0;
};

// Compiles one stage's HLSL text (entry point "main"); false with the compiler's messages in
// *messages (warnings of a text that compiles are left there too).
bool GraphicsAPI_CompileShader(SCompiledShader* program, bool pixel, const char* text, std::string* messages);
// Checks that the program's two stages work together; false with the messages.
bool GraphicsAPI_LinkShader(SCompiledShader* program, std::string* messages);
// Fills the uniform table from the two constant tables.
void GraphicsAPI_ListUniforms(SCompiledShader* program);
// The uniform's index in the table, or its register: "_" + name first, then the name; -1 when
// there is no program or no match.
int GraphicsAPI_FindUniform(const SCompiledShader* program, const char* name);
int GraphicsAPI_FindUniformRegister(const SCompiledShader* program, const char* name);
// Makes the program's stages the device's (null: the fixed function).
void GraphicsAPI_SetShader(const SCompiledShader* program);
void GraphicsAPI_ReleaseShaderObjects(SCompiledShader* program);
// Writes the registers of a uniform of the program from its first one, at most as many as it
// has: kind 'f' four floats per register, 'i' four integers per register, 'b' one boolean (an
// int) per register. False for a missing program or an index outside its table.
bool GraphicsAPI_SetUniformRegisters(const SCompiledShader* program, int index, char kind, const void* values,
                                     int registers);
// The uniform that receives the five matrices (view, projection, world, world-view,
// world-view-projection) whenever one changes; none with a null program or index -1.
void GraphicsAPI_SetMatrixUniform(const SCompiledShader* program, int index);
// Writes the five matrices to that uniform now.
void GraphicsAPI_UploadMatrixUniform();
// What a drawing of the device's own (the manual clear) sets aside: the program, its matrix
// uniform and the base texture stage; suspending leaves the fixed function.
struct SShaderBinding {
    const SCompiledShader* program;
    const SCompiledShader* matrixProgram;
    int matrixUniform;
    int baseTextureStage;
};
SShaderBinding GraphicsAPI_SuspendShader();
void GraphicsAPI_ResumeShader(const SShaderBinding& binding);
