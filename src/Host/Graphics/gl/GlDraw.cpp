// Vertex buffers, vertex layouts, render, sampler and texture-stage states, transforms, lights
// and the draw call.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include <emmintrin.h>

#include "Host/Graphics/gl/GlDevice.h"
#include "Host/Graphics/hlsl/ShaderCode.h"

namespace HostGraphics {

namespace Gl {

namespace {

// Render-state numbers this device acts on.
enum : uint32_t {
    kZEnable = 7, kFillMode = 8, kShadeMode = 9, kZWrite = 14, kAlphaTest = 15, kSrcBlend = 19,
    kDestBlend = 20, kCullMode = 22, kZFunc = 23, kAlphaRef = 24, kAlphaFunc = 25, kAlphaBlend = 27,
    kFogEnable = 28, kFogColour = 34, kFogTableMode = 35, kFogStart = 36, kFogEnd = 37, kFogDensity = 38,
    kStencilEnable = 52, kStencilFail = 53, kStencilZFail = 54, kStencilPass = 55, kStencilFunc = 56,
    kStencilRef = 57, kStencilMask = 58, kStencilWriteMask = 59, kLighting = 137, kAmbient = 139,
    kColourWrite = 168, kBlendOp = 171, kBlendFactor = 193,
};

uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

GLenum Compare(uint32_t value) { return value >= 1 && value <= 8 ? GL_NEVER + (value - 1) : GL_ALWAYS; }

GLenum BlendFactor(uint32_t value) {
    static constexpr GLenum kFactors[] = {
        GL_ZERO, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
        GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
        GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR,
    };
    return value < sizeof kFactors / sizeof kFactors[0] ? kFactors[value] : GL_ONE;
}

void BlendFactors(const uint32_t* rs, GLenum* source, GLenum* dest) {
    *source = BlendFactor(rs[kSrcBlend]), *dest = BlendFactor(rs[kDestBlend]);
    if (rs[kSrcBlend] == 12) *dest = GL_ONE_MINUS_SRC_ALPHA;
    if (rs[kSrcBlend] == 13) *source = GL_ONE_MINUS_SRC_ALPHA, *dest = GL_SRC_ALPHA;
}

GLenum StencilOp(uint32_t value) {
    static constexpr GLenum kOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return value < sizeof kOps / sizeof kOps[0] ? kOps[value] : GL_KEEP;
}

GLenum BlendEquation(uint32_t value) {
    switch (value) {
        case 2: return GL_FUNC_SUBTRACT;
        case 3: return GL_FUNC_REVERSE_SUBTRACT;
        case 4: return GL_MIN;
        case 5: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

void ApplySampler(int stage) {
    DeviceState& d = State();
    const uint32_t* s = d.samplerStates[stage];
    auto address = [](uint32_t value) -> GLint {
        switch (value) {
            case 2: return GL_MIRRORED_REPEAT;
            case 3: return GL_CLAMP_TO_EDGE;
            case 4: return GL_CLAMP_TO_BORDER;
            case 5: return GL_MIRROR_CLAMP_TO_EDGE;
            default: return GL_REPEAT;
        }
    };
    auto filter = [](uint32_t value) -> GLint { return value >= 2 ? GL_LINEAR : GL_NEAREST; };
    GLuint sampler = d.samplers[stage];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address(s[1]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address(s[2]));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter(s[5]));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter(s[6]));
    float border[4] = {float((s[4] >> 16) & 0xFF) / 255.0f, float((s[4] >> 8) & 0xFF) / 255.0f,
                       float(s[4] & 0xFF) / 255.0f, float(s[4] >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
}

void Identity(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

}  // namespace

void CreateSamplers() {
    DeviceState& d = State();
    glGenSamplers(kStages, d.samplers);
    for (int stage = 0; stage < kStages; ++stage) glBindSampler(GLuint(stage), d.samplers[stage]);
}

void FreeSamplers() { glDeleteSamplers(kStages, State().samplers); }

void ResetStates() {
    DeviceState& d = State();
    uint32_t* rs = d.renderStates;
    std::memset(rs, 0, sizeof d.renderStates);
    rs[kZEnable] = 1;
    rs[kFillMode] = 3;
    rs[kShadeMode] = 2;
    rs[kZWrite] = 1;
    rs[kSrcBlend] = 2;
    rs[kDestBlend] = 1;
    rs[kCullMode] = 3;
    rs[kZFunc] = 4;
    rs[kAlphaFunc] = 8;
    rs[kFogEnd] = FloatBits(1.0f);
    rs[kFogDensity] = FloatBits(1.0f);
    rs[kStencilFail] = rs[kStencilZFail] = rs[kStencilPass] = 1;
    rs[kStencilFunc] = 8;
    rs[kStencilMask] = rs[kStencilWriteMask] = 0xFFFFFFFFu;
    rs[kLighting] = 1;
    rs[kColourWrite] = 15;
    rs[kBlendOp] = 1;
    rs[kBlendFactor] = 0xFFFFFFFFu;
    d.statesDirty = true;
    for (int stage = 0; stage < kStages; ++stage) {
        uint32_t* s = d.samplerStates[stage];
        std::memset(s, 0, sizeof d.samplerStates[stage]);
        s[1] = s[2] = s[3] = 1;  // wrap
        s[5] = s[6] = 1;         // point
        ApplySampler(stage);
        uint32_t* t = d.stageStates[stage];
        std::memset(t, 0, sizeof d.stageStates[stage]);
        t[1] = stage == 0 ? 4 : 1;  // colour operation: modulate on stage 0, else off
        t[2] = 2;                   // texture
        t[3] = 1;                   // current
        t[4] = stage == 0 ? 2 : 1;  // alpha operation: the texture on stage 0, else off
        t[5] = 2;
        t[6] = 1;
    }
    Identity(d.world);
    Identity(d.view);
    Identity(d.projection);
    d.material = Material{};
    for (int i = 0; i < 4; ++i) d.material.diffuse[i] = d.material.ambient[i] = 1.0f;
    for (int i = 0; i < kLights; ++i) {
        d.lights[i] = Light{};
        d.lightOn[i] = false;
    }
}

void ApplyRenderStates() {
    DeviceState& d = State();
    if (!d.statesDirty) return;
    const uint32_t* rs = d.renderStates;
    if (rs[kZEnable]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(rs[kZFunc]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[kZWrite] ? GL_TRUE : GL_FALSE);
    if (rs[kAlphaBlend]) {
        glEnable(GL_BLEND);
        GLenum source, dest;
        BlendFactors(rs, &source, &dest);
        glBlendFunc(source, dest);
        glBlendEquation(BlendEquation(rs[kBlendOp]));
        uint32_t f = rs[kBlendFactor];
        glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f, float(f & 0xFF) / 255.0f,
                     float(f >> 24) / 255.0f);
    } else {
        glDisable(GL_BLEND);
    }
    // Culling names the winding as it appears on screen (y down). GL decides the winding in
    // window coordinates, whose rows run downwards here: on screen clockwise is GL's
    // counter-clockwise, and the upper-left clip origin inverts that once more.
    if (rs[kCullMode] == 2 || rs[kCullMode] == 3) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        bool cullCounterClockwise = (rs[kCullMode] == 2) != d.clipControl;
        glCullFace(cullCounterClockwise ? GL_FRONT : GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[kFillMode] == 1 ? GL_POINT : rs[kFillMode] == 2 ? GL_LINE : GL_FILL);
    uint32_t write = rs[kColourWrite];
    glColorMask(write & 1, write & 2 ? GL_TRUE : GL_FALSE, write & 4 ? GL_TRUE : GL_FALSE,
                write & 8 ? GL_TRUE : GL_FALSE);
    if (rs[kStencilEnable]) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(Compare(rs[kStencilFunc]), GLint(rs[kStencilRef]), rs[kStencilMask]);
        glStencilOp(StencilOp(rs[kStencilFail]), StencilOp(rs[kStencilZFail]), StencilOp(rs[kStencilPass]));
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glStencilMask(rs[kStencilWriteMask]);
    d.statesDirty = false;
}

void NoteDrawWrites() {
    DeviceState& d = State();
    const uint32_t* rs = d.renderStates;
    for (Surface* target : d.targets) NoteColourWrites(target);
    if (!d.depth) return;
    if (rs[kZEnable] && rs[kZWrite]) d.depth->clearedDepth = __builtin_nanf("");
    if (rs[kStencilEnable]) d.depth->clearedStencil = -1;
}

}  // namespace Gl

using Gl::State;

void SetRenderState(uint32_t state, uint32_t value) {
    if (state >= 256) return;
    State().renderStates[state] = value;
    State().statesDirty = true;
}

void SetSamplerState(int stage, uint32_t state, uint32_t value) {
    if (stage < 0 || stage >= Gl::kStages || state >= 16) return;
    State().samplerStates[stage][state] = value;
    if (HasDevice()) Gl::ApplySampler(stage);
}

void SetTextureStageState(int stage, uint32_t state, uint32_t value) {
    if (stage < 0 || stage >= Gl::kStages || state >= 33) return;
    State().stageStates[stage][state] = value;
}

void SetTransform(uint32_t which, const float matrix[16]) {
    Gl::DeviceState& d = State();
    float* target = which == 2 ? d.view : which == 3 ? d.projection : which == 256 ? d.world : nullptr;
    if (target) std::memcpy(target, matrix, sizeof(float) * 16);
}

void SetLight(int index, const Light& light) {
    if (index >= 0 && index < Gl::kLights) State().lights[index] = light;
}

void LightEnable(int index, bool on) {
    if (index >= 0 && index < Gl::kLights) State().lightOn[index] = on;
}

void SetMaterial(const Material& material) { State().material = material; }

void SetTexture(int stage, Texture* texture) {
    Gl::DeviceState& d = State();
    if (stage < 0 || stage >= Gl::kStages || !d.context) return;
    if (texture) AddRef(texture);
    if (d.textures[stage]) Release(d.textures[stage]);
    d.textures[stage] = texture;
    glActiveTexture(GL_TEXTURE0 + GLenum(stage));
    glBindTexture(GL_TEXTURE_2D, texture ? texture->name : 0);
    glActiveTexture(GL_TEXTURE0);
}

VertexBuffer* CreateVertexBuffer(size_t bytes, bool dynamic) {
    if (!HasDevice()) return nullptr;
    while (glGetError() != GL_NO_ERROR) {}
    auto* buffer = new VertexBuffer;
    buffer->size = bytes;
    buffer->shadow.assign(bytes, 0);
    glGenBuffers(1, &buffer->name);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        Release(buffer);
        return nullptr;
    }
    return buffer;
}

void Release(VertexBuffer* buffer) {
    if (!buffer || --buffer->refs > 0) return;
    if (HasDevice()) glDeleteBuffers(1, &buffer->name);
    delete buffer;
}

void* LockVertexBuffer(VertexBuffer* buffer, size_t offset, size_t bytes) {
    if (!buffer || buffer->locked || offset > buffer->size || bytes > buffer->size - offset) return nullptr;
    buffer->locked = true;
    buffer->lockOffset = offset;
    buffer->lockBytes = bytes;
    return buffer->shadow.data() + offset;
}

void UnlockVertexBuffer(VertexBuffer* buffer, size_t bytesWritten) {
    if (!buffer || !buffer->locked) return;
    buffer->locked = false;
    // The written bytes go into the storage the buffer has: new storage for each frame's first
    // lock would cost an allocation and a zero fill of the whole buffer. A draw reads only
    // vertices written since the lock, llvmpipe reads them when the draw is made, and the batch
    // rests a buffer for four frames before writing it again.
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    size_t bytes = bytesWritten < buffer->lockBytes ? bytesWritten : buffer->lockBytes;
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(buffer->lockOffset), GLsizeiptr(bytes),
                        buffer->shadow.data() + buffer->lockOffset);
}

VertexDeclaration* CreateVertexDeclaration(const VertexElement* elements, int count) {
    if (count < 0 || (count > 0 && !elements)) return nullptr;
    auto* declaration = new VertexDeclaration;
    declaration->elements.assign(elements, elements + count);
    return declaration;
}

void Release(VertexDeclaration* declaration) {
    if (declaration && --declaration->refs == 0) delete declaration;
}

void SetFVF(uint32_t fvf) {
    Gl::DeviceState& d = State();
    d.fvf = fvf;
    if (fvf && d.declaration) Release(d.declaration), d.declaration = nullptr;
}

void SetVertexDeclaration(VertexDeclaration* declaration) {
    Gl::DeviceState& d = State();
    if (declaration) ++declaration->refs;
    if (d.declaration) Release(d.declaration);
    d.declaration = declaration;
    if (declaration) d.fvf = 0;
}

void SetStreamSource(VertexBuffer* buffer, size_t offset, int stride) {
    Gl::DeviceState& d = State();
    if (buffer) ++buffer->refs;
    if (d.stream) Release(d.stream);
    d.stream = buffer;
    d.streamOffset = offset;
    d.streamStride = stride;
}

void Gl::AttributeFormat(uint8_t type, GLint* size, GLenum* glType, GLboolean* normalised) {
    *size = type <= 3 ? GLint(type + 1) : 1;
    *glType = GL_FLOAT;
    *normalised = GL_FALSE;
    if (type == 4) *size = GL_BGRA, *glType = GL_UNSIGNED_BYTE, *normalised = GL_TRUE;
    if (type == 5) *size = 4, *glType = GL_UNSIGNED_BYTE;
}

namespace {

// Attribute slots of the fixed-function program.
enum : GLuint { kPosition, kNormal, kColour, kTexcoord, kSlots };

struct Attribute {
    bool present = false;
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLboolean normalised = GL_FALSE;
    size_t offset = 0;
};

void LayoutFromFvf(uint32_t fvf, Attribute out[kSlots]) {
    size_t offset = 0;
    if (fvf & 0x2) out[kPosition] = {true, 3, GL_FLOAT, GL_FALSE, offset}, offset += 12;
    if (fvf & 0x4) out[kPosition] = {true, 4, GL_FLOAT, GL_FALSE, offset}, offset += 16;
    if (fvf & 0x10) out[kNormal] = {true, 3, GL_FLOAT, GL_FALSE, offset}, offset += 12;
    if (fvf & 0x40) out[kColour] = {true, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset}, offset += 4;
    if (fvf & 0x80) offset += 4;  // specular colour
    if (fvf & 0x100) out[kTexcoord] = {true, 2, GL_FLOAT, GL_FALSE, offset};
}

void LayoutFromDeclaration(const VertexDeclaration& declaration, Attribute out[kSlots]) {
    for (const VertexElement& e : declaration.elements) {
        if (e.usageIndex != 0) continue;
        GLuint slot = e.usage == 0 ? kPosition : e.usage == 3 ? kNormal : e.usage == 10 ? kColour
                      : e.usage == 5 ? kTexcoord : kSlots;
        if (slot == kSlots) continue;
        Attribute a{true, 0, GL_FLOAT, GL_FALSE, e.offset};
        Gl::AttributeFormat(e.type, &a.size, &a.type, &a.normalised);
        out[slot] = a;
    }
}

// The elements of a flexible-format code as a declaration would give them.
std::vector<VertexElement> ElementsFromFvf(uint32_t fvf) {
    std::vector<VertexElement> out;
    uint16_t offset = 0;
    if (fvf & 0x2) out.push_back({offset, 2, 0, 0}), offset += 12;
    if (fvf & 0x4) out.push_back({offset, 3, 9, 0}), offset += 16;
    if (fvf & 0x10) out.push_back({offset, 2, 3, 0}), offset += 12;
    if (fvf & 0x40) out.push_back({offset, 4, 10, 0}), offset += 4;
    if (fvf & 0x80) out.push_back({offset, 4, 10, 1}), offset += 4;
    if (fvf & 0x100) out.push_back({offset, 1, 5, 0});
    return out;
}

// Feeds the stream to the inputs of the game shaders by usage and usage index and draws; an
// input that no element gives reads (0, 0, 0, 1).
void DrawShaderArrays(GLenum mode, int startVertex, long vertices) {
    Gl::DeviceState& d = State();
    std::vector<VertexElement> elements =
        d.declaration ? d.declaration->elements : ElementsFromFvf(d.fvf);
    Gl::NoteDrawWrites();
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.stream->name);
    static constexpr float kMissing[4] = {0, 0, 0, 1};
    GLint slots = 16;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &slots);
    for (GLuint slot = 0; slot < GLuint(slots); ++slot) glDisableVertexAttribArray(slot);
    for (const ShaderInput& input : d.vertexShader->code->inputs) {
        if (input.location >= GLuint(slots)) continue;
        const VertexElement* found = nullptr;
        for (const VertexElement& e : elements)
            if (e.usage == input.usage && e.usageIndex == input.usageIndex) found = found ? found : &e;
        if (!found) {
            glVertexAttrib4fv(input.location, kMissing);
            continue;
        }
        GLint size;
        GLenum type;
        GLboolean normalised;
        Gl::AttributeFormat(found->type, &size, &type, &normalised);
        glEnableVertexAttribArray(input.location);
        glVertexAttribPointer(input.location, size, type, normalised, d.streamStride,
                              reinterpret_cast<const void*>(d.streamOffset + found->offset));
    }
    glDrawArrays(mode, startVertex, GLsizei(vertices));
}

// llvmpipe draws the rectangles of a triangle list on a faster path when the target is an 8-bit
// texture with no depth-stencil attachment and a draw hands its setup whole pairs of triangles:
// its own draw stage cuts longer draws into runs of 4095 vertices, which split pairs, so such a
// draw goes in runs of this many.
constexpr long kRectangleRun = 4092;

typedef int32_t Int4 __attribute__((vector_size(16)));

// A triangle corner: x and y in pixels, u and v in texels.
struct Corner {
    Int4 at;
};

// Two floats at a place, as doubles.
__attribute__((always_inline)) inline __m128d LoadTwo(const uint8_t* at) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))));
}

