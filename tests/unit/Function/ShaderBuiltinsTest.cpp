// The shader built-ins' refusals: each reported with its message, the call doing nothing more.
#include "Files/Function/Function_Shader.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Registers the shader functions and keeps errors from being shown while a test provokes them; the
// messages are still printed to the console, where the test looks for them.
class ShaderBuiltins : public BuiltinTest {
protected:
    ShaderBuiltins() : BuiltinTest({InitShaderFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        Code_ShowErrors = false;
    }
    void TearDown() override {
        // Code_ShowErrors is a global, so it is turned back on for the tests that follow.
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
};

TEST_F(ShaderBuiltins, MisuseIsReportedWithItsMessage) {
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* message;
        // What the script receives after the refusal. The two yes-or-no questions,
        // shader_is_compiled and shaders_are_supported, answer 0, the others -1.
        double result;
    };
    // The message is the one printed, and some functions report under another's name: shader_reset
    // and shader_is_compiled use shader_set, and shader_set_uniform_matrix_array drops the ending.
    // The uniform rows cover too few values, with only the handle given, and too many, with five
    // values after it.
    const Case cases[] = {
        {"shader_set", {}, "shader_set: Illegal argument count", -1},
        {"shader_set", {Str("a")}, "Illegal argument type", -1},
        {"shader_set", {Num(0)}, "Illegal shader handle", -1},
        {"shader_reset", {Num(1)}, "shader_set: Illegal argument count", -1},
        {"shader_get_uniform", {Num(0)}, "shader_get_uniform: Illegal argument count", -1},
        {"shader_get_uniform", {Num(0), Num(1)}, "Illegal argument type", -1},
        {"shader_get_sampler_index", {Num(3), Str("s")}, "Illegal shader handle", -1},
        {"shader_set_uniform_f", {Num(0)}, "shader_set_uniform_f: Illegal argument count", -1},
        {"shader_set_uniform_i", {Num(0), Num(1), Num(2), Num(3), Num(4), Num(5)},
         "shader_set_uniform_i: Illegal argument count", -1},
        {"shader_set_uniform_f", {Num(0), Str("1")}, "Illegal argument type", -1},
        {"shader_set_uniform_f_array", {Num(0), Num(1)}, "Illegal argument type", -1},
        {"shader_set_uniform_matrix_array", {Num(0)}, "shader_set_uniform_matrix: Illegal argument count", -1},
        {"shader_is_compiled", {Num(0), Num(1)}, "shader_set: Illegal argument count", 0},
        {"shader_is_compiled", {Num(-1)}, "Illegal shader handle", 0},
        {"shaders_are_supported", {Num(1)}, "shaders_are_supported: Illegal argument count", 0},
        {"texture_set_stage", {Num(0)}, "texture_set_stage: Illegal argument count", -1},
        {"texture_set_stage", {Num(0), Str("t")}, "Illegal argument type", -1},
    };
    for (const Case& c : cases) {
        double result = 0;
        std::string console = Console([&] { result = Call(c.name, c.args).real; });
        EXPECT_NE(console.find(c.message), std::string::npos) << c.name << ": " << console;
        EXPECT_EQ(result, c.result) << c.name;
    }
    // The refused shader_set calls in the table must not have left a shader chosen.
    EXPECT_EQ(Shader_GetScriptShader(), nullptr);
}

// Two pointers matter here: the shader the script has chosen and the one that is active. The dirty
// flag is set when they differ, and only then is there something to apply.
TEST_F(ShaderBuiltins, ChoosingTheSameShaderAgainAppliesNothing) {
    // Null texts and blocks with zero sizes are enough, since the test follows only which shader
    // is selected.
    const char* texts[8] = {};
    const uint8_t* blocks[6] = {};
    const uint32_t sizes[4] = {};
    CShader* shader = Shader_Create("sh", 1, texts, blocks, sizes, 0, nullptr);
    RealOf("shader_set", {-1});  // none while none is active
    EXPECT_EQ(Shader_GetActiveShader(), nullptr);
    // This records the choice without making it active. The active shader is still null, so the
    // two differ and the flag goes up.
    Shader_SetScriptShader(shader);
    EXPECT_TRUE(Shader_IsDirty());
    Shader_SetScriptShader(nullptr);  // back to the active one: nothing to apply
    EXPECT_FALSE(Shader_IsDirty());
    // Unlike Shader_SetScriptShader, the built-in leaves the shader active at once. Handle 0 is
    // the shader created above.
    RealOf("shader_set", {0});
    EXPECT_EQ(Shader_GetActiveShader(), shader);
    // The choice now equals the active shader, so nothing is left to apply.
    Shader_SetScriptShader(shader);
    EXPECT_FALSE(Shader_IsDirty());
    EXPECT_EQ(RealOf("shader_is_compiled", {0}), 1);  // no error text recorded yet
    // Both the active shader and the script's choice go back to null.
    RealOf("shader_reset", {});
    EXPECT_EQ(Shader_GetActiveShader(), nullptr);
    EXPECT_EQ(Shader_GetScriptShader(), nullptr);
    // Freed last, because the checks above compare against the shader pointer. The fixture's
    // TearDown does not do it.
    Shader_FreeAll();
}

}  // namespace
