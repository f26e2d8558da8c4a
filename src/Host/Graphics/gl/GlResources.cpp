// Textures, render-target and depth surfaces, copies between surfaces and read-backs.
#include <cstring>
#include <vector>

#include "Host/Graphics/gl/GlDevice.h"

namespace HostGraphics {

namespace {

using Gl::State;

// These three take the compressed upload path; their block sizes are set in FormatOf.
constexpr GLenum kDxt1 = 0x83F1;  // the S3 block-compression formats
constexpr GLenum kDxt3 = 0x83F2;
constexpr GLenum kDxt5 = 0x83F3;

// A nonzero blockBytes marks a compressed format, which has no format or type; zero marks plain
// pixels.
struct GlFormat {
    GLenum internal, format, type;
    int blockBytes;  // compressed: bytes per 4 × 4 block
};

bool FormatOf(Format format, GlFormat* out) {
    switch (format) {
        case Format::A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 0}; return true;
        // The reversed type puts the last component, alpha, in the top four bits of each 16-bit
        // word: 0xF00F is opaque blue.
        case Format::A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0}; return true;
        case Format::DXT1: *out = {kDxt1, 0, 0, 8}; return true;
        case Format::DXT3: *out = {kDxt3, 0, 0, 16}; return true;
        case Format::DXT5: *out = {kDxt5, 0, 0, 16}; return true;
        case Format::R16F: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT, 0}; return true;
        case Format::R32F: *out = {GL_R32F, GL_RED, GL_FLOAT, 0}; return true;
        case Format::D24S8: *out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 0}; return true;
        case Format::D16: *out = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0}; return true;
        default: return false;
    }
}

// Partly covered blocks take their full bytes, so both sides round up: 5 × 5 in DXT1 is 2 × 2
// blocks of 8 bytes, 32 in all.
size_t CompressedSize(int width, int height, int blockBytes) {
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(blockBytes);
}

// Leaves the framebuffer bound, so a caller that binds the draw target has to call
// RestoreDrawFramebuffer afterwards.
void Attach(GLenum target, GLuint framebuffer, Surface* surface) {
    glBindFramebuffer(target, framebuffer);
    Gl::AttachColour(target, surface);
}

void RestoreDrawFramebuffer() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, State().drawFramebuffer);
}

}  // namespace

// Returns null when the size or format is not usable or OpenGL reports an error. With null pixels
// a compressed texture starts as zero bytes; the contents of any other are undefined until
// written.
Texture* CreateTexture(int width, int height, Format format, const void* pixels) {
    GlFormat gl;
    if (!HasDevice() || width < 1 || height < 1 || !FormatOf(format, &gl)) return nullptr;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (width > most || height > most) return nullptr;
    // Clears errors left by earlier calls, so the check at the end concerns this texture alone.
    while (glGetError() != GL_NO_ERROR) {}
    auto* texture = new Texture;
    texture->width = width;
    texture->height = height;
    texture->format = format;
    glGenTextures(1, &texture->name);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    // With the default maximum level, a filter that uses mipmaps would find this one-level texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (gl.blockBytes) {
        std::vector<uint8_t> zero(pixels ? 0 : CompressedSize(width, height, gl.blockBytes));
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, gl.internal, width, height, 0,
                               GLsizei(CompressedSize(width, height, gl.blockBytes)), pixels ? pixels : zero.data());
    } else {
        // 8-bit BGRA pixels are asked for with the unsized base format, which lets the driver keep
        // them in that order: uploads then copy rows as they stand (llvmpipe stores a sized RGBA8
        // as RGBA and reorders every pixel of every upload).
        GLint internal = format == Format::A8R8G8B8 ? GL_RGBA : GLint(gl.internal);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, gl.format, gl.type, pixels);
    }
    if (format == Format::R16F || format == Format::R32F) {
        // One channel reads as (r, 1, 1, 1).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        // Alpha needs no swizzle: a red-only format already gives 1 there, where green and blue
        // would otherwise give 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        Release(texture);
        return nullptr;
    }
    return texture;
}