// Whether a corner's pixel x and y and texel u and v lie within 1/1024 of whole numbers in
// [0, limit] (upper: limit + 1/2), which go to whole. The nearest whole number comes from adding
// and taking away 1.5 * 2^52, where doubles are one apart: within 1/1024 of a value it is the
// number the value + 1/2 rounds down to.
struct WholeNear {
    __m128d upperPixel, upperTexel;
    __m128d shift = _mm_set1_pd(0x1.8p52), low = _mm_set1_pd(-0.5), close = _mm_set1_pd(1.0 / 1024),
            magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
    WholeNear(__m128d pixels, __m128d texels) : upperPixel(pixels), upperTexel(texels) {
        // Kept as values, not constants, so that a loop loads them rather than building each
        // anew at every use.
        asm("" : "+x"(shift), "+x"(low), "+x"(close), "+x"(magnitude));
    }
    __attribute__((always_inline)) bool operator()(__m128d pixel, __m128d texel, Corner& whole) const {
        const __m128d p = _mm_sub_pd(_mm_add_pd(pixel, shift), shift);
        const __m128d t = _mm_sub_pd(_mm_add_pd(texel, shift), shift);
        const __m128d offP = _mm_and_pd(_mm_sub_pd(pixel, p), magnitude);
        const __m128d offT = _mm_and_pd(_mm_sub_pd(texel, t), magnitude);
        const __m128d inside = _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(pixel, low), _mm_cmplt_pd(pixel, upperPixel)),
                                          _mm_and_pd(_mm_cmpgt_pd(texel, low), _mm_cmplt_pd(texel, upperTexel)));
        const __m128d found = _mm_and_pd(inside, _mm_and_pd(_mm_cmplt_pd(offP, close), _mm_cmplt_pd(offT, close)));
        if (_mm_movemask_pd(found) != 3) return false;
        whole.at = Int4(_mm_unpacklo_epi64(_mm_cvttpd_epi32(p), _mm_cvttpd_epi32(t)));
        return true;
    }
};

