// "hiscore.dat" read into the high-score table, written back and read again.
#include <cstdint>

#include "FuzzRunner.h"
#include "Files/Run/Run_Score.h"
#include "Platform/MemoryManager.h"

// Each input is decoded, encoded, and that encoding decoded again, with HighScore_Init run before
// both decodes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HighScore_Init();
    // A size above INT32_MAX is clamped first, since the cast could otherwise turn it negative.
    HighScore_Decode(data, int32_t(size > INT32_MAX ? INT32_MAX : size));
    int32_t written = 0;
    uint8_t* bytes = HighScore_Encode(&written);
    HighScore_Init();
    HighScore_Decode(bytes, written);
    MemoryManager::Free(bytes);
    HighScore_Free();
    return 0;
}
