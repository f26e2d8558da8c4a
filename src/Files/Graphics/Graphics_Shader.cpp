// Game shaders: loading and compiling the "SHDR" entries, the shader scripts choose, and the
// uploads of the built-in and script uniforms.
#include "Files/Graphics/Graphics_Shader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Runner/GameFile.h"
#include "Platform/MemoryManager.h"

// The ambient colour starts with all bits set, which UploadBuiltIns turns into 1.0 in each
// component.
SLightTable LightTable = {{}, {}, {}, {}, 0xFFFFFFFFu, false};

namespace {

// Owns the shaders. A shader's index is its position here, and Shader_FreeAll releases both the
// shaders and the array.
struct {
    int32_t count = 0;
    CShader** items = nullptr;
} ShaderTable;

// script is the shader last chosen, active the one last applied. Shader_Apply brings them
// together; dirty tells that it still has to run.
struct {
    CShader* script = nullptr;
    CShader* active = nullptr;
    bool dirty = false;
} ShaderState;

// Only the characters are copied, so the closing zero has to come from the allocation. The copy is
// released with MemoryManager::Free.
char* CopyText(const char* text) {
    size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(MEM_ALLOC(length + 1, true));
    std::memcpy(copy, text, length);
    return copy;
}

void ReleaseProgram(CShader* shader) {
    // The pointer is cleared at the end, so a second call finds nothing to release.
    if (!shader->program) return;
    GraphicsAPI_ReleaseShaderObjects(shader->program);
    delete shader->program;
    shader->program = nullptr;
}

// Keeps the compiler's message as the shader's error text; an empty one stands for a failure
// without a message.
void Fail(CShader* shader, uint8_t stage, const std::string& message) {
    MemoryManager::Free(shader->errorText);
    shader->errorText = CopyText(message.empty() ? "D3DXCompile failed - result\n" : message.c_str());
    shader->failedStage = stage;
    // A failed shader thus ends with an error text and no program, the pair that Shader_Apply
    // tells it by.
    ReleaseProgram(shader);
}

const char* NameOf(const CShader* shader) { return shader->name ? shader->name : ""; }

const SCompiledShader* ActiveProgram() { return ShaderState.active ? ShaderState.active->program : nullptr; }

// Registers that an upload to the uniform may fill, capped at the device's float registers. Zero
// when no shader with a program is active or the index is outside its uniforms.
int RegistersOf(int32_t index) {
    const SCompiledShader* program = ActiveProgram();
    if (!program || index < 0 || index >= program->uniformCount) return 0;
    uint32_t count = program->uniforms[index].registerCount;
    return count < uint32_t(HostGraphics::kFloatRegisters) ? int(count) : HostGraphics::kFloatRegisters;
}

// Uploads up to `values` floats into the uniform's registers, zero beyond them.
void UploadFloats(int32_t index, const float* values, size_t count) {
    int registers = RegistersOf(index);
    if (registers == 0) return;
    // The buffer covers whole registers, four floats each, so the device does not read past the
    // caller's values. Five values for three registers become those five and seven zeros; for one
    // register only the first four are used.
    std::vector<float> data(size_t(registers) * 4, 0.0f);
    std::memcpy(data.data(), values, sizeof(float) * std::min(count, data.size()));
    GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'f', data.data(), registers);
}

