// The shader built-ins: choosing the shader, finding and writing uniforms and samplers, and the
// texture stages. Every problem is reported without stopping the game and the call does
// nothing more.
#include "Files/Function/Function_Shader.h"

#include <vector>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Variable/ScriptArray.h"

namespace {

using Args = ScriptValue*;

// Returning void lets a built-in report and leave in one statement, return Report(...). The bool
// helpers, such as UniformValues, must report first and then return false, so that their caller
// also stops.
void Report(const char* message) { Code_ReportError(message, false); }

// Stricter than it may look: a value of kind VALUE_INT32 or VALUE_INT64 is refused as well. Only
// the texture arguments, tested by IsTextureArg, accept those kinds.
bool IsReal(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }

// Reads the real field without looking at the kind, so callers test IsReal first. The fraction is
// dropped, not rounded: 2.9 gives 2.
int32_t Truncated(const ScriptValue& value) { return Real_TruncateToInt32(value.real); }

// The shader of a real handle argument, or null with the report.
CShader* ShaderArg(const ScriptValue& value) {
    // Goes through Truncated, so the argument must already have passed IsReal. A caller that gets
    // null has nothing left to report and simply ends.
    CShader* shader = Shader_Get(Truncated(value));
    if (!shader) Report("Illegal shader handle");
    return shader;
}

// Flushes what was drawn so far and brings the chosen shader to the device, so that a uniform
// reaches the shader that draws next.
void PrepareUniformWrite() {
    // The flush has to come first. Primitives still waiting in the batch belong to the old uniform
    // values, and would be drawn with the new ones if the write happened before they went out.
    GraphicsAPI_FlushBatch();
    if (Shader_IsDirty()) Shader_Apply();
}

// Applies without flushing. A caller that needs the waiting batch drawn under the old shader
// flushes beforehand, as F_ShaderReset does.
void ApplyWhenDirty() {
    if (Shader_IsDirty()) Shader_Apply();
}

// The values of an array's first row as numbers (0 for anything that is not a real); false
// when the argument is no array.
bool ArrayValues(const ScriptValue& value, std::vector<double>* out) {
    if (value.Kind() != VALUE_ARRAY || !value.arr) return false;
    const ScriptArray* array = value.arr;
    out->clear();
    // An array without rows still counts as an array: the list stays empty and the answer is true.
    // The callers can then tell "Illegal array count" from "Illegal argument type".
    if (array->rowCount < 1 || !array->rows) return true;
    const ScriptArrayRow& row = array->rows[0];
    // Items that are not reals become 0 instead of being skipped, so later values keep their
    // positions: 1, "a", 3 gives 1, 0, 3. A row without storage ends the loop at once, whatever
    // its length says.
    for (int32_t i = 0; i < row.length && row.items; ++i) out->push_back(IsReal(row.items[i]) ? row.items[i].real : 0.0);
    return true;
}

void F_ShaderSet(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // The result is -1 on every path, success included, so a script cannot tell from it whether
    // the shader was accepted.
    ScriptValue_SetReal(result, -1);
    if (argc != 1) return Report("shader_set: Illegal argument count");
    if (!IsReal(args[0])) return Report("Illegal argument type");
    int32_t handle = Truncated(args[0]);
    // -1 is the handle for "no shader" and is tested before the look-up, so it is not reported as
    // illegal. The setter is called only when a script shader is in force.
    if (handle == -1) {
        if (Shader_GetScriptShader()) Shader_SetScriptShader(nullptr);
    } else if (CShader* shader = Shader_Get(handle)) {
        Shader_SetScriptShader(shader);
    } else {
        // The script shader chosen before stays in force after an illegal handle.
        Report("Illegal shader handle");
    }
    ApplyWhenDirty();
}

void F_ShaderReset(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 0) return Report("shader_set: Illegal argument count");
    // What is waiting in the batch was drawn under the current shader, so it must go out before
    // that shader is dropped.
    GraphicsAPI_FlushBatch();
    Shader_SetScriptShader(nullptr);
    ApplyWhenDirty();
}

// shader_get_uniform and shader_get_sampler_index.
template <int (*Lookup)(const SCompiledShader*, const char*)>
void LookUp(ScriptValue& result, int32_t argc, Args args, const char* countMessage) {
    // Both built-ins share these checks and differ only in the search function and the count
    // message. The result starts at -1 and keeps that value when a check fails or the handle names
    // no shader.
    ScriptValue_SetReal(result, -1);
    if (argc != 2) return Report(countMessage);
    // Relies on the count test above: both arguments are known to exist before their kinds are
    // read.
    if (!IsReal(args[0]) || args[1].Kind() != VALUE_STRING) return Report("Illegal argument type");
    CShader* shader = ShaderArg(args[0]);
    if (shader) ScriptValue_SetReal(result, Lookup(shader->program, Arg_GetString(args, 1)));
}