// Whether the texel coordinate of a triangle's corners (x, y in pixels, u, v in texels, all
// whole) along an axis (0: u by x, 1: v by y) follows that axis's pixel coordinate alone, in one
// ratio, so that every pixel centre in the triangle's span samples at least 1/64 texel from a
// texel edge: the 8-bit path's 16.16 coordinates then pick the texel the general path picks.
__attribute__((always_inline)) inline bool SamplesClearOfTexelEdges(const Corner corner[3], int axis) {
    const int p0 = corner[0].at[axis], t0 = corner[0].at[axis + 2];
    int64_t dp = 0, dt = 0;
    int low = p0, high = p0;
    for (int k = 1; k < 3; ++k) {
        int64_t position = corner[k].at[axis] - p0, texel = corner[k].at[axis + 2] - t0;
        low = std::min(low, int(corner[k].at[axis])), high = std::max(high, int(corner[k].at[axis]));
        if (position == 0 && texel != 0) return false;
        if (position == 0) continue;
        if (dp == 0) dp = position, dt = texel;
        else if (texel * dp != dt * position) return false;
    }
    if (dt == dp || dt == -dp) return true;
    // The centre of pixel p samples t0 + (p + 1/2 - p0) * dt / dp: in units of 1 / (2 |dp|), the
    // numerator below, whose distance from a multiple of the denominator is the one from an edge.
    if (dp < 0) dp = -dp, dt = -dt;
    const int64_t denominator = 2 * dp;
    for (int p = low; p < high; ++p) {
        int64_t rest = (2 * t0 * dp + (2 * int64_t(p - p0) + 1) * dt) % denominator;
        if (rest < 0) rest += denominator;
        if (64 * std::min(rest, denominator - rest) < denominator) return false;
    }
    return true;
}