// The shader must already be the active one and have a program, because UploadFloats finds its
// target through ActiveProgram. A uniform index of -1 means the shader does not have that uniform,
// and it is skipped.
void UploadBuiltIns(const CShader* shader) {
    const SLightTable& lights = LightTable;
    uint32_t ambient = lights.ambient;
    // The lowest byte becomes the first component: 0xFF0000FF gives 1, 0, 0, 1.
    float colour[4] = {float(ambient & 0xFF) / 255.0f, float(ambient >> 8 & 0xFF) / 255.0f,
                       float(ambient >> 16 & 0xFF) / 255.0f, float(ambient >> 24) / 255.0f};
    if (shader->ambientColourUniform >= 0) UploadFloats(shader->ambientColourUniform, colour, 4);
    if (shader->lightsDirectionUniform >= 0) UploadFloats(shader->lightsDirectionUniform, &lights.direction[0][0], 32);
    if (shader->lightsColourUniform >= 0) {
        float lit[8][4];
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 4; ++c) lit[i][c] = lights.colour[i][c] * lights.enabled[i];
        UploadFloats(shader->lightsColourUniform, &lit[0][0], 32);
    }
    if (shader->lightsPosRangeUniform >= 0)
        UploadFloats(shader->lightsPosRangeUniform, &lights.positionRange[0][0], 32);
    if (shader->lightingEnabledUniform >= 0) {
        int on[4] = {lights.lightingOn ? 1 : 0, 0, 0, 0};
        GraphicsAPI_SetUniformRegisters(shader->program, shader->lightingEnabledUniform, 'b', on, 1);
    }
}

// One entry of the chunk, its offsets checked against the image; false when it is damaged.
bool ReadEntry(GameImage& image, uint32_t entry) {
    // The fixed head is 44 bytes: the name offset at 0, the kind at 4, eight text offsets from 8
    // to 39 and the attribute count at 40. The attribute offsets follow it.
    const uint8_t* head = image.At(entry, 44, "a shader entry runs past the file");
    if (!head) return false;
    const char* name = image.Text(ReadU32(head), "a shader's name lies outside the file");
    // A null text is damage only when its offset is not zero; offset zero stands for an absent
    // one. The texts and attribute names below follow the same rule.
    if (!name && ReadU32(head) != 0) return false;
    uint32_t kind = ReadU32(head + 4);
    const char* texts[8];
    for (int i = 0; i < 8; ++i) {
        uint32_t offset = ReadU32(head + 8 + 4 * i);
        texts[i] = image.Text(offset, "a shader's source text lies outside the file");
        if (!texts[i] && offset != 0) return false;
    }
    uint32_t attributeCount = ReadU32(head + 40);
    // Checked before the count is multiplied by 4, which could wrap in 32 bits: 0x40000001 * 4
    // comes out as 4 and would pass as a tiny array.
    if (attributeCount > image.Size() / 4) {
        image.Damage(entry + 40, "a shader's attribute count is larger than the file");
        return false;
    }
    // With no attributes, head merely serves as a pointer that is not null; the loop then reads
    // nothing from it.
    const uint8_t* attributeWords =
        attributeCount ? image.At(entry + 44, 4 * attributeCount, "a shader's attributes run past the file") : head;
    if (!attributeWords) return false;
    std::vector<uint32_t> attributeOffsets(attributeCount);
    for (uint32_t i = 0; i < attributeCount; ++i) {
        attributeOffsets[i] = ReadU32(attributeWords + 4 * i);
        if (!image.Text(attributeOffsets[i], "a shader's attribute name lies outside the file") &&
            attributeOffsets[i] != 0)
            return false;
    }
    const uint8_t* blocks[6] = {};
    uint32_t blockSizes[4] = {};
    // The top bit of the kind tells that a version word and compiled blocks follow the attributes.
    // Shader_Create strips the bit from the stored kind.
    if (kind & 0x80000000u) {
        // With two attributes the version lies at entry + 44 + 8 = entry + 52.
        uint32_t at = entry + 44 + 4 * attributeCount;
        uint32_t version;
        if (!image.Word(at, &version, "a shader's version runs past the file")) return false;
        if (version >= 1) {
            // Four pairs of offset and size, 8 bytes each. Offset zero leaves that block null,
            // though its size is still stored.
            const uint8_t* pairs = image.At(at + 4, 32, "a shader's compiled blocks run past the file");
            if (!pairs) return false;
            for (int i = 0; i < 4; ++i) {
                uint32_t offset = ReadU32(pairs + 8 * i);
                blockSizes[i] = ReadU32(pairs + 8 * i + 4);
                if (offset == 0) continue;
                blocks[i] = image.At(offset, blockSizes[i], "a shader's compiled block lies outside the file");
                if (!blocks[i]) return false;
            }
        }
        if (version >= 2) {
            // Two more offsets, 8 bytes apart, so 12 bytes reach the end of the second one. No
            // size is kept for these blocks, so only where they start is checked.
            const uint8_t* more = image.At(at + 36, 12, "a shader's compiled blocks run past the file");
            if (!more) return false;
            for (int i = 0; i < 2; ++i) {
                uint32_t offset = ReadU32(more + 8 * i);
                if (offset == 0) continue;
                blocks[4 + i] = image.At(offset, 0, "a shader's compiled block lies outside the file");
                if (!blocks[4 + i]) return false;
            }
        }
    }
    CShader* shader = Shader_Create(name, kind, texts, blocks, blockSizes, int32_t(attributeCount),
                                    attributeOffsets.data());
    // A shader that does not compile stays in the table and does not stop the load. Shader_Compile
    // returns false without an error text when a source is absent or empty; the text set here lets
    // Shader_Apply report that case too.
    if (!Shader_Compile(shader) && !shader->errorText) {
        DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                             NameOf(shader));
        shader->errorText = CopyText("Invalid shader");
    }
    return true;
}

}  // namespace

