// Game shaders drawing on the device: uniforms from the scripts' numbers, the built-in matrices
// against the fixed function's pixels, a sampler on another stage, and script vertex buffers
// submitted and frozen.
#include <cstring>

#include "Files/Buffer/VertexBuffer.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"
#include "unit/Graphics/GraphicsDeviceFixture.h"

namespace {

const char* const kPassVertex = R"(
struct VertexIn { float4 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
struct VertexOut { float4 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
uniform float4x4 zx_Matrices[5];
VertexOut main(VertexIn v) {
    VertexOut o;
    o.position = mul(zx_Matrices[4], v.position);
    o.colour = v.colour;
    o.uv = v.uv;
    return o;
}
)";

class ShaderDrawTest : public GraphicsDeviceTest {
protected:
    void TearDown() override {
        Shader_FreeAll();
        VertexBuffer_FreeAll();
        VertexFormat_FreeAll();
        GraphicsDeviceTest::TearDown();
    }
    // A compiled shader made current, as shader_set makes it.
    static CShader* Use(const char* fragment, const char* vertex = kPassVertex) {
        const char* texts[8] = {nullptr, nullptr, nullptr, nullptr, vertex, fragment, nullptr, nullptr};
        const uint8_t* blocks[6] = {};
        const uint32_t sizes[4] = {};
        CShader* shader = Shader_Create("test", 1, texts, blocks, sizes, 0, nullptr);
        EXPECT_TRUE(Shader_Compile(shader)) << (shader->errorText ? shader->errorText : "");
        Shader_SetScriptShader(shader);
        if (Shader_IsDirty()) Shader_Apply();
        return shader;
    }
    static void Unuse() {
        Shader_SetScriptShader(nullptr);
        if (Shader_IsDirty()) Shader_Apply();
    }
};

TEST_F(ShaderDrawTest, AUniformColourReachesThePixels) {
    CShader* shader = Use("uniform float4 u_colour;\nfloat4 main(float4 c : COLOR0) : COLOR0 { return u_colour; }\n");
    int uniform = GraphicsAPI_FindUniform(shader->program, "u_colour");
    ASSERT_GE(uniform, 0);
    EXPECT_TRUE(Shader_SetUniformF(uniform, 4, 0.2f, 0.4f, 0.6f, 1.0f));
    Quad(2, 2, 10, 10, 0xFFFFFFFFu);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> pixels = Screen();
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    EXPECT_EQ(At(pixels, 5, 5), 0xFF000000u | 51u << 16 | 102u << 8 | 153u);
    EXPECT_EQ(At(pixels, 12, 12), 0xFF000000u);
    // Fewer values than four leave the rest 0: green alone, alpha 0 written as it is.
    EXPECT_TRUE(Shader_SetUniformF(uniform, 2, 0.0f, 1.0f, 0.5f, 0.5f));
    Quad(2, 2, 10, 10, 0xFFFFFFFFu);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(At(Screen(), 5, 5), 0x0000FF00u);
    EXPECT_FALSE(Shader_SetUniformF(uniform + 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(Shader_SetUniformF(-1, 1, 1, 1, 1, 1));
}

TEST_F(ShaderDrawTest, AmbientAndLightColoursReachTheirUniforms) {
    const char* fragment = R"(
float4 zx_AmbientColour;
float4 zx_Lights_Colour[8];
float4 main(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
    return uv.x < 0.5 ? zx_AmbientColour : zx_Lights_Colour[1] + float4(0, 0, 0, 1);
}
)";
    // The ambient colour starts white; light 1 keeps its red colour but is off.
    LightTable.colour[1][0] = LightTable.colour[1][3] = 1.0f;
    LightTable.enabled[1] = 0.0f;
    Use(fragment);
    Quad(0, 0, 16, 4, 0xFFFFFFFFu);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(At(pixels, 12, 2), 0xFF000000u);
    // Red in the low byte of a script colour: 0x336699 is red 0x99, green 0x66, blue 0x33.
    LightTable.ambient = 0xFF336699u;
    LightTable.enabled[1] = 1.0f;
    Unuse();
    Use(fragment);
    Quad(0, 0, 16, 4, 0xFFFFFFFFu);
    GraphicsAPI_FlushBatch();
    pixels = Screen();
    EXPECT_EQ(At(pixels, 2, 2), 0xFF996633u);
    EXPECT_EQ(At(pixels, 12, 2), 0xFFFF0000u);
    LightTable = SLightTable{{}, {}, {}, {}, 0xFFFFFFFFu, false};
}

TEST_F(ShaderDrawTest, TheMatrixUniformCoversTheFixedFunctionsPixels) {
    // Edges off the pixel centres, in both directions, and a world shift of (1, 2).
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1};
    GraphicsAPI_SetMatrix(2, world);
    Quad(1.3f, 0.6f, 9.2f, 11.8f, 0xFF20C040u);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> fixed = Screen();
    GraphicsAPI_Clear(0xFF000000u, 1.0f, 0, 7);
    Use("float4 main(float4 c : COLOR0) : COLOR0 { return c; }\n");
    Quad(1.3f, 0.6f, 9.2f, 11.8f, 0xFF20C040u);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> shaded = Screen();
    EXPECT_EQ(shaded, fixed);
    // With the projection's half-pixel shift a pixel (x, y) is covered when (x + 0.5, y + 0.5)
    // lies in the quad, here (2.3, 2.6) to (10.2, 13.8) after the world shift: pixels 2 to 9
    // across and 3 to 13 down.
    const struct {
        int x, y;
        bool inside;
    } probes[] = {{2, 3, true}, {9, 13, true}, {1, 3, false}, {2, 2, false}, {10, 13, false}, {9, 14, false}};
    for (const auto& p : probes)
        EXPECT_EQ(At(shaded, p.x, p.y), p.inside ? 0xFF20C040u : 0xFF000000u) << p.x << "," << p.y;
}

TEST_F(ShaderDrawTest, ASamplerReadsTheStageItsRegisterNames) {
    CShader* shader = Use(R"(
sampler2D zx_BaseTexture;
sampler2D s_second;
float4 main(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(s_second, uv); }
)");
    EXPECT_EQ(shader->baseTextureRegister, 0);
    int stage = GraphicsAPI_FindUniformRegister(shader->program, "s_second");
    ASSERT_EQ(stage, 1);
    const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    const uint32_t blue[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    SImageInfo info;
    SD3DTexture* base = GraphicsAPI_CreateTextureFromPixels(blue, 2, 2, &info);
    SD3DTexture* second = GraphicsAPI_CreateTextureFromPixels(red, 2, 2, &info);
    GraphicsAPI_SetTexture(stage, second);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu, base);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(At(Screen(), 4, 4), 0xFFFF0000u);
    GraphicsAPI_SetTexture(1, nullptr);
    Unuse();
    GraphicsAPI_FreeTexture(base);
    GraphicsAPI_FreeTexture(second);
}

TEST_F(ShaderDrawTest, ABufferDrawsTheSameTriangleSubmittedAndFrozen) {
    auto* format = new SVertexFormat;
    VertexFormat_AddElement(format, 2, 1);  // position
    VertexFormat_AddElement(format, 5, 2);  // colour
    VertexFormat_Register(format);
    ASSERT_TRUE(GraphicsAPI_CreateVertexDeclaration(format));
    VertexBuffer* buffer = VertexBuffer_Get(VertexBuffer_Create(256));
    ASSERT_NE(buffer, nullptr);
    VertexBuffer_Begin(buffer, format);
    const float corners[3][2] = {{1, 1}, {14, 1}, {1, 14}};
    const uint32_t colour = 0xFF3060C0u;
    for (const auto& corner : corners) {
        SVertexElementValue position{2, 1, 8, {}}, vertexColour{5, 2, 4, {}};
        std::memcpy(position.bytes, corner, 8);
        std::memcpy(vertexColour.bytes, &colour, 4);
        EXPECT_EQ(VertexBuffer_WriteChecked(buffer, vertexColour), VertexWrite::Written);
        EXPECT_EQ(VertexBuffer_WriteChecked(buffer, position), VertexWrite::Written);
    }
    EXPECT_EQ(buffer->vertexCount, 3);
    buffer->drawingFormat = format;
    buffer->buildingFormat = nullptr;
    VertexBuffer_Submit(buffer, 4, nullptr);
    GraphicsAPI_FlushBatch();
    std::vector<uint32_t> submitted = Screen();
    EXPECT_EQ(At(submitted, 3, 3), colour);
    EXPECT_EQ(At(submitted, 13, 13), 0xFF000000u);  // beyond the long edge
    GraphicsAPI_Clear(0xFF000000u, 1.0f, 0, 7);
    ASSERT_TRUE(VertexBuffer_Freeze(buffer));
    EXPECT_EQ(buffer->data, nullptr);
    VertexBuffer_Submit(buffer, 4, nullptr);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(Screen(), submitted);
}

}  // namespace