// A corner's (u - x, v - y, x + u, y + v).
__attribute__((always_inline)) inline Int4 Offsets(Int4 c) {
    const Int4 turned = __builtin_shufflevector(c, c, 2, 3, 0, 1);
    return Int4(__builtin_shufflevector(turned - c, turned + c, 0, 1, 6, 7));
}

// Whether corners whose offsets agree in the lanes of same map one texel to one pixel along both
// axes, mirrored or not.
__attribute__((always_inline)) inline bool OneToOne(Int4 same) {
    const Int4 either = same | __builtin_shufflevector(same, same, 2, 3, 0, 1);
    return (_mm_movemask_epi8(__m128i(either)) & 0xFF) == 0xFF;
}

// The same along both axes, for a triangle whose corners' offsets agree in the lanes of same.
// One texel to one pixel, mirrored or not, samples texel centres: then texel minus (or plus)
// pixel is the same at every corner, which is tested first, on both axes at once.
__attribute__((always_inline)) inline bool SamplesClear(const Corner corner[3], Int4 same) {
    if (OneToOne(same)) return true;
    // Lanes 0 and 1: whether each axis is one to one either way.
    const Int4 either = same | __builtin_shufflevector(same, same, 2, 3, 0, 1);
    for (int axis = 0; axis < 2; ++axis)
        if (!either[axis] && !SamplesClearOfTexelEdges(corner, axis)) return false;
    return true;
}