bool Shader_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    // The old shaders go first, so a load that fails does not bring them back; entries read before
    // the damaged one stay in the table.
    Shader_FreeAll();
    int count;
    const uint8_t* entries = image.Table(GameChunk{ChunkTag("SHDR"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                         "the shader table runs past its chunk");
    if (!entries) return false;
    for (int i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // An offset of zero makes no shader and takes no index: with offsets A, 0, B the shader of
        // B gets index 1.
        if (entry != 0 && !ReadEntry(image, entry)) return false;
    }
    return true;
}

// Stores the name, text and block pointers without copying what they point to, so the game image
// has to outlive the shader. The attribute offsets are taken from the image base without a check
// here; ReadEntry has checked them before the call.
CShader* Shader_Create(const char* name, uint32_t kind, const char* const texts[8], const uint8_t* const blocks[6],
                       const uint32_t blockSizes[4], int32_t attributeCount, const uint32_t* attributeOffsets) {
    auto* shader = new CShader{};
    shader->index = ShaderTable.count;
    shader->name = name;
    shader->kind = kind & 0x7FFFFFFFu;
    std::memcpy(shader->texts, texts, sizeof shader->texts);
    std::memcpy(shader->blocks, blocks, sizeof shader->blocks);
    std::memcpy(shader->blockSizes, blockSizes, sizeof shader->blockSizes);
    shader->attributeCount = attributeCount;
    if (attributeCount > 0) {
        shader->attributes = static_cast<const char**>(MEM_ALLOC(sizeof(char*) * size_t(attributeCount), true));
        const uint8_t* base = g_GameFile.image.Base();
        for (int32_t i = 0; i < attributeCount; ++i)
            shader->attributes[i] = attributeOffsets[i] ? reinterpret_cast<const char*>(base + attributeOffsets[i])
                                                        : nullptr;
    }
    // -1 marks a uniform as not found until Shader_FindUniforms has run, which a shader that fails
    // to compile does not reach.
    shader->baseTextureRegister = -1;
    shader->matricesUniform = shader->lightsDirectionUniform = shader->lightsPosRangeUniform = -1;
    shader->lightsColourUniform = shader->ambientColourUniform = shader->lightingEnabledUniform = -1;
    ShaderTable.items = static_cast<CShader**>(
        MEM_REALLOC(ShaderTable.items, sizeof(CShader*) * size_t(ShaderTable.count + 1)));
    ShaderTable.items[ShaderTable.count++] = shader;
    return shader;
}

bool Shader_Compile(CShader* shader) {
    const char* vertexText = shader->texts[4];
    const char* fragmentText = shader->texts[5];
    // Nothing has been touched at this point: no program and no error text, which is how ReadEntry
    // recognizes the case.
    if (!vertexText || !*vertexText || !fragmentText || !*fragmentText) return false;
    // Replaces the pointer without releasing an earlier program, so the shader must come in
    // without one.
    shader->program = new SCompiledShader;
    std::string messages;
    if (!GraphicsAPI_CompileShader(shader->program, false, vertexText, &messages)) {
        DebugConsole->Output("Error in vertex shader \"%s\":\n\n %s\n", NameOf(shader), messages.c_str());
        Fail(shader, 0, messages);
        return false;
    }
    if (!messages.empty())
        DebugConsole->Output("Warning in vertex shader \"%s\":\n\n %s\n", NameOf(shader), messages.c_str());
    bool compiled = GraphicsAPI_CompileShader(shader->program, true, fragmentText, &messages);
    if (compiled && !messages.empty())
        DebugConsole->Output("Warning in fragment shader \"%s\":\n\n %s\n", NameOf(shader), messages.c_str());
    if (compiled) compiled = GraphicsAPI_LinkShader(shader->program, &messages);
    // A failed fragment compile and a failed link end alike, both recorded as stage 1.
    if (!compiled) {
        if (!messages.empty()) {
            DebugConsole->Output("Error in fragment shader \"%s\"\n\n %s\n", NameOf(shader), messages.c_str());
            // The context is set before the report so that the error is tied to this shader.
            Code_SetShaderContext(NameOf(shader), true);
            Code_ReportError(messages.c_str(), true);
        }
        Fail(shader, 1, messages);
        return false;
    }
    Shader_FindUniforms(shader);
    return true;
}

void Shader_FindUniforms(CShader* shader) {
    SCompiledShader* program = shader->program;
    // Needs a linked program, so Shader_Compile calls this last. Keeping the indices in the shader
    // spares UploadBuiltIns a search by name at each apply.
    GraphicsAPI_ListUniforms(program);
    shader->baseTextureRegister = GraphicsAPI_FindUniformRegister(program, "zx_BaseTexture");
    shader->matricesUniform = GraphicsAPI_FindUniform(program, "zx_Matrices");
    shader->lightsDirectionUniform = GraphicsAPI_FindUniform(program, "zx_Lights_Direction");
    shader->lightsPosRangeUniform = GraphicsAPI_FindUniform(program, "zx_Lights_PosRange");
    shader->lightsColourUniform = GraphicsAPI_FindUniform(program, "zx_Lights_Colour");
    shader->ambientColourUniform = GraphicsAPI_FindUniform(program, "zx_AmbientColour");
    shader->lightingEnabledUniform = GraphicsAPI_FindUniform(program, "zx_LightingEnabled");
}

int32_t Shader_Count() { return ShaderTable.count; }

CShader* Shader_Get(int32_t index) { return index >= 0 && index < ShaderTable.count ? ShaderTable.items[index] : nullptr; }

void Shader_FreeAll() {
    // The device must let go of the shader before its program is released below.
    if (ShaderState.active || ShaderState.script) {
        GraphicsAPI_SetShader(nullptr);
        GraphicsAPI_SetMatrixUniform(nullptr, -1);
        GraphicsAPI_BaseTextureStage = 0;
    }
    // Cleared as well, because both pointers would otherwise point to deleted shaders.
    ShaderState = {};
    for (int32_t i = 0; i < ShaderTable.count; ++i) {
        CShader* shader = ShaderTable.items[i];
        ReleaseProgram(shader);
        MemoryManager::Free(shader->errorText);
        MemoryManager::Free(shader->attributes);
        delete shader;
    }
    MemoryManager::Free(ShaderTable.items);
    ShaderTable.items = nullptr;
    ShaderTable.count = 0;
}

void Shader_SetScriptShader(CShader* shader) {
    if (shader == ShaderState.script) return;
    ShaderState.script = shader;
    // Only the choice is recorded; the device changes in Shader_Apply. With A active, choosing B
    // sets dirty, and choosing A again clears it, so a round trip costs nothing.
    ShaderState.dirty = shader != ShaderState.active;
}

CShader* Shader_GetScriptShader() { return ShaderState.script; }

CShader* Shader_GetActiveShader() { return ShaderState.active; }

bool Shader_IsDirty() { return ShaderState.dirty; }

void Shader_Apply() {
    // Vertices waiting in the batch belong to the shader still set, so they are drawn before it
    // changes.
    GraphicsAPI_FlushBatch();
    ShaderState.dirty = false;
    // The active shader has to be set before UploadBuiltIns runs, since the uploads look it up.
    CShader* shader = ShaderState.active = ShaderState.script;
    if (!shader) {
        GraphicsAPI_SetShader(nullptr);
        GraphicsAPI_SetMatrixUniform(nullptr, -1);
        GraphicsAPI_BaseTextureStage = 0;
        return;
    }
    if (shader->errorText) {
        // The stored stage is turned back into the fragment flag, so the report names the same
        // stage as the compile did.
        Code_SetShaderContext(NameOf(shader), shader->failedStage == 1);
        Code_ReportError(shader->errorText, true);
    } else {
        GraphicsAPI_SetShader(shader->program);
    }
    // For a shader that failed, program is null and the index still -1, the same values as when no
    // shader is chosen.
    GraphicsAPI_SetMatrixUniform(shader->program, shader->matricesUniform);
    GraphicsAPI_UploadMatrixUniform();
    GraphicsAPI_BaseTextureStage = shader->baseTextureRegister;
    if (shader->program) UploadBuiltIns(shader);
}

bool Shader_SetUniformF(int32_t index, int n, float a, float b, float c, float d) {
    // Components from n on are sent as zero, so what an earlier call left in the register does not
    // survive: n = 2 sends a, b, 0, 0.
    float values[4] = {a, n >= 2 ? b : 0.0f, n >= 3 ? c : 0.0f, n >= 4 ? d : 0.0f};
    return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'f', values, 1);
}

