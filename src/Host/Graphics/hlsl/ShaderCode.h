#pragma once
// A shader compiled from HLSL: the GLSL the device builds, the constant table the engine reads,
// and how the device's constant registers feed the GLSL uniforms and inputs.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/Graphics/HostGraphics.h"

namespace HostGraphics {

// One uniform of a constant block filled from registers: element e, vector k of the constant
// comes from register (first + e * vectors + k) of its set and goes to
// offset + e * arrayStride + k * vectorStride in the block's bytes.
struct ShaderFeed {
    uint8_t registerSet;  // 0 bool, 1 int, 2 float
    uint8_t baseType;     // 0 float, 1 int, 2 bool (stored as a 32-bit word)
    uint32_t first, elements, vectors, components;
    uint32_t block, offset, arrayStride, vectorStride;
};

// A vertex input by usage and usage index, at its attribute location.
struct ShaderInput {
    uint8_t usage, usageIndex;
    uint32_t location;
};

struct ShaderCode {
    bool pixel = false;
    std::string glsl;
    std::vector<ShaderConstant> constants;
    std::vector<ShaderFeed> feeds;
    std::vector<std::string> blockNames;  // the constant blocks, in block order
    std::vector<uint32_t> blockSizes;
    std::vector<std::string> samplerNames;  // the sampler uniforms with their stages
    std::vector<int> samplerStages;
    std::vector<ShaderInput> inputs;
};

// Turns HLSL (entry point "main") into GLSL 330 with the tables above; null with the compiler's
// messages on failure. Warnings of a shader that compiles are left in messages.
ShaderCode* TranslateHlsl(bool pixel, const char* text, size_t length, std::string* messages);

}  // namespace HostGraphics