__attribute__((always_inline)) inline bool TriangleSamplesClear(const Corner corner[3]) {
    const Int4 first = Offsets(corner[0].at);
    return SamplesClear(corner, (Offsets(corner[1].at) == first) & (Offsets(corner[2].at) == first));
}

// The values found for the most recent distinct keys, newest first. The entries start with
// all-ones keys, which are the bits of NaN inputs, and -1, the value found for those.
template <typename Key, typename Value, int N>
struct Recent {
    Key keys[N];
    Value values[N];
    Recent() {
        std::memset(keys, 0xFF, sizeof keys);
        std::memset(values, 0xFF, sizeof values);
    }
    template <typename Find>
    __attribute__((always_inline)) Value Get(const Key& key, Find find) {
        for (int k = 0; k < N; ++k)
            if (keys[k] == key) return values[k];
        for (int k = N - 1; k > 0; --k) keys[k] = keys[k - 1], values[k] = values[k - 1];
        keys[0] = key;
        return values[0] = find();
    }
};

// A vertex's position and texture coordinates by their bits.
struct Inputs {
    uint64_t bits[3];
    bool operator==(const Inputs&) const = default;
};

// Whether the triangle list is drawn alike on the fast path: the path samples and blends in 8-bit
// fixed point, which gives the general path's pixels where each pixel centre samples clear of a
// texel edge, the vertex colour is white and nothing is clipped. So: stage 0 modulates an 8-bit
// texture sampled at points, normal alpha blending, no depth, stencil, alpha test, fog or
// lighting, and every triangle lies inside the viewport with whole-pixel and whole-texel corners,
// its u following x and its v following y, each in a ratio whose samples keep clear of texel
// edges (one to one, mirrored or not, always does).
// (Built twice: the AVX2 build's three-operand forms save the register copies; both give the same
// results.)
__attribute__((target_clones("avx2", "default"))) bool PixelExactRectangles(int startVertex, long vertices,
                                                                           const Attribute layout[kSlots]) {
    using namespace Gl;
    const DeviceState& d = State();
    const uint32_t* rs = d.renderStates;
    const uint32_t* stage = d.stageStates[0];
    const Texture* texture = d.textures[0];
    const Surface* target = d.targets[0];
    if (vertices % 3 || !texture || texture->format != Format::A8R8G8B8 || !target ||
        target->kind != Surface::Kind::TextureImage || target->texture->format != Format::A8R8G8B8)
        return false;
    for (int slot = 1; slot < kTargets; ++slot)
        if (d.targets[slot]) return false;
    if (rs[kZEnable] || rs[kStencilEnable] || rs[kAlphaTest] || rs[kFogEnable] || rs[kLighting] ||
        rs[kShadeMode] == 1 || rs[kFillMode] != 3 || rs[kColourWrite] != 15 || !rs[kAlphaBlend] ||
        rs[kSrcBlend] != 5 || rs[kDestBlend] != 6 || rs[kBlendOp] != 1)
        return false;
    if (stage[1] != 4 || stage[2] != 2 || stage[3] == 2 || stage[4] != 4 || stage[5] != 2 || stage[6] == 2 ||
        d.samplerStates[0][5] >= 2 || d.samplerStates[0][6] >= 2)
        return false;
    const Attribute& position = layout[kPosition];
    const Attribute& colour = layout[kColour];
    const Attribute& texcoord = layout[kTexcoord];
    if (position.type != GL_FLOAT || position.size > 4 || !texcoord.present || texcoord.size != 2 ||
        texcoord.type != GL_FLOAT || (colour.present && (colour.size != GL_BGRA || colour.type != GL_UNSIGNED_BYTE)))
        return false;
    const int* v = d.viewport;
    if (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1 || v[0] + v[2] > target->width || v[1] + v[3] > target->height)
        return false;
    // Clip = projection × view × world × position, in column order as the shader has it.
    double m[16], vw[16];
    auto multiply = [](const double* a, const float* b, double* out) {
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * double(b[col * 4 + k]);
                out[col * 4 + row] = sum;
            }
    };
    double p[16];
    for (int i = 0; i < 16; ++i) p[i] = d.projection[i];
    multiply(p, d.view, vw);
    multiply(vw, d.world, m);
    // Pixel x and y of a position: the shader's half-pixel shift, then the viewport (rows may
    // run either way); w, which the path takes as constant.
    const double sx = 0.5 * v[2], sy = 0.5 * v[3];
    const double x[5] = {m[0] * sx, m[4] * sx, m[8] * sx, m[12] * sx, sx + 0.5};
    const double y[5] = {m[1] * sy, m[5] * sy, m[9] * sy, m[13] * sy, sy - 0.5};
    const double w[4] = {m[3], m[7], m[11], m[15]};
    const uint8_t* data = d.stream->shadow.data() + d.streamOffset + size_t(startVertex) * size_t(d.streamStride);
    // With w's row (0, 0, 0, 1) and no w given the w check below always passes.
    const bool wIsOne = position.size < 4 && w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 1;
    // Without rotation, shear or depth in x and y (and w one), pixel x is x0 * x + x3 + x4 and
    // pixel y likewise for finite inputs: a term 0 * input adds a zero, which can change no sum
    // but the sign of a zero sum, and the whole number near either zero is 0; w's term is x3
    // (a position of one float goes the general way).
    const bool apart = wIsOne && position.size >= 2 && x[1] == 0 && x[2] == 0 && y[0] == 0 && y[2] == 0;
    const double width = texture->width, height = texture->height;
    const WholeNear wholeNear(_mm_set_pd(v[3] + 0.5, v[2] + 0.5), _mm_set_pd(height + 0.5, width + 0.5));
    // Drawn apart, pixel x and y are the x and y inputs scaled and shifted, at once.
    const __m128d scale = _mm_set_pd(y[1], x[0]), shift = _mm_set_pd(y[3], x[3]), centre = _mm_set_pd(y[4], x[4]),
                  size = _mm_set_pd(height, width);
    // The vertices of the sprite writers (x, y, z, colour, u, v) drawn apart go through a walk
    // of their own, with the layout known.
    const bool writerLayout = apart && d.streamStride == 24 && position.size == 3 && position.offset == 0 &&
                              colour.present && colour.offset == 12 && texcoord.offset == 16;
    auto walk = [&]<bool kWriterLayout>() __attribute__((always_inline)) {
        const bool drawnApart = kWriterLayout || apart, hasColour = kWriterLayout || colour.present;
        const int positionSize = kWriterLayout ? 3 : position.size;
        const size_t positionAt = kWriterLayout ? 0 : position.offset, colourAt = kWriterLayout ? 12 : colour.offset,
                     texcoordAt = kWriterLayout ? 16 : texcoord.offset;
        const long stride = kWriterLayout ? 24 : d.streamStride;
        // Not drawn apart, the corners last found are kept by the bits of the inputs they came from
        // (the corners a quad's two triangles share are found once).
        Recent<Inputs, Corner, 4> corners;
        // Whether a vertex's colour is white.
        auto white = [&](const uint8_t* vertex) __attribute__((always_inline)) {
            uint32_t c = 0xFFFFFFFFu;
            if (hasColour) std::memcpy(&c, vertex + colourAt, 4);
            return c == 0xFFFFFFFFu;
        };
        // Drawn apart: whether a vertex's colour is white and its z finite.
        auto plain = [&](const uint8_t* vertex) __attribute__((always_inline)) {
            float z = 0;
            if (positionSize == 3) std::memcpy(&z, vertex + positionAt + 8, 4);
            return white(vertex) && std::isfinite(z);
        };
        // Drawn apart, the corner of a plain vertex, if whole. The finite y input and x input each
        // leave a term in the other's sum.
        auto apartCorner = [&](const uint8_t* vertex, Corner& c) __attribute__((always_inline)) {
            return wholeNear(_mm_add_pd(_mm_add_pd(_mm_mul_pd(LoadTwo(vertex + positionAt), scale), shift), centre),
                             _mm_mul_pd(LoadTwo(vertex + texcoordAt), size), c);
        };
        // Finds the corner of a vertex; false unless its colour is white.
        auto find = [&](const uint8_t* vertex, Corner& c) __attribute__((always_inline)) {
            if (drawnApart) return plain(vertex) && apartCorner(vertex, c);
            const __m128d texel = _mm_mul_pd(LoadTwo(vertex + texcoordAt), size);
            if (!white(vertex)) return false;
            float in[4] = {0, 0, 0, 1};
            std::memcpy(in, vertex + positionAt, size_t(positionSize) * 4);
            Inputs key;
            std::memcpy(key.bits, in, 16);
            std::memcpy(key.bits + 2, vertex + texcoordAt, 8);
            c = corners.Get(key, [&] {
                Corner found;
                if ((!wIsOne && std::fabs(w[0] * in[0] + w[1] * in[1] + w[2] * in[2] + w[3] * in[3] - 1.0) > 1e-9) ||
                    !wholeNear(_mm_set_pd(y[0] * in[0] + y[1] * in[1] + y[2] * in[2] + y[3] * in[3] + y[4],
                                          x[0] * in[0] + x[1] * in[1] + x[2] * in[2] + x[3] * in[3] + x[4]),
                               texel, found))
                    return Corner{Int4{-1, -1, -1, -1}};
                return found;
            });
            return c.at[0] >= 0;
        };
        // The sprite writers give a quad's second triangle two corners of the first: as its first
        // vertex the first triangle's third or second, as its last the first triangle's first or
        // third. Drawn apart, a corner follows from the bits of x, y, u and v alone (z must be finite
        // and the colour white), so a vertex with those of an earlier one has its corner.
        Corner corner[6];
        // The corner of the vertex at this place in a pair of triangles, as that of the vertex this
        // many places back or the other, or found.
        auto repeat = [&](const uint8_t* pair, long at, long back, long otherBack)
                          __attribute__((always_inline)) {
            const uint8_t* vertex = pair + at * stride;
            auto same = [&](long b) __attribute__((always_inline)) {
                const uint8_t* other = vertex - b * stride;
                return std::memcmp(other + positionAt, vertex + positionAt, 8) == 0 &&
                       std::memcmp(other + texcoordAt, vertex + texcoordAt, 8) == 0;
            };
            const long b = same(back) ? back : same(otherBack) ? otherBack : 0;
            if (!b) return find(vertex, corner[at]);
            corner[at] = corner[at - b];
            return plain(vertex);
        };
        // A pair laid as the list writer lays an unturned quad: TL, TR, BR, BR, BL, TL, the repeats
        // byte for byte, and TR taking x and u from BR and y and v from TL, BL the others. Drawn
        // apart, a corner's pixel x and texel u follow from the x and u bits alone (y and v
        // likewise, lane by lane), so TR's and BL's corners are TL's and BR's crossed, each of
        // their whole-number tests one of TL's or BR's, and the repeats' corners and checks those
        // of the vertices they copy: the pair passes the walk below exactly when TL, TR, BR and
        // BL are plain, TL and BR give corners and both triangles built from the four corners
        // sample clear. Whether the pair is such a quad; if so, clear says whether it passes.
        // (The writers' layout only: x, y, z, colour, u, v in 24 bytes.)
        auto rectangle = [&](const uint8_t* pair, bool& clear) __attribute__((always_inline)) {
            auto inputs = [&](long at) __attribute__((always_inline)) {
                const uint8_t* vertex = pair + at * stride;
                return Int4(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertex + positionAt)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vertex + texcoordAt))));
            };
            const Int4 tl = inputs(0), br = inputs(2);
            const Int4 crossed = (inputs(1) == __builtin_shufflevector(tl, br, 4, 1, 6, 3)) &
                                 (inputs(4) == __builtin_shufflevector(tl, br, 0, 5, 2, 7));
            // Byte masks of where a vertex's 24 bytes match another's, in two parts.
            auto head = [&](long at, long other) __attribute__((always_inline)) {
                return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pair + at * stride)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair + other * stride)));
            };
            auto tail = [&](long at, long other) __attribute__((always_inline)) {
                return _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair + at * stride + 16)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair + other * stride + 16)));
            };
            const __m128i repeats =
                _mm_and_si128(_mm_and_si128(head(3, 2), tail(3, 2)), _mm_and_si128(head(5, 0), tail(5, 0)));
            if (_mm_movemask_epi8(_mm_and_si128(__m128i(crossed), repeats)) != 0xFFFF) return false;
            // The z and colour bits of TL, TR, BR and BL: all colours white, no z's exponent all ones.
            auto zColour = [&](long at) __attribute__((always_inline)) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair + at * stride + 8));
            };
            const Int4 top = Int4(_mm_unpacklo_epi64(zColour(0), zColour(1)));
            const Int4 low = Int4(_mm_unpacklo_epi64(zColour(2), zColour(4)));
            const Int4 exponent = Int4{0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000};
            const Int4 plainAll = (__builtin_shufflevector(top, low, 1, 3, 5, 7) == -1) &
                                  ((__builtin_shufflevector(top, low, 0, 2, 4, 6) & exponent) != exponent);
            Corner c[6];
            clear = _mm_movemask_epi8(__m128i(plainAll)) == 0xFFFF && apartCorner(pair, c[0]) &&
                    apartCorner(pair + 2 * stride, c[2]);
            if (!clear) return true;
            // With TL (l, t), TR (r, t), BR (r, b) and BL (l, b) in x, y and in u, v, u - x and
            // x + u are TL's at BL and BR's at TR, v - y and y + v TL's at TR and BR's at BL: in
            // either triangle the corners' offsets agree in a lane exactly when TL's and BR's do.
            const Int4 same = Offsets(c[0].at) == Offsets(c[2].at);
            if (OneToOne(same)) return true;
            c[1].at = __builtin_shufflevector(c[0].at, c[2].at, 4, 1, 6, 3);
            c[3] = c[2], c[5] = c[0];
            c[4].at = __builtin_shufflevector(c[0].at, c[2].at, 0, 5, 2, 7);
            clear = SamplesClear(c, same) && SamplesClear(c + 3, same);
            return true;
        };
        bool second = false;
        for (long i = 0; i < vertices; i += 3, data += 3 * stride, second = !second) {
            if (kWriterLayout && !second) {
                bool clear;
                for (; vertices - i >= 6 && rectangle(data, clear); i += 6, data += 6 * stride)
                    if (!clear) return false;
                if (i == vertices) break;
            }
            Corner* t = corner + (second ? 3 : 0);
            if (second && drawnApart) {
                const uint8_t* pair = data - 3 * stride;
                if (!repeat(pair, 3, 1, 2) || !find(data + stride, t[1]) || !repeat(pair, 5, 5, 3)) return false;
            } else if (!find(data, t[0]) || !find(data + stride, t[1]) || !find(data + 2 * stride, t[2])) {
                return false;
            }
            if (!TriangleSamplesClear(t)) return false;
        }
        return true;
    };
    return writerLayout ? walk.template operator()<true>() : walk.template operator()<false>();
}

