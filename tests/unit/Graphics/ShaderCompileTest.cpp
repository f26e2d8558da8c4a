// HLSL compiled for the device: the registers its constants take, the messages of texts that do
// not compile, and the uniform lookups of the device layer.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Files/Graphics_API/Graphics_API.h"

namespace {

struct Compiled {
    std::string messages;
    HostGraphics::ShaderCode* code;
    explicit Compiled(bool pixel, const char* text)
        : code(HostGraphics::CompileShader(pixel, text, std::strlen(text), &messages)) {}
    ~Compiled() { HostGraphics::Release(code); }
    const HostGraphics::ShaderConstant* Find(const char* name) const {
        for (int i = 0; i < HostGraphics::ShaderConstantCount(code); ++i)
            if (HostGraphics::ShaderConstantAt(code, i)->name == name) return HostGraphics::ShaderConstantAt(code, i);
        return nullptr;
    }
};

TEST(ShaderCompile, ConstantsKeepMarkedRegistersAndTakeTheRestInOrder) {
    Compiled shader(true, R"(
float4 a;
float4x4 m : register(c1);
float b;
float4 list[3];
float3x3 n;
bool flag;
int count;
sampler2D first;
sampler2D fixed : register(s0);
sampler2D third;
float4 main(float2 uv : TEXCOORD0) : COLOR0 {
    float4 t = tex2D(first, uv) + tex2D(fixed, uv) + tex2D(third, uv);
    return mul(m, a) * b + list[2] + float4(mul(n, t.xyz), 0) + (flag ? float4(count, 0, 0, 0) : t);
}
)");
    ASSERT_NE(shader.code, nullptr) << shader.messages;
    struct Case {
        const char* name;
        uint32_t set, index, count;
    };
    // m keeps c1..c4, so a takes c0 and b the first register after m; sampler s0 is taken by
    // "fixed", so "first" and "third" take s1 and s2.
    const Case cases[] = {
        {"a", 2, 0, 1},     {"m", 2, 1, 4},     {"b", 2, 5, 1},   {"list", 2, 6, 3},  {"n", 2, 9, 3},
        {"flag", 0, 0, 1},  {"count", 1, 0, 1}, {"first", 3, 1, 1}, {"fixed", 3, 0, 1}, {"third", 3, 2, 1},
    };
    for (const Case& c : cases) {
        const HostGraphics::ShaderConstant* constant = shader.Find(c.name);
        ASSERT_NE(constant, nullptr) << c.name;
        EXPECT_EQ(constant->registerSet, c.set) << c.name;
        EXPECT_EQ(constant->registerIndex, c.index) << c.name;
        EXPECT_EQ(constant->registerCount, c.count) << c.name;
    }
}

TEST(ShaderCompile, ATextThatDoesNotCompileGivesTheCompilersMessage) {
    const char* const texts[] = {
        "float4 main() : COLOR0 { return undeclared; }",
        "float4 main( : COLOR0 {",
        "float4 other() : COLOR0 { return 0; }",  // no entry point "main"
        "",
    };
    for (const char* text : texts) {
        Compiled shader(true, text);
        EXPECT_EQ(shader.code, nullptr) << text;
        EXPECT_FALSE(shader.messages.empty()) << text;
    }
    Compiled good(true, "float4 main() : COLOR0 { return float4(1, 0, 0, 1); }");
    EXPECT_NE(good.code, nullptr) << good.messages;
}

// The compiler runs in a process of its own; when that process dies (as it would on a text that
// crashes the front end) the text fails and the next one starts a new compiler.
TEST(ShaderCompile, ACompilerThatDiesIsStartedAgainForTheNextText) {
    const char* const text = "float4 main() : COLOR0 { return float4(1, 0, 0, 1); }";
    { Compiled first(true, text); ASSERT_NE(first.code, nullptr) << first.messages; }
    std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
    int killed = 0;
    for (pid_t child; children >> child; ++killed) kill(child, SIGKILL);
    ASSERT_GT(killed, 0);
    Compiled afterDeath(true, text);
    EXPECT_EQ(afterDeath.code, nullptr);
    EXPECT_EQ(afterDeath.messages, "the shader compiler failed on this text");
    Compiled next(true, text);
    EXPECT_NE(next.code, nullptr) << next.messages;
}

TEST(ShaderCompile, UniformLookupTriesTheUnderscoredNameFirstAndIgnoresNoCase) {
    char names[4][16] = {"colour", "_colour", "Size", "size"};
    SShaderUniform uniforms[4] = {};
    for (int i = 0; i < 4; ++i) {
        uniforms[i].name = names[i];
        uniforms[i].registerIndex = uint32_t(10 + i);
    }
    SCompiledShader program;
    program.uniforms = uniforms;
    program.uniformCount = 4;
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {{"colour", 1}, {"_colour", 1}, {"size", 3}, {"Size", 2}, {"SIZE", -1}, {"COLOUR", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(GraphicsAPI_FindUniform(&program, c.name), c.index) << c.name;
        EXPECT_EQ(GraphicsAPI_FindUniformRegister(&program, c.name), c.index < 0 ? -1 : 10 + c.index) << c.name;
    }
    EXPECT_EQ(GraphicsAPI_FindUniform(nullptr, "colour"), -1);
    program.uniforms = nullptr;
}

}  // namespace
