// Shaders as games carry them. The first byte picks what the rest is: 0 a vertex and 1 a pixel
// shader's HLSL text, compiled as the device compiles it; 2 a game file image whose first bytes
// are the "SHDR" chunk's table, read entry by entry (each entry's texts compiled in turn).
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzRunner.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "Files/Runner/GameFile.h"
#include "Host/Graphics/HostGraphics.h"
#include "Platform/MemoryManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    switch (data[0] % 3) {
        case 0:
        case 1: {
            std::string messages;
            HostGraphics::Release(
                HostGraphics::CompileShader(data[0] % 3 == 1, reinterpret_cast<const char*>(body), length, &messages));
            break;
        }
        default: {
            auto* block = static_cast<uint8_t*>(MEM_ALLOC(length, false));
            std::memcpy(block, body, length);
            GameImage& image = g_GameFile.image;
            image.Set(block, uint32_t(length), "Game file");
            Shader_Load(block, uint32_t(length));
            Shader_FreeAll();
            image.Clear();
            MemoryManager::Free(block);
            break;
        }
    }
    return 0;
}
