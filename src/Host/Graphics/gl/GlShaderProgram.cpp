// Game shaders on the device: GL shader objects from compiled HLSL, one program per vertex and
// pixel pair, and the constant registers of both stages, copied into each program's constant
// blocks before it draws.
#include <cstring>
#include <memory>

#include "Host/Graphics/gl/GlDevice.h"
#include "Host/Graphics/hlsl/ShaderCode.h"

namespace HostGraphics {

namespace Gl {

namespace {

// Turns the vertex and pixel shader set on the device into one linked GL program and loads the
// constants it reads. Each stage is compiled when its shader is created; a pair is linked the
// first time it is asked for and then kept in g_pairs. Before a draw, UseShaderProgram finds the
// pair, sets the clip uniform and copies the registers of both stages into their uniform buffers.
// Releasing a shader drops the programs that hold it first, since pairs are looked up by address.
// Both stages share the context's uniform buffer binding points, hence the separate base for pixel
// blocks.
constexpr GLuint kPixelBlockBase = 8;  // binding points: vertex blocks from 0, pixel blocks from 8

// The shader pointers are lookup keys and own nothing. clip is the location of zx_clip, or -1 if
// the linked program has no such uniform, which glUniform4f then ignores.
struct PairProgram {
    VertexShader* vertex;
    PixelShader* pixel;
    GLuint name;
    GLint clip;
};

std::vector<PairProgram> g_pairs;

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating NUL in the length, so it lands inside the string and is trimmed
    // off below.
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

bool MakeStage(StageShader* shader, const ShaderCode* code, GLenum kind, std::string* messages) {
    if (!HasDevice() || !code) {
        *messages = "no device";
        return false;
    }
    GLuint name = glCreateShader(kind);
    const char* text = code->glsl.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    GLint ok = 0;
    glGetShaderiv(name, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *messages = ShaderLog(name);
        glDeleteShader(name);
        return false;
    }
    shader->name = name;
    // The stage keeps its own copy, so the caller may release its ShaderCode straight after
    // creating the shader.
    shader->code = new ShaderCode(*code);
    shader->blockBuffers.assign(code->blockNames.size(), 0);
    if (!shader->blockBuffers.empty())
        glGenBuffers(GLsizei(shader->blockBuffers.size()), shader->blockBuffers.data());
    return true;
}

void FreeStage(StageShader* shader) {
    if (HasDevice()) {
        // GL only marks a shader for deletion while a program still has it attached.
        glDeleteShader(shader->name);
        if (!shader->blockBuffers.empty())
            glDeleteBuffers(GLsizei(shader->blockBuffers.size()), shader->blockBuffers.data());
    }
    delete shader->code;
}

void ForgetPrograms(const StageShader* shader) {
    // Runs backwards so that erasing entry i moves only entries already looked at.
    for (size_t i = g_pairs.size(); i-- > 0;) {
        if (static_cast<const StageShader*>(g_pairs[i].vertex) != shader &&
            static_cast<const StageShader*>(g_pairs[i].pixel) != shader)
            continue;
        if (HasDevice()) glDeleteProgram(g_pairs[i].name);
        g_pairs.erase(g_pairs.begin() + long(i));
    }
}

void BindBlocks(GLuint program, const StageShader* shader, GLuint base) {
    const ShaderCode& code = *shader->code;
    for (size_t b = 0; b < code.blockNames.size(); ++b) {
        GLuint index = glGetUniformBlockIndex(program, code.blockNames[b].c_str());
        // Block bindings and sampler units are stored in the program, so setting them once after
        // linking is enough. A block the linker dropped has no index and is skipped.
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, base + GLuint(b));
    }
    for (size_t i = 0; i < code.samplerNames.size(); ++i) {
        GLint at = glGetUniformLocation(program, code.samplerNames[i].c_str());
        int stage = code.samplerStages[i];
        if (at >= 0 && stage >= 0 && stage < kStages) glUniform1i(at, stage);
    }
}

// The result points into g_pairs and holds only until a pair is added or erased. messages may be
// null, as it is when drawing.
const PairProgram* FindPair(VertexShader* vertex, PixelShader* pixel, std::string* messages) {
    for (const PairProgram& p : g_pairs)
        if (p.vertex == vertex && p.pixel == pixel) return &p;
    GLuint name = glCreateProgram();
    glAttachShader(name, vertex->name);
    glAttachShader(name, pixel->name);
    glLinkProgram(name);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (messages) *messages = ProgramLog(name);
        glDeleteProgram(name);
        return nullptr;
    }
    // The sampler units are set with glUniform1i, which writes to the current program, so the new
    // one must be current before BindBlocks.
    glUseProgram(name);
    BindBlocks(name, vertex, 0);
    BindBlocks(name, pixel, kPixelBlockBase);
    g_pairs.push_back({vertex, pixel, name, glGetUniformLocation(name, "zx_clip")});
    return &g_pairs.back();
}

// Copies the stage's registers into its constant blocks and binds them.
void FeedBlocks(StageShader* shader, int stage, GLuint base) {
    DeviceState& d = State();
    const ShaderCode& code = *shader->code;
    for (size_t b = 0; b < code.blockNames.size(); ++b) {
        std::vector<uint8_t>& bytes = shader->blockBytes;
        // Starting from zeros makes padding and registers out of range read as 0 in the shader.
        bytes.assign(code.blockSizes[b], 0);
        for (const ShaderFeed& f : code.feeds) {
            if (f.block != b) continue;
            for (uint32_t e = 0; e < f.elements; ++e)
                for (uint32_t k = 0; k < f.vectors; ++k) {
                    // For a float4x4 array with first 10, vectors 4, arrayStride 64 and
                    // vectorStride 16, element 1, vector 2 reads register 10 + 4 + 2 = 16 and
                    // lands at offset + 64 + 32.
                    uint32_t reg = f.first + e * f.vectors + k;
                    size_t at = size_t(f.offset) + size_t(e) * f.arrayStride + size_t(k) * f.vectorStride;
                    for (uint32_t c = 0; c < f.components && c < 4; ++c) {
                        if (at + 4 * c + 4 > bytes.size()) break;
                        uint32_t word = 0;
                        if (f.registerSet == 2 && reg < uint32_t(kFloatRegisters))
                            std::memcpy(&word, &d.floatRegisters[stage][reg][c], 4);
                        else if (f.registerSet == 1 && reg < uint32_t(kIntRegisters))
                            word = uint32_t(d.intRegisters[stage][reg][c]);
                        else if (f.registerSet == 0) {
                            // Bool registers hold one component each, not four: a bool3 with first
                            // 4 reads registers 4, 5 and 6.
                            uint32_t one = f.first + (e * f.vectors + k) * f.components + c;
                            word = one < uint32_t(kBoolRegisters) && d.boolRegisters[stage][one] ? 1 : 0;
                        }
                        std::memcpy(bytes.data() + at + 4 * c, &word, 4);
                    }
                }
        }
        glBindBuffer(GL_UNIFORM_BUFFER, shader->blockBuffers[b]);
        glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STREAM_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, base + GLuint(b), shader->blockBuffers[b]);
    }
}

}  // namespace