// pitch is in bytes and counts only for uncompressed formats; compressed data must be packed
// blocks without gaps. OpenGL wants a compressed rectangle to start on multiples of 4 and to end
// on one or at the texture's edge, otherwise the result is false.
bool UploadTexture(Texture* texture, int x, int y, int width, int height, const void* data, int pitch) {
    GlFormat gl;
    if (!texture || !data || !FormatOf(texture->format, &gl)) return false;
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > texture->width || y + height > texture->height)
        return false;
    while (glGetError() != GL_NO_ERROR) {}
    Gl::NoteColourWrites(texture->surface);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    if (gl.blockBytes) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, gl.internal,
                                  GLsizei(CompressedSize(width, height, gl.blockBytes)), data);
    } else {
        int pixelBytes = texture->format == Format::A4R4G4B4 || texture->format == Format::R16F ? 2 : 4;
        // OpenGL counts the row length in pixels: a pitch of 1024 bytes in A8R8G8B8 becomes 256.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / pixelBytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, gl.format, gl.type, data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

// Writes 8-bit BGRA whatever the texture's format. glGetTexImage fetches only whole levels, so the
// level goes into a temporary image and the wanted rows are copied out; a small rectangle costs as
// much to fetch as a large one.
bool ReadTexture(Texture* texture, int x, int y, int width, int height, void* out, int pitch) {
    if (!texture || x < 0 || y < 0 || width < 1 || height < 1 || x + width > texture->width ||
        y + height > texture->height)
        return false;
    if (texture->format == Format::D24S8 || texture->format == Format::D16) return false;
    std::vector<uint8_t> image(size_t(texture->width) * size_t(texture->height) * 4);
    while (glGetError() != GL_NO_ERROR) {}
    glBindTexture(GL_TEXTURE_2D, texture->name);
    // Compressed blocks are unpacked here. Swizzles affect sampling only, so a one-channel format
    // arrives as (r, 0, 0, 1).
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) return false;
    // The copy skips y full rows and x pixels: in a texture 256 wide, the pixel at x 2, y 3 starts
    // at byte (3 × 256 + 2) × 4 = 3080.
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(out) + size_t(row) * size_t(pitch),
                    image.data() + (size_t(y + row) * size_t(texture->width) + size_t(x)) * 4, size_t(width) * 4);
    return true;
}

// Makes the surface on the first call and returns the same object afterwards. Its pointer back to
// the texture is not counted, only handed-out references are, so the two do not keep each other
// alive.
Surface* TextureSurface(Texture* texture) {
    if (!texture) return nullptr;
    if (!texture->surface) {
        auto* surface = new Surface;
        surface->kind = Surface::Kind::TextureImage;
        surface->texture = texture;
        surface->width = texture->width;
        surface->height = texture->height;
        texture->surface = surface;
        // The texture keeps its surface object; each handed-out reference also keeps the texture.
        surface->refs = 0;
    }
    AddRef(texture->surface);
    return texture->surface;
}

