#pragma once
// Game shaders: the "SHDR" entries of the game file, each compiled from its HLSL pair when the
// game loads; the shader scripts choose, made current on the device when it changes, with the
// built-in uniforms uploaded then; and the uniform writers.
#include <cstdint>

#include "Files/Graphics_API/Graphics_API.h"

struct CShader {
    int32_t index;
    const char* name;
    uint32_t kind;
    const char* texts[8];  // pairs 1 to 4, vertex then fragment; pair 3 is the HLSL compiled here
    const uint8_t* blocks[6];
    uint32_t blockSizes[4];
    char* errorText;       // null while the shader is usable
    uint8_t failedStage;   // 1 when the fragment text failed
    int32_t attributeCount;
    const char** attributes;
    SCompiledShader* program;
    int32_t baseTextureRegister;
    int32_t matricesUniform, lightsDirectionUniform, lightsPosRangeUniform, lightsColourUniform,
        ambientColourUniform, lightingEnabledUniform;
};

// The lights the built-in uniforms upload (the light built-ins write it).
struct SLightTable {
    float enabled[8];
    float colour[8][4];
    float direction[8][4];
    float positionRange[8][4];
    uint32_t ambient;  // script colour, alpha in the top byte
    bool lightingOn;
};
extern SLightTable LightTable;

// Reads the chunk's entries and compiles each; false when the chunk is damaged.
bool Shader_Load(const uint8_t* payload, uint32_t size);
CShader* Shader_Create(const char* name, uint32_t kind, const char* const texts[8], const uint8_t* const blocks[6],
                       const uint32_t blockSizes[4], int32_t attributeCount, const uint32_t* attributeOffsets);
bool Shader_Compile(CShader* shader);
void Shader_FindUniforms(CShader* shader);
int32_t Shader_Count();
// The shader of a handle, or null.
CShader* Shader_Get(int32_t index);
// Frees every shader (their texts belong to the game file).
void Shader_FreeAll();

void Shader_SetScriptShader(CShader* shader);
CShader* Shader_GetScriptShader();
CShader* Shader_GetActiveShader();
bool Shader_IsDirty();
void Shader_Apply();

// Writers on the active shader; false when the index names no uniform of it.
bool Shader_SetUniformF(int32_t index, int n, float a, float b, float c, float d);
bool Shader_SetUniformI(int32_t index, int n, int a, int b, int c, int d);
bool Shader_SetUniformB(int32_t index, int n, int a, int b, int c, int d);
bool Shader_SetUniformFArray(int32_t index, const float* values, int count);
bool Shader_SetUniformIArray(int32_t index, const int* values, int count);
bool Shader_SetUniformMatrices(int32_t index, int n, const float* matrices);