bool UseShaderProgram() {
    DeviceState& d = State();
    if (!d.vertexShader || !d.pixelShader) return false;
    const PairProgram* p = FindPair(d.vertexShader, d.pixelShader, nullptr);
    if (!p) return false;
    glUseProgram(p->name);
    // An empty viewport counts as one pixel, which keeps the divisions below finite.
    float width = float(d.viewport[2] > 0 ? d.viewport[2] : 1), height = float(d.viewport[3] > 0 ? d.viewport[3] : 1);
    // Clip space is 2 wide, so at width 640 a pixel is 2/640 and 1/640 is half of one: the shift
    // goes half a pixel right and down. Without clip control, z turns the image over and w asks
    // the shader to stretch depth from 0..1 to -1..1.
    glUniform4f(p->clip, 1.0f / width, -1.0f / height, d.clipControl ? 1.0f : -1.0f, d.clipControl ? 0.0f : 1.0f);
    FeedBlocks(d.vertexShader, 0, 0);
    FeedBlocks(d.pixelShader, 1, kPixelBlockBase);
    return true;
}

void FreeShaderPrograms() {
    for (const PairProgram& p : g_pairs) glDeleteProgram(p.name);
    g_pairs.clear();
}

}  // namespace Gl

using Gl::State;

ShaderCode* CompileShader(bool pixel, const char* text, size_t length, std::string* messages) {
    return TranslateHlsl(pixel, text, length, messages);
}

