/*
 * Creates, resets and releases the OpenGL device, binds and clears its render targets, and
 * presents the back buffer to the SDL window. One DeviceState, reached through State(), carries
 * the device between calls, and a null context in it means that there is none. SetRenderTarget and
 * SetDepthStencilSurface record what is bound and leave the framebuffer alone; BindTargets turns
 * the record into attachments when a clear or draw needs them. The back buffer's pixels sit in its
 * texture or in the window, so BindTargets and Present may have to move them first. Remembered
 * clear values let Clear drop repeated clears.
 */
#include "Host/Graphics/gl/GlDevice.h"

#include <cstdio>
#include <cstring>

#include "Host/Window/sdl/SdlWindows.h"

namespace HostGraphics {

namespace Gl {

DeviceState& State() {
    static DeviceState state;
    return state;
}

// The framebuffer must already be bound to target. A null surface empties the slot, since
// renderbuffer 0 means no attachment.
void AttachColour(GLenum target, Surface* surface) {
    if (surface && surface->kind == Surface::Kind::TextureImage)
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->texture->name, 0);
    else
        glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface ? surface->renderbuffer : 0);
}

bool BindTargets(bool depthStencil) {
    DeviceState& d = State();
    if (!depthStencil && BackInWindowAlone()) {
        DrawIntoWindow(true);
        return true;
    }
    // From here on drawing goes into the back buffer's texture, so pixels that the window holds
    // are copied there first; otherwise the draw would land on stale contents.
    for (const Surface* target : d.targets)
        if (target == d.backBuffer) MoveBackOutOfWindow();
    DrawIntoWindow(false);
    // Bound ahead of the early return because Present can leave the window bound while the
    // attachments are still right.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.drawFramebuffer);
    Surface* zs = depthStencil ? d.depth : nullptr;
    // Draws with and without depth may alternate on the same targets, so a change of zs alone also
    // gets past this test; the colour slots are then left as they are.
    if (!d.targetsDirty && zs == d.attachedDepth) return true;
    if (d.targetsDirty) {
        GLenum buffers[kTargets];
        for (int slot = 0; slot < kTargets; ++slot) {
            Surface* s = d.targets[slot];
            GLenum attachment = GL_COLOR_ATTACHMENT0 + slot;
            if (s && s->kind == Surface::Kind::TextureImage)
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, s->texture->name, 0);
            else
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, s ? s->renderbuffer : 0);
            // Shader output n goes to slot n or nowhere: targets {A, null, B, null} give
            // {attachment 0, none, attachment 2, none}.
            buffers[slot] = s ? attachment : GL_NONE;
        }
        glDrawBuffers(kTargets, buffers);
    }
    GLuint depth = zs ? zs->renderbuffer : 0;
    bool stencil = zs && zs->stencil;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil ? 0 : depth);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              stencil ? depth : 0);
    d.attachedDepth = zs;
    d.targetsDirty = false;
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void NoteColourWrites(Surface* surface) {
    if (!surface) return;
    surface->clearedColour = -1;
    // A write to the back buffer's texture outdates the picture in the window, so the next Present
    // must copy again.
    if (surface == State().backBuffer && !State().backInWindow) State().windowCurrent = false;
}

}  // namespace Gl