namespace {

// A multisample of 0 gives ordinary storage. A count the driver cannot provide raises an OpenGL
// error, which ends in null.
Surface* MakeRenderbuffer(Surface::Kind kind, int width, int height, GLenum internal, int multisample) {
    if (!HasDevice() || width < 1 || height < 1) return nullptr;
    while (glGetError() != GL_NO_ERROR) {}
    auto* surface = new Surface;
    surface->kind = kind;
    surface->width = width;
    surface->height = height;
    surface->samples = multisample;
    surface->stencil = internal == GL_DEPTH24_STENCIL8;
    glGenRenderbuffers(1, &surface->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, multisample, internal, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        Release(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace

Surface* CreateRenderTarget(int width, int height, Format format, int multisample) {
    GlFormat gl;
    if (!FormatOf(format, &gl) || gl.blockBytes || format == Format::D24S8 || format == Format::D16) return nullptr;
    return MakeRenderbuffer(Surface::Kind::Colour, width, height, gl.internal, multisample);
}

Surface* CreateDepthStencil(int width, int height, Format format, int multisample) {
    if (format != Format::D24S8 && format != Format::D16) return nullptr;
    return MakeRenderbuffer(Surface::Kind::Depth, width, height,
                            format == Format::D24S8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, multisample);
}

void SurfaceSize(Surface* surface, int* width, int* height) {
    *width = surface ? surface->width : 0;
    *height = surface ? surface->height : 0;
}

// A null rectangle means the whole surface. A multisampled source is resolved by the blit, but
// OpenGL then refuses to scale and the result is false.
bool StretchRect(Surface* source, const Rect* sourceRect, Surface* target, const Rect* targetRect, bool linear) {
    if (!HasDevice() || !source || !target || source->kind == Surface::Kind::Depth ||
        target->kind == Surface::Kind::Depth)
        return false;
    Rect s = sourceRect ? *sourceRect : Rect{0, 0, source->width, source->height};
    Rect t = targetRect ? *targetRect : Rect{0, 0, target->width, target->height};
    auto inside = [](const Rect& r, const Surface* surface) {
        // Right and bottom are exclusive. Empty or reversed rectangles fail here, so the blit is
        // never asked to mirror.
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= surface->width &&
               r.bottom <= surface->height;
    };
    if (!inside(s, source) || !inside(t, target)) return false;
    Gl::DeviceState& d = State();
    if (source == d.backBuffer || target == d.backBuffer) Gl::MoveBackOutOfWindow();
    while (glGetError() != GL_NO_ERROR) {}
    Gl::NoteColourWrites(target);
    Attach(GL_READ_FRAMEBUFFER, d.readFramebuffer, source);
    Attach(GL_DRAW_FRAMEBUFFER, d.blitFramebuffer, target);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool same = s.right - s.left == t.right - t.left && s.bottom - s.top == t.bottom - t.top;
    // Equal sizes, such as 64 × 64 to 64 × 64, copy with nearest even if linear is asked for; 64 ×
    // 64 to 128 × 128 honours linear.
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, t.left, t.top, t.right, t.bottom, GL_COLOR_BUFFER_BIT,
                      linear && !same ? GL_LINEAR : GL_NEAREST);
    Gl::AttachColour(GL_DRAW_FRAMEBUFFER, nullptr);
    RestoreDrawFramebuffer();
    // The scissor test and colour mask were changed above without being put back, so the flag
    // records that OpenGL's state no longer matches.
    d.statesDirty = true;
    return glGetError() == GL_NO_ERROR;
}

// pitch is in bytes and must be a multiple of 4, as OpenGL takes the row length in pixels. A
// multisampled surface cannot be read directly and gives false; StretchRect into a single-sample
// surface resolves it first.
bool ReadSurface(Surface* surface, int x, int y, int width, int height, void* out, int pitch) {
    if (!HasDevice() || !surface || surface->kind == Surface::Kind::Depth || x < 0 || y < 0 || width < 1 ||
        height < 1 || x + width > surface->width || y + height > surface->height || pitch % 4)
        return false;
    if (surface == State().backBuffer) Gl::MoveBackOutOfWindow();
    while (glGetError() != GL_NO_ERROR) {}
    Attach(GL_READ_FRAMEBUFFER, State().readFramebuffer, surface);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
    // ReadTexture expects tightly packed rows, so the row length must not stay set.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return glGetError() == GL_NO_ERROR;
}

void AddRef(Texture* texture) {
    if (texture) ++texture->refs;
}

// The last reference also takes the texture's surface, which has no OpenGL object of its own, so a
// plain delete is enough.
void Release(Texture* texture) {
    if (!texture || --texture->refs > 0) return;
    if (HasDevice()) glDeleteTextures(1, &texture->name);
    delete texture->surface;
    delete texture;
}

// Holding a texture's surface also holds the texture, so the image stays when the caller releases
// the texture first.
void AddRef(Surface* surface) {
    if (!surface) return;
    if (surface->kind == Surface::Kind::TextureImage) AddRef(surface->texture);
    ++surface->refs;
}

void Release(Surface* surface) {
    if (!surface) return;
    if (surface->kind == Surface::Kind::TextureImage) {
        // Count first: the release on the next line may delete this surface.
        --surface->refs;
        Release(surface->texture);  // deletes the surface with the texture's last reference
        return;
    }
    if (--surface->refs > 0) return;
    if (HasDevice()) glDeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
}

}  // namespace HostGraphics