void F_ShaderGetUniform(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    LookUp<GraphicsAPI_FindUniform>(result, argc, args, "shader_get_uniform: Illegal argument count");
}

void F_ShaderGetSamplerIndex(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    LookUp<GraphicsAPI_FindUniformRegister>(result, argc, args, "shader_get_sampler_index: Illegal argument count");
}

// shader_set_uniform_i and shader_set_uniform_f: the uniform and one to four values.
bool UniformValues(int32_t argc, Args args, const char* countMessage) {
    // The flush and the apply come before the argument checks, so a refused call still sends out
    // the batch.
    PrepareUniformWrite();
    // argc includes the uniform itself, so 2 to 5 arguments mean 1 to 4 values.
    if (argc < 2 || argc > 5) {
        Report(countMessage);
        return false;
    }
    // Starts at 0 so that the uniform is checked together with the values. After a true answer the
    // callers may read every given argument as a real.
    for (int32_t i = 0; i < argc; ++i)
        if (!IsReal(args[i])) {
            Report("Illegal argument type");
            return false;
        }
    return true;
}

// Gives 0 for a value the script left out, so the writers can always pass four components without
// reading past the arguments.
double ValueAt(int32_t argc, Args args, int32_t i) { return i < argc ? args[i].real : 0.0; }

void F_ShaderSetUniformI(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (!UniformValues(argc, args, "shader_set_uniform_i: Illegal argument count")) return;
    int32_t v[4];
    // The i + 1 steps over the uniform in args[0]. A call with uniform u and the values 7.9 and 2
    // has argc 3, fills v with 7, 2, 0, 0 and passes a count of 2.
    for (int i = 0; i < 4; ++i) v[i] = Real_TruncateToInt32(ValueAt(argc, args, i + 1));
    Shader_SetUniformI(Truncated(args[0]), argc - 1, v[0], v[1], v[2], v[3]);
}

void F_ShaderSetUniformF(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (!UniformValues(argc, args, "shader_set_uniform_f: Illegal argument count")) return;
    // The count argc - 1 says how many components the script gave; the remaining ones are the
    // zeros from ValueAt.
    Shader_SetUniformF(Truncated(args[0]), argc - 1, float(ValueAt(argc, args, 1)), float(ValueAt(argc, args, 2)),
                       float(ValueAt(argc, args, 3)), float(ValueAt(argc, args, 4)));
}

// The array writers' values: the whole first row, none refused.
bool ArrayArgs(int32_t argc, Args args, std::vector<double>* values) {
    PrepareUniformWrite();
    // The order of the tests matters: args[0] and args[1] are read only once argc is known to be
    // 2. A wrong count gets the type message here.
    if (argc != 2 || !IsReal(args[0]) || !ArrayValues(args[1], values)) {
        Report("Illegal argument type");
        return false;
    }
    if (values->empty()) {
        Report("Illegal array count");
        return false;
    }
    return true;
}

void F_ShaderSetUniformIArray(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    std::vector<double> values;
    if (!ArrayArgs(argc, args, &values)) return;
    // The numbers are truncated one by one into a list of ints, because the uniform call takes a
    // pointer to ints. That list is local, so the pointer holds only until this function returns.
    std::vector<int> ints;
    for (double v : values) ints.push_back(Real_TruncateToInt32(v));
    Shader_SetUniformIArray(Truncated(args[0]), ints.data(), int(ints.size()));
}

void F_ShaderSetUniformFArray(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    std::vector<double> values;
    if (!ArrayArgs(argc, args, &values)) return;
    // Narrows each double to float, so large or finely graded numbers lose precision on the way to
    // the shader.
    std::vector<float> floats(values.begin(), values.end());
    Shader_SetUniformFArray(Truncated(args[0]), floats.data(), int(floats.size()));
}

void F_ShaderSetUniformMatrix(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    PrepareUniformWrite();
    if (argc != 1 || !IsReal(args[0])) return Report("Illegal argument type");
    float world[16];
    // The matrix is fetched from the graphics layer at the time of the call, not taken from the
    // script, so the built-in needs only the uniform. Later changes to that matrix do not reach
    // the uniform without another call.
    GraphicsAPI_GetMatrix(2, world);
    Shader_SetUniformMatrices(Truncated(args[0]), 1, world);
}