bool Shader_SetUniformI(int32_t index, int n, int a, int b, int c, int d) {
    int values[4] = {a, n >= 2 ? b : 0, n >= 3 ? c : 0, n >= 4 ? d : 0};
    return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'i', values, 1);
}

bool Shader_SetUniformB(int32_t index, int n, int a, int b, int c, int d) {
    int values[4] = {a != 0, n >= 2 && b != 0, n >= 3 && c != 0, n >= 4 && d != 0};
    // Direct3D boolean registers hold one value each, so the four components count as four
    // registers, where a float vector counts as one.
    return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'b', values, 4);
}

bool Shader_SetUniformFArray(int32_t index, const float* values, int count) {
    int registers = RegistersOf(index);
    // UploadFloats would return silently here. Calling the API with no data lets its result tell
    // the caller about the missing target.
    if (registers == 0) return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'f', nullptr, 0);
    // A negative count is taken as zero, which fills the whole uniform with zeros.
    UploadFloats(index, values, size_t(count > 0 ? count : 0));
    return true;
}

bool Shader_SetUniformIArray(int32_t index, const int* values, int count) {
    int registers = RegistersOf(index);
    if (registers == 0) return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'i', nullptr, 0);
    // Padded like UploadFloats: six integers for two registers become those six and two zeros.
    std::vector<int> data(size_t(registers) * 4, 0);
    std::memcpy(data.data(), values, sizeof(int) * std::min(size_t(count > 0 ? count : 0), data.size()));
    return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'i', data.data(), registers);
}

bool Shader_SetUniformMatrices(int32_t index, int n, const float* matrices) {
    // A matrix takes four registers, so n = 2 sends 8 registers and matrices must hold 32 floats.
    // The count is not capped by RegistersOf here.
    return GraphicsAPI_SetUniformRegisters(ActiveProgram(), index, 'f', matrices, 4 * n);
}