namespace {

using Gl::State;

char g_lastError[256];

// Null gives an empty message, and text beyond 255 characters is cut to leave room for the
// terminator.
void SetError(const char* text) {
    std::snprintf(g_lastError, sizeof g_lastError, "%s", text ? text : "");
}

// The back buffer is an 8-bit BGRA texture's surface, which llvmpipe draws rectangles into on its
// faster path (a multisampled one stays a render target).
Surface* MakeBackColour(const PresentParams& params) {
    if (params.multisample)
        return CreateRenderTarget(params.width, params.height, Format::A8R8G8B8, params.multisample);
    Texture* texture = CreateTexture(params.width, params.height, Format::A8R8G8B8);
    Surface* surface = TextureSurface(texture);
    Release(texture);  // the surface's reference keeps it
    return surface;
}

// Stores both surfaces or neither: when one cannot be made the other is released and the device
// state stays untouched.
bool MakeBackBuffer(const PresentParams& params) {
    Gl::DeviceState& d = State();
    Surface* colour = MakeBackColour(params);
    Surface* depth = CreateDepthStencil(params.width, params.height, params.depthFormat, params.multisample);
    if (!colour || !depth) {
        if (colour) Release(colour);
        if (depth) Release(depth);
        return false;
    }
    d.backBuffer = colour;
    d.backDepth = depth;
    return true;
}

// The target slots and the depth binding hold references of their own beside those in backBuffer
// and backDepth, so both sets are given up here.
void DropBackBuffer() {
    Gl::DeviceState& d = State();
    for (Surface*& target : d.targets)
        if (target) Release(target), target = nullptr;
    if (d.depth) Release(d.depth), d.depth = nullptr;
    if (d.backBuffer) Release(d.backBuffer), d.backBuffer = nullptr;
    if (d.backDepth) Release(d.backDepth), d.backDepth = nullptr;
    d.windowCurrent = false;
    d.backInWindow = false;
    Gl::DrawIntoWindow(false);
}

// Binds the back buffer and its depth buffer as the targets, as a new device has them.
void BindBackBuffer() {
    Gl::DeviceState& d = State();
    // Filling slot 0 also sets the viewport to the whole back buffer and the depth range to 0..1.
    SetRenderTarget(0, d.backBuffer);
    for (int slot = 1; slot < Gl::kTargets; ++slot) SetRenderTarget(slot, nullptr);
    SetDepthStencilSurface(d.backDepth);
}

}  // namespace

// Points into the one message buffer, so a later failure overwrites text that a caller still
// holds.
const char* LastError() { return g_lastError; }

int DisplayCount() {
    // Without SDL's video part running there are no displays to ask for, and a negative error
    // result also counts as none.
    int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    return count > 0 ? count : 0;
}

const char* DisplayName(int display) {
    const char* name = SDL_GetDisplayName(display);
    return name ? name : "";
}

// The outputs are written only when both queries succeed. A 24-bit pixel format is reported as 32
// bits, and a refresh rate of 0, SDL's value for unspecified, as 60.
bool DisplayDesktop(int display, DisplayMode* mode, int* x, int* y) {
    SDL_DisplayMode m;
    SDL_Rect bounds;
    if (SDL_GetDesktopDisplayMode(display, &m) != 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return false;
    *mode = {m.w, m.h, int(SDL_BITSPERPIXEL(m.format)) == 24 ? 32 : int(SDL_BITSPERPIXEL(m.format)),
             m.refresh_rate > 0 ? m.refresh_rate : 60};
    *x = bounds.x;
    *y = bounds.y;
    return true;
}

int DisplayModeCount(int display) {
    int count = SDL_GetNumDisplayModes(display);
    return count > 0 ? count : 0;
}

bool DisplayModeAt(int display, int index, DisplayMode* mode) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, index, &m) != 0) return false;
    // The same adjustments as in DisplayDesktop, so that a listed mode and the desktop mode agree
    // in depth and rate.
    int bits = int(SDL_BITSPERPIXEL(m.format));
    *mode = {m.w, m.h, bits == 24 ? 32 : bits, m.refresh_rate > 0 ? m.refresh_rate : 60};
    return true;
}

void WarpPointer(int x, int y) { SDL_WarpMouseGlobal(x, y); }

bool HasDevice() { return State().context != nullptr; }

void* NativeDevice() { return State().context; }

