// The back buffer kept in the window itself. A window that keeps what is drawn into it (one
// buffer, no swapping) and has the back buffer's size and 8-bit channels, alpha included, can
// hold the back buffer's pixels between presents: a present then copies nothing. Only draws that
// leave the depth-stencil surface out go into it, with the lower-left clip origin and the
// viewport and scissor turned over, which hands the rasteriser the same viewport, winding and
// edge rule as the upper-left origin over the back buffer's texture (the window's first row in
// memory is its top). Everything else moves the pixels back into the texture first.
#include "Host/Graphics/gl/GlDevice.h"

namespace HostGraphics::Gl {

namespace {

// Presents that keep the back buffer in its texture after the window gave it back: a frame that
// needs the texture would otherwise pay for a copy out of the window every time.
constexpr int kPresentsOutOfWindow = 60;

int BackHeight() {
    const DeviceState& d = State();
    return d.backBuffer ? d.backBuffer->height : 0;
}

}  // namespace

bool WindowCanHoldBack() {
    DeviceState& d = State();
    // A context's first viewport is its window's framebuffer, which a window that keeps one buffer
    // keeps too (the size a window is given later may differ from it).
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    d.windowWidth = viewport[2], d.windowHeight = viewport[3];
    if (!d.clipControl || !d.singleBuffered) return false;
    GLint drawBuffer = GL_NONE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    GLenum attachment = drawBuffer == GL_FRONT ? GL_FRONT_LEFT : drawBuffer == GL_BACK ? GL_BACK_LEFT : GL_NONE;
    if (attachment == GL_NONE) return false;
    for (GLenum bits : {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE}) {
        GLint size = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, bits, &size);
        if (size != 8) return false;
    }
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE,
                                          &type);
    return type == GL_UNSIGNED_NORMALIZED;
}

bool BackInWindowAlone() {
    const DeviceState& d = State();
    if (!d.backInWindow || d.targets[0] != d.backBuffer) return false;
    for (int slot = 1; slot < kTargets; ++slot)
        if (d.targets[slot]) return false;
    return true;
}

int RowFromBottom(int y, int height) { return State().drawingToWindow ? BackHeight() - y - height : y; }

void ApplyViewport() {
    const DeviceState& d = State();
    glViewport(d.viewport[0], RowFromBottom(d.viewport[1], d.viewport[3]), d.viewport[2], d.viewport[3]);
}

void DrawIntoWindow(bool window) {
    DeviceState& d = State();
    if (window) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (d.drawingToWindow == window) return;
    d.drawingToWindow = window;
    glClipControl(window ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    ApplyViewport();
}

void MoveBackOutOfWindow() {
    DeviceState& d = State();
    if (!d.backInWindow) return;
    DrawIntoWindow(false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.blitFramebuffer);
    AttachColour(GL_DRAW_FRAMEBUFFER, d.backBuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    int width = d.backBuffer->width, height = d.backBuffer->height;
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    AttachColour(GL_DRAW_FRAMEBUFFER, nullptr);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.drawFramebuffer);
    d.statesDirty = true;
    d.backInWindow = false;
    d.presentsOutOfWindow = kPresentsOutOfWindow;
}

void MoveBackIntoWindow(int width, int height) {
    DeviceState& d = State();
    if (d.backInWindow) return;
    if (d.presentsOutOfWindow > 0) {
        --d.presentsOutOfWindow;
        return;
    }
    const Surface* back = d.backBuffer;
    d.backInWindow = d.windowHoldsBack && d.windowCurrent && back->kind == Surface::Kind::TextureImage &&
                     width == back->width && height == back->height && width == d.windowWidth &&
                     height == d.windowHeight;
}

}  // namespace HostGraphics::Gl
