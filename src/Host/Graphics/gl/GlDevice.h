#pragma once
// The OpenGL side of the graphics device, shared by the files of this backend. The back buffer
// and every render target are framebuffer attachments drawn with an upper-left origin, so their
// first row in memory is the top row; presenting blits the back buffer to the window upside
// down.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "Host/Graphics/HostGraphics.h"

namespace HostGraphics {

struct Texture {
    int refs = 1;
    GLuint name = 0;
    int width = 0, height = 0;
    Format format = Format::Unknown;
    Surface* surface = nullptr;  // the level-0 surface, made on first request
};

struct Surface {
    enum class Kind : uint8_t { Colour, Depth, TextureImage };
    int refs = 1;
    Kind kind = Kind::Colour;
    GLuint renderbuffer = 0;     // Colour and Depth
    Texture* texture = nullptr;  // TextureImage: the texture (referenced)
    int width = 0, height = 0;
    int samples = 0;
    bool stencil = false;
    // Depth: the value every depth and every stencil entry holds since a clear of the whole
    // surface, while nothing has written to it (NaN and -1: not known).
    float clearedDepth = __builtin_nanf("");
    int64_t clearedStencil = -1;
    // Colour and TextureImage: the colour every pixel was cleared to, while nothing else has
    // written to it (-1: not known).
    int64_t clearedColour = -1;
};

struct VertexBuffer {
    int refs = 1;
    GLuint name = 0;
    size_t size = 0;
    std::vector<uint8_t> shadow;  // what a lock hands out
    size_t lockOffset = 0, lockBytes = 0;
    bool locked = false;
};

struct VertexDeclaration {
    int refs = 1;
    std::vector<VertexElement> elements;
};

namespace Gl {

// A device shader of either stage: its GL shader object, its code, and the buffers of its
// constant blocks.
struct StageShader {
    int refs = 1;
    GLuint name = 0;
    ShaderCode* code = nullptr;
    std::vector<GLuint> blockBuffers;
    std::vector<uint8_t> blockBytes;
};

}  // namespace Gl

struct VertexShader : Gl::StageShader {};
struct PixelShader : Gl::StageShader {};

namespace Gl {

constexpr int kStages = 8;
constexpr int kTargets = 4;
constexpr int kLights = 8;

struct DeviceState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    PresentParams params;
    bool clipControl = false;  // glClipControl is there; otherwise the shader flips and remaps
    Surface* backBuffer = nullptr;
    Surface* backDepth = nullptr;
    // The window keeps what was drawn into it (one buffer, no swapping), and it shows the back
    // buffer as it is now at shownWidth × shownHeight.
    bool singleBuffered = false;
    bool windowCurrent = false;
    int shownWidth = 0, shownHeight = 0;
    // The window can hold the back buffer's pixels (see GlWindowBack.cpp), it holds them now (the
    // texture's are stale), draws go into it now, and presents left before it takes them again.
    bool windowHoldsBack = false;
    int windowWidth = 0, windowHeight = 0;  // the window's framebuffer as it was made
    bool backInWindow = false;
    bool drawingToWindow = false;
    int presentsOutOfWindow = 0;
    GLuint windowCopyProgram = 0, windowCopySampler = 0;  // the copy into the window, made on first use

    GLuint drawFramebuffer = 0, readFramebuffer = 0, blitFramebuffer = 0;
    Surface* targets[kTargets] = {};
    Surface* depth = nullptr;
    Surface* attachedDepth = nullptr;  // what the draw framebuffer holds of depth (null: none)
    bool targetsDirty = true;

    int viewport[4] = {};
    float depthRange[2] = {0, 1};

    uint32_t renderStates[256] = {};
    bool statesDirty = true;
    uint32_t samplerStates[kStages][16] = {};
    GLuint samplers[kStages] = {};
    uint32_t stageStates[kStages][33] = {};
    Texture* textures[kStages] = {};

    float world[16], view[16], projection[16];
    Light lights[kLights];
    bool lightOn[kLights] = {};
    Material material;

    Texture* feedbackCopy = nullptr;  // what a texture drawn into itself is sampled from

    VertexShader* vertexShader = nullptr;
    PixelShader* pixelShader = nullptr;
    float floatRegisters[2][kFloatRegisters][4] = {};  // vertex, pixel
    int intRegisters[2][kIntRegisters][4] = {};
    int boolRegisters[2][kBoolRegisters] = {};

    GLuint vertexArray = 0;
    uint32_t fvf = 0;
    VertexDeclaration* declaration = nullptr;
    VertexBuffer* stream = nullptr;
    size_t streamOffset = 0;
    int streamStride = 0;
};

DeviceState& State();
// Makes the draw framebuffer match the bound targets; false when it cannot be drawn to. Without
// depthStencil the depth-stencil surface is left out, for a draw that neither tests nor writes it.
bool BindTargets(bool depthStencil = true);
// Sets the GL state that follows the render states.
void ApplyRenderStates();
// Forgets what the bound targets were cleared to, and what the bound depth-stencil surface was
// cleared to when the draw about to be made may write depth or stencil entries.
void NoteDrawWrites();
// Forgets what a colour surface was cleared to: something else wrote to it.
void NoteColourWrites(Surface* surface);
// Selects and feeds the program for the current states and vertex layout. For rectangles (every
// vertex colour of the draw is opaque white, every input finite and w one) a stage that modulates
// the texture by the vertex colour takes the texture alone, which is the same value, and
// transforms that only scale and move along the axes are applied without their products with
// zeros: that can change the sign of a zero at most, which the half-pixel shift (never zero with
// w one) takes out of x and y, and rectangles test no depth.
bool UseFixedFunctionProgram(bool rectangles = false);
void FreePrograms();
// Selects and feeds the program of the shaders set; false when there is none to run.
bool UseShaderProgram();
void FreeShaderPrograms();
// The GL attribute form of a declaration type.
void AttributeFormat(uint8_t type, GLint* size, GLenum* glType, GLboolean* normalised);
// Attaches a colour surface to a framebuffer's first colour slot.
void AttachColour(GLenum target, Surface* surface);
// Compiles and links a program of the two stage bodies with the defines; 0 when it does not build.
GLuint BuildProgram(const char* defines, const char* vertexBody, const char* fragmentBody);
// Draws the back buffer, a texture's surface, upside down into the whole window, which has its
// size; false (nothing drawn) when it is no texture or the program cannot be made.
bool DrawToWindow(const Surface* source);
void FreeWindowCopy();
// Whether the window keeps its pixels and stores 8 bits of each channel, alpha included; notes the
// size of its framebuffer. Called once the context is first current.
bool WindowCanHoldBack();
// Whether the back buffer is in the window and is the only target bound.
bool BackInWindowAlone();
// Binds the window as the draw framebuffer (window) or leaves it, with the clip origin and
// viewport that go with it.
void DrawIntoWindow(bool window);
// The first row, counted from the framebuffer's bottom, of height rows from y down: y itself
// unless drawing into the window.
int RowFromBottom(int y, int height);
void ApplyViewport();
// Copies the back buffer's pixels from the window into its texture, when the window holds them.
void MoveBackOutOfWindow();
// After a present into a window of width × height: lets the window hold the back buffer from now
// on when it can and shows it as it is.
void MoveBackIntoWindow(int width, int height);
void ResetStates();
void CreateSamplers();
void FreeSamplers();

}  // namespace Gl
}  // namespace HostGraphics