void F_ShaderSetUniformMatrixArray(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    PrepareUniformWrite();
    if (argc != 2) return Report("shader_set_uniform_matrix: Illegal argument count");
    std::vector<double> values;
    if (!IsReal(args[0]) || !ArrayValues(args[1], &values)) return Report("Illegal argument type");
    // Integer division keeps only whole matrices of 16 values: 40 values give 2 * 16 = 32 and the
    // last 8 are dropped, while 15 values give 0 and are reported.
    size_t n = values.size() / 16 * 16;
    if (n == 0) return Report("Illegal array count");
    std::vector<float> floats(values.begin(), values.begin() + long(n));
    Shader_SetUniformMatrices(Truncated(args[0]), int(n / 16), floats.data());
}

void F_ShaderIsCompiled(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // The failure answer is 0 here, not -1, so a script may use the result directly as a truth
    // value.
    ScriptValue_SetReal(result, 0);
    if (argc != 1) return Report("shader_set: Illegal argument count");
    if (!IsReal(args[0])) return Report("Illegal argument type");
    // A shader counts as compiled when it carries no error text. An illegal handle is reported by
    // ShaderArg and leaves the 0.
    if (CShader* shader = ShaderArg(args[0])) ScriptValue_SetReal(result, shader->errorText ? 0 : 1);
}

void F_ShadersAreSupported(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    ScriptValue_SetReal(result, 0);
    if (argc != 0) return Report("shaders_are_supported: Illegal argument count");
    ScriptValue_SetReal(result, GraphicsAPI_ShadersSupported() ? 1 : 0);
}

// Wider than IsReal because a texture handle may arrive as a pointer or an integer as well as a
// real. Arg_GetIntOrPointer then does the reading.
bool IsTextureArg(const ScriptValue& value) {
    uint32_t kind = value.Kind();
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_PTR;
}

void F_TextureSetStage(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 2) return Report("texture_set_stage: Illegal argument count");
    if (!IsReal(args[0]) || !IsTextureArg(args[1])) return Report("Illegal argument type");
    int32_t stage = Truncated(args[0]);
    // Leaves without a report, unlike the argument checks above. The test sees the truncated
    // number, so -0.5 becomes stage 0 and passes.
    if (stage < 0 || stage > 8) return;
    SD3DTexture* texture = GR_Texture_From_Handle(Arg_GetIntOrPointer(args, 1));
    // The waiting batch was built for the texture bound until now, so it must be drawn before the
    // stage changes.
    GraphicsAPI_FlushBatch();
    GraphicsAPI_SetTexture(stage, texture);
}

// texture_get_texel_width and texture_get_texel_height.
template <bool Width>
void F_TextureGetTexel(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // The answer is 1 when the argument is unfit or the handle yields no texture; neither case is
    // reported.
    ScriptValue_SetReal(result, 1);
    if (argc != 1 || !IsTextureArg(args[0])) return;
    const SD3DTexture* texture = GR_Texture_From_Handle(Arg_GetIntOrPointer(args, 0));
    // The size of one texel in texture coordinates: a texture 256 wide gives 1 / 256 = 0.00390625.
    // The leading 1.0 keeps the division from being a whole-number one, which would give 0.
    if (texture) ScriptValue_SetReal(result, 1.0 / (Width ? texture->Width() : texture->Height()));
}

}  // namespace

void InitShaderFunctions() {
    Function_Register("shader_set", F_ShaderSet, 1);
    Function_Register("shader_reset", F_ShaderReset, 0);
    Function_Register("shader_get_uniform", F_ShaderGetUniform, 2);
    Function_Register("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2);
    // -1 stands for a varying argument count, used by the two writers that take one to four
    // values. UniformValues checks the real range for them.
    Function_Register("shader_set_uniform_i", F_ShaderSetUniformI, -1);
    Function_Register("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2);
    Function_Register("shader_set_uniform_f", F_ShaderSetUniformF, -1);
    Function_Register("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2);
    Function_Register("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1);
    Function_Register("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2);
    Function_Register("shader_is_compiled", F_ShaderIsCompiled, 1);
    Function_Register("shaders_are_supported", F_ShadersAreSupported, 0);
    Function_Register("texture_set_stage", F_TextureSetStage, 2);
    // One template serves both built-ins; the flag chooses between width and height at compile
    // time.
    Function_Register("texture_get_texel_width", F_TextureGetTexel<true>, 1);
    Function_Register("texture_get_texel_height", F_TextureGetTexel<false>, 1);
}