bool CreateDevice(HostWindow::Handle window, const PresentParams& params) {
    Gl::DeviceState& d = State();
    if (d.context) return false;
    SDL_Window* sdl = HostWindow::Sdl::SdlWindowOf(window);
    if (!sdl) {
        SetError("no window");
        return false;
    }
    // SDL reads these attributes while creating a context, so they must be set before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        SetError(SDL_GetError());
        return false;
    }
    HostWindow::Sdl::KeepGlDriversLoaded();
    d.window = sdl;
    d.context = context;
    d.clipControl = SDL_GL_ExtensionSupported("GL_ARB_clip_control") == SDL_TRUE;
    if (d.clipControl) glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Flat shading then takes its colour from a primitive's first vertex; GL's default is the
    // last.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Pixel rows are packed without padding. At GL's default alignment of 4, a row of 5 one-byte
    // pixels would be taken as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGenFramebuffers(1, &d.drawFramebuffer);
    glGenFramebuffers(1, &d.readFramebuffer);
    glGenFramebuffers(1, &d.blitFramebuffer);
    // Starts at 1 so that a failed query counts as double-buffered, where no window contents are
    // relied on.
    GLint doubleBuffered = 1;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    d.singleBuffered = doubleBuffered == 0;
    d.windowHoldsBack = Gl::WindowCanHoldBack();
    glGenVertexArrays(1, &d.vertexArray);
    // A core profile context draws only with a vertex array object bound.
    glBindVertexArray(d.vertexArray);
    // Must precede ResetStates, which writes the default filters and wrap modes into these sampler
    // objects.
    Gl::CreateSamplers();
    Gl::ResetStates();
    d.params = params;
    if (!MakeBackBuffer(params)) {
        SetError("the back buffer could not be created");
        // Takes down the half-built device and clears the context, so that CreateDevice can be
        // tried again.
        ReleaseDevice();
        return false;
    }
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    BindBackBuffer();
    return true;
}

bool ResetDevice(const PresentParams& params) {
    Gl::DeviceState& d = State();
    if (!d.context) return false;
    // Tested before anything is dropped, so a refused request leaves the current back buffer in
    // use.
    if (params.multisample && !MultisampleSupported(params.multisample)) return false;
    DropBackBuffer();
    d.params = params;
    bool made = MakeBackBuffer(params);
    if (!made) {
        d.params.multisample = 0;
        made = MakeBackBuffer(d.params);
    }
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    if (made) BindBackBuffer();
    // Render, sampler and stage states, transforms, lights and material return to their defaults;
    // bound textures, shaders and the vertex stream stay.
    Gl::ResetStates();
    // After a failure the context lives on without a back buffer, and Present returns false until
    // a reset succeeds.
    return made;
}

void ReleaseDevice() {
    Gl::DeviceState& d = State();
    if (!d.context) return;
    // SetTexture does nothing without a context, and GL objects can be deleted only while theirs
    // is current, so the context goes last.
    for (int stage = 0; stage < Gl::kStages; ++stage) SetTexture(stage, nullptr);
    if (d.feedbackCopy) Release(d.feedbackCopy), d.feedbackCopy = nullptr;
    if (d.declaration) Release(d.declaration), d.declaration = nullptr;
    if (d.stream) Release(d.stream), d.stream = nullptr;
    DropBackBuffer();
    Gl::FreePrograms();
    Gl::FreeShaderPrograms();
    Gl::FreeWindowCopy();
    Gl::FreeSamplers();
    glDeleteVertexArrays(1, &d.vertexArray);
    glDeleteFramebuffers(1, &d.drawFramebuffer);
    glDeleteFramebuffers(1, &d.readFramebuffer);
    glDeleteFramebuffers(1, &d.blitFramebuffer);
    SDL_GL_MakeCurrent(d.window, nullptr);
    SDL_GL_DeleteContext(d.context);
    // Nulls the context, which makes HasDevice false: a vertex buffer released after this skips
    // its GL call.
    d = Gl::DeviceState{};
}

void GetCaps(Caps* caps) {
    *caps = Caps{};
    if (!HasDevice()) return;
    GLint drawBuffers = 1, textureSize = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    caps->simultaneousTargets = drawBuffers;
    caps->vertexShaderVersion = 0xFFFE0300u;
    caps->pixelShaderVersion = 0xFFFF0300u;
    caps->rasterCaps = 0x80 | 0x100;
    caps->maxTextureSize = textureSize;
}

