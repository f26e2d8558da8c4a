// The back buffer's copy into a window of its own size: two triangles that sample it texel for
// texel. A drawn copy into a window with no depth or stencil buffer is one llvmpipe makes on its
// rectangle path, where a framebuffer blit that turns the image upside down runs a general
// shader over every pixel.
#include "Host/Graphics/gl/GlDevice.h"

namespace HostGraphics::Gl {

namespace {

constexpr const char* kVertexSource = R"(
uniform float topY;  // the clip y of the window's top row
out vec2 uv;
void main() {
    // Corners (0, 0), (1, 0), (1, 1) and (0, 0), (1, 1), (0, 1), x to the right and y down.
    int i = gl_VertexID;
    vec2 corner = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
    uv = corner;
    gl_Position = vec4(corner.x * 2.0 - 1.0, topY * (1.0 - corner.y * 2.0), 0.0, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(
uniform sampler2D image;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(image, uv); }
)";

// The program and its point sampler, made on first use; false when they cannot be made.
bool MakeCopyProgram(DeviceState& d) {
    if (d.windowCopyProgram) return true;
    GLuint program = BuildProgram("", kVertexSource, kFragmentSource);
    if (!program) return false;
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glUniform1f(glGetUniformLocation(program, "topY"), d.clipControl ? -1.0f : 1.0f);
    d.windowCopyProgram = program;
    glGenSamplers(1, &d.windowCopySampler);
    glSamplerParameteri(d.windowCopySampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(d.windowCopySampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(d.windowCopySampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.windowCopySampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

}  // namespace

bool DrawToWindow(const Surface* source) {
    DeviceState& d = State();
    if (source->kind != Surface::Kind::TextureImage || !MakeCopyProgram(d)) return false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, source->width, source->height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(d.windowCopyProgram);
    glBindSampler(0, d.windowCopySampler);
    glBindTexture(GL_TEXTURE_2D, source->texture->name);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // What the draws of the device expect: its own viewport, sampler and stage-0 texture (the
    // render states are set again before the next draw).
    glBindTexture(GL_TEXTURE_2D, d.textures[0] ? d.textures[0]->name : 0);
    glBindSampler(0, d.samplers[0]);
    glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
    return true;
}

void FreeWindowCopy() {
    DeviceState& d = State();
    if (d.windowCopyProgram) glDeleteProgram(d.windowCopyProgram);
    if (d.windowCopySampler) glDeleteSamplers(1, &d.windowCopySampler);
    d.windowCopyProgram = d.windowCopySampler = 0;
}

}  // namespace HostGraphics::Gl
