// Shader programs on the device: compiling the two stages, the uniform table and its lookups,
// making a program current, and the constant registers.
#include <cstring>

#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"

namespace {

// Tracks two bindings, the program that is current and the program and uniform that receive the
// matrices, and manages the device objects behind a program. Both stages are compiled and linked,
// then their constants are listed in one table. Lookups return an index into that table, and the
// upload turns the index into a stage and a register range. Suspending saves both bindings and
// clears them so that other drawing can run without a shader, and resuming puts them back.
const SCompiledShader* g_matrixProgram = nullptr;
int g_matrixUniform = -1;
const SCompiledShader* g_program = nullptr;  // the program made current

// Only the characters are copied, so the terminator relies on the allocation being zeroed.
// GraphicsAPI_ReleaseShaderObjects frees the copy.
char* CopyName(const std::string& name) {
    auto* copy = static_cast<char*>(MEM_ALLOC(name.size() + 1, true));
    std::memcpy(copy, name.c_str(), name.size());
    return copy;
}

int Find(const SCompiledShader* program, const char* name) {
    if (!program || !program->uniforms || !name) return -1;
    // The name with a leading underscore is preferred: a search for "tint" finds "_tint" even if a
    // plain "tint" stands earlier in the table.
    std::string underscored = std::string("_") + name;
    for (int i = 0; i < program->uniformCount; ++i)
        if (std::strcmp(program->uniforms[i].name, underscored.c_str()) == 0) return i;
    for (int i = 0; i < program->uniformCount; ++i)
        if (std::strcmp(program->uniforms[i].name, name) == 0) return i;
    return -1;
}

}  // namespace

bool GraphicsAPI_CompileShader(SCompiledShader* program, bool pixel, const char* text, std::string* messages) {
    HostGraphics::ShaderCode* code = HostGraphics::CompileShader(pixel, text, text ? std::strlen(text) : 0, messages);
    if (!code) return false;
    std::string deviceMessages;
    if (pixel) {
        // Stored before the shader object is created, so that GraphicsAPI_ReleaseShaderObjects can
        // still release the code if creation fails.
        program->pixelTable = code;
        program->pixelShader = HostGraphics::CreatePixelShader(code, &deviceMessages);
    } else {
        program->vertexTable = code;
        program->vertexShader = HostGraphics::CreateVertexShader(code, &deviceMessages);
    }
    // The code compiled but the device may still have refused it, in which case its messages
    // replace those of the compiler.
    if (pixel ? program->pixelShader != nullptr : program->vertexShader != nullptr) return true;
    *messages = deviceMessages;
    return false;
}

bool GraphicsAPI_LinkShader(SCompiledShader* program, std::string* messages) {
    return HostGraphics::LinkShaders(program->vertexShader, program->pixelShader, messages);
}

void GraphicsAPI_ListUniforms(SCompiledShader* program) {
    // Vertex constants come first, then pixel constants: with 3 and 2 of them, index 3 is the
    // first pixel constant. A name used in both stages gets two entries, and lookups find the
    // vertex one.
    int vertexCount = HostGraphics::ShaderConstantCount(program->vertexTable);
    int count = vertexCount + HostGraphics::ShaderConstantCount(program->pixelTable);
    program->uniformCount = count;
    program->uniforms = count ? static_cast<SShaderUniform*>(MEM_ALLOC(sizeof(SShaderUniform) * size_t(count), true))
                              : nullptr;
    for (int i = 0; i < count; ++i) {
        bool vertex = i < vertexCount;
        const HostGraphics::ShaderConstant* c =
            HostGraphics::ShaderConstantAt(vertex ? program->vertexTable : program->pixelTable, vertex ? i : i - vertexCount);
        SShaderUniform& u = program->uniforms[i];
        u.name = CopyName(c->name);
        u.handle = uint32_t(i);
        u.vertex = vertex ? 1 : 0;
        u.registerIndex = c->registerIndex;
        u.registerCount = c->registerCount;
        u.parameterClass = c->parameterClass;
        u.parameterType = c->parameterType;
        u.bytes = c->bytes;
        u.columns = c->columns;
        u.elements = c->elements;
    }
}

int GraphicsAPI_FindUniform(const SCompiledShader* program, const char* name) { return Find(program, name); }