// Render targets are copied into and scaled between; multisampled framebuffers take neither,
// so the device offers no multisampling.
bool MultisampleSupported(int samples) { return samples == 0; }

bool Present() {
    Gl::DeviceState& d = State();
    if (!d.context || !d.backBuffer) return false;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(d.window, &width, &height);
    Surface* source = d.backBuffer;
    // A scaled copy reads the back buffer's texture, so its pixels must be back there before the
    // blit.
    if (width != source->width || height != source->height) Gl::MoveBackOutOfWindow();
    // A window that keeps its one buffer and already shows the back buffer at this size is not
    // copied into again.
    if (!d.windowCurrent || width != d.shownWidth || height != d.shownHeight) {
        bool scaled = width != source->width || height != source->height;
        // A scissor box or colour mask left by earlier work would cut the copy short. Marking the
        // states dirty below makes the next draw set its own mask again.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The back buffer's first row is the top; the window's is the bottom. The copy covers the
        // whole window, so nothing is cleared first.
        if (scaled || !Gl::DrawToWindow(source)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFramebuffer);
            Gl::AttachColour(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // The swapped destination rows turn the picture over: unscaled at height 600, source
            // row 0 lands in window row 599, the top one.
            glBlitFramebuffer(0, 0, source->width, source->height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                              scaled ? GL_LINEAR : GL_NEAREST);
        }
        // A double-buffered window may hold anything in its back buffer after the swap, so there
        // each Present copies again.
        d.windowCurrent = d.singleBuffered;
        d.shownWidth = width, d.shownHeight = height;
    }
    SDL_GL_SwapWindow(d.window);
    Gl::MoveBackIntoWindow(width, height);
    d.statesDirty = true;
    // GL keeps an error until it is read, so false can also stem from a call made before this
    // Present.
    return glGetError() == GL_NO_ERROR;
}

void Clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) {
    Gl::DeviceState& d = State();
    if (!d.context) return;
    const int* v = d.viewport;
    // Whether the viewport reaches every edge of a surface: {0, 0, 640, 480} covers one of 640 ×
    // 480 but not one of 800 × 600.
    auto covers = [v](const Surface* s) {
        return v[0] <= 0 && v[1] <= 0 && v[0] + v[2] >= s->width && v[1] + v[3] >= s->height;
    };
    // Colour alone into the back buffer that the window holds goes there without the
    // depth-stencil surface, where leaving that surface out does not widen what is cleared.
    const Surface* held = d.depth;
    // Unknown depth is NaN, which differs from every value, so it asks for the surface. A surface
    // smaller than the back buffer must stay attached because GL clears only the area that all
    // attachments share.
    bool depthStencil = !Gl::BackInWindowAlone() ||
                        (held && ((flags & 2 && held->clearedDepth != depth) ||
                                  (flags & 4 && held->clearedStencil != int64_t(stencil)) ||
                                  held->width < d.backBuffer->width || held->height < d.backBuffer->height));
    if (!Gl::BindTargets(depthStencil)) return;
    // Targets, and a depth-stencil surface, that hold the values already everywhere are not
    // cleared again.
    if (flags & 1) {
        bool known = true;
        // Empty slots count as known. The 64-bit field keeps opaque white, 0xFFFFFFFF or
        // 4294967295, apart from the -1 of an unknown colour.
        for (const Surface* target : d.targets) known = known && (!target || target->clearedColour == int64_t(colour));
        if (known) flags &= ~1u;
        for (Surface* target : d.targets) {
            if (!target || known) continue;
            // Forgets the old colour first; the new one is recorded only if the viewport covers
            // this target, as a partial clear leaves mixed pixels.
            Gl::NoteColourWrites(target);
            if (covers(target)) target->clearedColour = int64_t(colour);
        }
    }
    if (Surface* zs = d.depth) {
        bool whole = covers(zs);
        if (flags & 2) {
            // After a whole clear to 1.0, a second one to 1.0 is dropped even for a smaller
            // viewport. A partial clear to 0.5 then makes the value NaN, so the next clear is
            // carried out.
            if (zs->clearedDepth == depth) flags &= ~2u;
            else zs->clearedDepth = whole ? depth : __builtin_nanf("");
        }
        if (flags & 4) {
            if (zs->clearedStencil == int64_t(stencil)) flags &= ~4u;
            else zs->clearedStencil = whole ? int64_t(stencil) : -1;
        }
    }
    GLbitfield mask = 0;
    if (flags & 1) {
        mask |= GL_COLOR_BUFFER_BIT;
        // glClear obeys the write masks, so each buffer about to be cleared has its mask opened
        // first.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as ARGB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255,
        // about 0.5.
        glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    }
    if (flags & 2) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(depth);
    }
    if (flags & 4) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFFFFFFFFu);
        glClearStencil(GLint(stencil));
    }
    if (!mask) return;
    // glClear ignores the viewport, so the scissor box confines it to that area. It is switched
    // off afterwards because ApplyRenderStates does not touch it and later draws would be cut.
    glEnable(GL_SCISSOR_TEST);
    glScissor(d.viewport[0], Gl::RowFromBottom(d.viewport[1], d.viewport[3]), d.viewport[2], d.viewport[3]);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    // The masks opened above may differ from the render states, so the next draw must apply those
    // again.
    d.statesDirty = true;
}