// Feeds the stream's attributes in the layout to the program in use and draws, in runs of at
// most run vertices.
void DrawArrays(GLenum mode, int startVertex, long vertices, const Attribute layout[kSlots], long run) {
    Gl::DeviceState& d = State();
    Gl::NoteDrawWrites();
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.stream->name);
    static constexpr float kDefaults[kSlots][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    for (GLuint slot = 0; slot < kSlots; ++slot) {
        const Attribute& a = layout[slot];
        if (!a.present) {
            glDisableVertexAttribArray(slot);
            glVertexAttrib4fv(slot, kDefaults[slot]);
            continue;
        }
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, a.size, a.type, a.normalised, d.streamStride,
                              reinterpret_cast<const void*>(d.streamOffset + a.offset));
    }
    for (long first = 0; first < vertices; first += run)
        glDrawArrays(mode, startVertex + int(first), GLsizei(std::min(run, vertices - first)));
}

// Whether every target of the fixed-function draw about to be made keeps its pixels: the bound
// target holds one colour everywhere since a clear, and every pixel the draw may write takes
// that colour from an 8-bit texture cleared to it (texture alone, or times white vertices; no
// fog or lighting; blending only of an opaque colour that replaces). Such a draw is not made.
// Draws that write depth or stencil entries are always made.
bool DrawKeepsTargets(int startVertex, long vertices, const Attribute layout[kSlots]) {
    Gl::DeviceState& d = State();
    const uint32_t* rs = d.renderStates;
    Surface* target = d.targets[0];
    Texture* texture = d.textures[0];
    if (!target || target->clearedColour < 0 || !texture || !texture->surface ||
        texture->format != Format::A8R8G8B8 || texture->surface->clearedColour != target->clearedColour)
        return false;
    for (int slot = 1; slot < Gl::kTargets; ++slot)
        if (d.targets[slot]) return false;
    // The stored colour must be the cleared one in the target's own format too.
    if (target != d.backBuffer && (target->kind != Surface::Kind::TextureImage ||
                                   target->texture->format != Format::A8R8G8B8))
        return false;
    if (rs[Gl::kFogEnable] || rs[Gl::kLighting]) return false;
    if (rs[Gl::kAlphaBlend]) {
        GLenum source, dest;
        Gl::BlendFactors(rs, &source, &dest);
        if ((target->clearedColour >> 24) != 0xFF || Gl::BlendEquation(rs[Gl::kBlendOp]) != GL_FUNC_ADD ||
            (source != GL_ONE && source != GL_SRC_ALPHA) || (dest != GL_ZERO && dest != GL_ONE_MINUS_SRC_ALPHA))
            return false;
    }
    if (d.depth && ((rs[Gl::kZEnable] && rs[Gl::kZWrite]) || rs[Gl::kStencilEnable])) return false;
    const uint32_t* s = d.samplerStates[0];
    if (s[1] == 4 || s[2] == 4) return false;  // a border colour may be sampled
    // The colour and alpha operations, each giving the texel, or the texel times the vertex
    // colour (which must then be white).
    const uint32_t* t = d.stageStates[0];
    bool white = false;
    for (int op : {1, 4}) {
        bool first = t[op + 1] == 2, second = t[op + 2] == 2;
        if ((t[op] == 2 && first) || (t[op] == 3 && second)) continue;
        if (t[op] != 4 || first == second) return false;
        white = true;
    }
    if (!white || !layout[kColour].present) return true;
    const Attribute& colour = layout[kColour];
    if (colour.type != GL_UNSIGNED_BYTE || !colour.normalised || (colour.size != 4 && colour.size != GL_BGRA))
        return false;
    for (long i = 0; i < vertices; ++i) {
        size_t at = d.streamOffset + size_t(startVertex + i) * size_t(d.streamStride) + colour.offset;
        if (at + 4 > d.stream->shadow.size()) return false;
        const uint8_t* bytes = d.stream->shadow.data() + at;
        if ((bytes[0] & bytes[1] & bytes[2] & bytes[3]) != 0xFF) return false;
    }
    return true;
}