int GraphicsAPI_FindUniformRegister(const SCompiledShader* program, const char* name) {
    int index = Find(program, name);
    // The number counts within the uniform's own stage, so a vertex and a pixel uniform can share
    // it.
    return index < 0 ? -1 : int(program->uniforms[index].registerIndex);
}

void GraphicsAPI_SetShader(const SCompiledShader* program) {
    // Remembered so that suspending can save it and releasing can tell whether this program is in
    // use. Null clears both stages.
    g_program = program;
    HostGraphics::SetVertexShader(program ? program->vertexShader : nullptr);
    HostGraphics::SetPixelShader(program ? program->pixelShader : nullptr);
}

void GraphicsAPI_ReleaseShaderObjects(SCompiledShader* program) {
    if (!program) return;
    HostGraphics::Release(program->vertexShader);
    HostGraphics::Release(program->pixelShader);
    HostGraphics::Release(program->vertexTable);
    HostGraphics::Release(program->pixelTable);
    // Both bindings are dropped if they point at this program, otherwise the next matrix upload or
    // resume would use a released one.
    if (g_matrixProgram == program) GraphicsAPI_SetMatrixUniform(nullptr, -1);
    if (g_program == program) GraphicsAPI_SetShader(nullptr);
    // The names are separate allocations and must go before the table that points to them.
    for (int i = 0; i < program->uniformCount; ++i) MemoryManager::Free(program->uniforms[i].name);
    MemoryManager::Free(program->uniforms);
    *program = SCompiledShader{};
}

bool GraphicsAPI_SetUniformRegisters(const SCompiledShader* program, int index, char kind, const void* values,
                                     int registers) {
    if (!program || !program->uniforms || index < 0 || index >= program->uniformCount) return false;
    const SShaderUniform& u = program->uniforms[index];
    // Never writes beyond the uniform's own registers: 20 offered to a uniform of 16 sends the
    // first 16.
    int count = registers < int(u.registerCount) ? registers : int(u.registerCount);
    bool pixel = u.vertex == 0;
    int start = int(u.registerIndex);
    // Any kind other than 'f' and 'i' is sent as boolean constants.
    if (kind == 'f') HostGraphics::SetShaderConstantF(pixel, start, static_cast<const float*>(values), count);
    else if (kind == 'i') HostGraphics::SetShaderConstantI(pixel, start, static_cast<const int*>(values), count);
    else HostGraphics::SetShaderConstantB(pixel, start, static_cast<const int*>(values), count);
    return true;
}

void GraphicsAPI_SetMatrixUniform(const SCompiledShader* program, int index) {
    // A negative index clears the program too, which turns the matrix upload off.
    g_matrixProgram = index >= 0 ? program : nullptr;
    g_matrixUniform = index;
}

void GraphicsAPI_UploadMatrixUniform() {
    if (!g_matrixProgram) return;
    float matrices[5][16];
    for (int m = 0; m < 5; ++m) GraphicsAPI_GetMatrix(m, matrices[m]);
    // Five matrices of four registers each make 20, in the order view, projection, world,
    // world-view and world-view-projection.
    GraphicsAPI_SetUniformRegisters(g_matrixProgram, g_matrixUniform, 'f', matrices, 20);
}

SShaderBinding GraphicsAPI_SuspendShader() {
    // The snapshot must be taken before the next lines clear what it records.
    SShaderBinding binding{g_program, g_matrixProgram, g_matrixUniform, GraphicsAPI_BaseTextureStage};
    GraphicsAPI_SetShader(nullptr);
    GraphicsAPI_SetMatrixUniform(nullptr, -1);
    GraphicsAPI_BaseTextureStage = 0;
    return binding;
}

void GraphicsAPI_ResumeShader(const SShaderBinding& binding) {
    GraphicsAPI_SetShader(binding.program);
    GraphicsAPI_SetMatrixUniform(binding.matrixProgram, binding.matrixUniform);
    // Matrices set while the shader was suspended never reached it, so the current ones are sent
    // now that its uniform is bound again.
    GraphicsAPI_UploadMatrixUniform();
    GraphicsAPI_BaseTextureStage = binding.baseTextureStage;
}