void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
    Gl::DeviceState& d = State();
    d.viewport[0] = x;
    d.viewport[1] = y;
    d.viewport[2] = width;
    d.viewport[3] = height;
    d.depthRange[0] = minZ;
    d.depthRange[1] = maxZ;
    // The values are kept even without a context; Clear uses the stored rectangle as its area.
    if (!d.context) return;
    Gl::ApplyViewport();
    glDepthRangef(minZ, maxZ);
}

void GetViewport(int* x, int* y, int* width, int* height) {
    const Gl::DeviceState& d = State();
    *x = d.viewport[0];
    *y = d.viewport[1];
    *width = d.viewport[2];
    *height = d.viewport[3];
}

bool SetRenderTarget(int slot, Surface* surface) {
    Gl::DeviceState& d = State();
    if (!d.context || slot < 0 || slot >= Gl::kTargets) return false;
    // Slot 0 must always have a surface, while null empties the other slots.
    if (slot == 0 && !surface) return false;
    if (surface && surface->kind == Surface::Kind::Depth) return false;
    // Taken before the old reference is dropped: rebinding a surface whose sole reference is this
    // slot's goes 1, 2, 1 rather than reaching 0 and destroying it.
    if (surface) AddRef(surface);
    if (d.targets[slot]) Release(d.targets[slot]);
    d.targets[slot] = surface;
    d.targetsDirty = true;
    // Replaces any viewport set earlier, so a caller wanting a smaller one must set it after the
    // target.
    if (slot == 0) SetViewport(0, 0, surface->width, surface->height, 0.0f, 1.0f);
    return true;
}

Surface* GetRenderTarget(int slot) {
    Gl::DeviceState& d = State();
    if (slot < 0 || slot >= Gl::kTargets || !d.targets[slot]) return nullptr;
    // The caller receives a reference of its own and must release it; the same holds for
    // GetDepthStencilSurface and BackBuffer.
    AddRef(d.targets[slot]);
    return d.targets[slot];
}

void SetDepthStencilSurface(Surface* surface) {
    Gl::DeviceState& d = State();
    if (!d.context) return;
    // Same order as in SetRenderTarget, for the same reason; null unbinds the surface.
    if (surface) AddRef(surface);
    if (d.depth) Release(d.depth);
    d.depth = surface;
    d.targetsDirty = true;
}

Surface* GetDepthStencilSurface() {
    Gl::DeviceState& d = State();
    if (d.depth) AddRef(d.depth);
    return d.depth;
}

Surface* BackBuffer() {
    Gl::DeviceState& d = State();
    if (d.backBuffer) AddRef(d.backBuffer);
    return d.backBuffer;
}

}  // namespace HostGraphics