int ShaderConstantCount(const ShaderCode* code) { return code ? int(code->constants.size()) : 0; }

// The pointer reaches into the code's own list and dies with it.
const ShaderConstant* ShaderConstantAt(const ShaderCode* code, int index) {
    return code && index >= 0 && index < int(code->constants.size()) ? &code->constants[size_t(index)] : nullptr;
}

void Release(ShaderCode* code) { delete code; }

VertexShader* CreateVertexShader(const ShaderCode* code, std::string* messages) {
    auto shader = std::make_unique<VertexShader>();
    // A null code or one for the other stage is refused before MakeStage runs, so messages stays
    // untouched then.
    if (!code || code->pixel || !Gl::MakeStage(shader.get(), code, GL_VERTEX_SHADER, messages)) return nullptr;
    return shader.release();
}

PixelShader* CreatePixelShader(const ShaderCode* code, std::string* messages) {
    auto shader = std::make_unique<PixelShader>();
    if (!code || !code->pixel || !Gl::MakeStage(shader.get(), code, GL_FRAGMENT_SHADER, messages)) return nullptr;
    return shader.release();
}

bool LinkShaders(VertexShader* vertex, PixelShader* pixel, std::string* messages) {
    if (!vertex || !pixel || !HasDevice()) return false;
    bool linked = Gl::FindPair(vertex, pixel, messages) != nullptr;
    // FindPair leaves a newly linked program current; this call is for linking ahead of a draw, so
    // none stays bound.
    glUseProgram(0);
    return linked;
}

void Release(VertexShader* shader) {
    if (!shader || --shader->refs > 0) return;
    // The programs must go while the address still belongs to this shader: a later shader
    // allocated at the same address would otherwise match an old pair. Clearing the device state
    // keeps the next draw off freed memory.
    Gl::ForgetPrograms(shader);
    if (State().vertexShader == shader) State().vertexShader = nullptr;
    Gl::FreeStage(shader);
    delete shader;
}

void Release(PixelShader* shader) {
    if (!shader || --shader->refs > 0) return;
    Gl::ForgetPrograms(shader);
    if (State().pixelShader == shader) State().pixelShader = nullptr;
    Gl::FreeStage(shader);
    delete shader;
}

// Takes no reference; Release clears the pointer if the shader is still set.
void SetVertexShader(VertexShader* shader) { State().vertexShader = shader; }

void SetPixelShader(PixelShader* shader) { State().pixelShader = shader; }

void SetShaderConstantF(bool pixel, int start, const float* values, int registers) {
    for (int i = 0; i < registers && values; ++i)
        if (start + i >= 0 && start + i < kFloatRegisters)
            std::memcpy(State().floatRegisters[pixel][start + i], values + 4 * i, sizeof(float) * 4);
}

void SetShaderConstantI(bool pixel, int start, const int* values, int registers) {
    for (int i = 0; i < registers && values; ++i)
        if (start + i >= 0 && start + i < kIntRegisters)
            std::memcpy(State().intRegisters[pixel][start + i], values + 4 * i, sizeof(int) * 4);
}

// Takes one int per register, where the float and int versions take four values.
void SetShaderConstantB(bool pixel, int start, const int* values, int count) {
    for (int i = 0; i < count && values; ++i)
        if (start + i >= 0 && start + i < kBoolRegisters) State().boolRegisters[pixel][start + i] = values[i] != 0;
}

}  // namespace HostGraphics