// A draw that samples a texture it is drawing into reads a copy of what the texture held
// before the draw; the copy is bound in its place until the draw ends. Null when no copy is
// needed (or none could be made).
Texture* BindFeedbackCopy() {
    Gl::DeviceState& d = State();
    Texture* texture = d.textures[0];
    if (!texture || !texture->surface) return nullptr;
    bool target = false;
    for (Surface* s : d.targets) target = target || s == texture->surface;
    if (!target) return nullptr;
    Texture*& copy = d.feedbackCopy;
    if (copy && (copy->width != texture->width || copy->height != texture->height || copy->format != texture->format))
        Release(copy), copy = nullptr;
    if (!copy) copy = CreateTexture(texture->width, texture->height, texture->format);
    if (!copy) return nullptr;
    Surface* from = TextureSurface(texture);
    Surface* to = TextureSurface(copy);
    bool copied = StretchRect(from, nullptr, to, nullptr, false);
    Release(from);
    Release(to);
    if (!copied) return nullptr;
    glBindTexture(GL_TEXTURE_2D, copy->name);
    return texture;
}

}  // namespace

void DrawPrimitive(int type, int startVertex, int primitiveCount) {
    Gl::DeviceState& d = State();
    if (!d.context || !d.stream || primitiveCount < 1 || startVertex < 0 || d.streamStride < 1) return;
    GLenum mode;
    long vertices;
    switch (type) {
        case 2: mode = GL_LINES, vertices = 2L * primitiveCount; break;
        case 3: mode = GL_LINE_STRIP, vertices = primitiveCount + 1L; break;
        case 4: mode = GL_TRIANGLES, vertices = 3L * primitiveCount; break;
        case 5: mode = GL_TRIANGLE_STRIP, vertices = primitiveCount + 2L; break;
        case 6: mode = GL_TRIANGLE_FAN, vertices = primitiveCount + 2L; break;
        default: mode = GL_POINTS, vertices = primitiveCount; break;
    }
    size_t end = d.streamOffset + size_t(startVertex + vertices) * size_t(d.streamStride);
    if (end > d.stream->size) return;
    if (d.vertexShader && d.pixelShader) {
        if (!Gl::BindTargets()) return;
        Texture* sampledTarget = BindFeedbackCopy();
        Gl::BindTargets();
        Gl::ApplyRenderStates();
        if (Gl::UseShaderProgram()) DrawShaderArrays(mode, startVertex, vertices);
        if (sampledTarget) glBindTexture(GL_TEXTURE_2D, sampledTarget->name);
        return;
    }
    Attribute layout[kSlots];
    if (d.declaration)
        LayoutFromDeclaration(*d.declaration, layout);
    else
        LayoutFromFvf(d.fvf, layout);
    if (!layout[kPosition].present) return;
    bool rectangles = mode == GL_TRIANGLES && PixelExactRectangles(startVertex, vertices, layout);
    if (!Gl::BindTargets(!rectangles) || DrawKeepsTargets(startVertex, vertices, layout)) return;
    Texture* sampledTarget = BindFeedbackCopy();
    Gl::BindTargets(!rectangles);  // the copy went through framebuffers of its own
    Gl::ApplyRenderStates();
    if (Gl::UseFixedFunctionProgram(rectangles))
        DrawArrays(mode, startVertex, vertices, layout, rectangles ? kRectangleRun : vertices);
    if (sampledTarget) glBindTexture(GL_TEXTURE_2D, sampledTarget->name);
}

}  // namespace HostGraphics

