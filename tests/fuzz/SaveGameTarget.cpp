// A saved game loaded into a running world: the save-game test's game is started, the input is
// queued as a saved game in a buffer, and the frames that follow load it and play on.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzRunner.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Run/Run_SaveGame.h"

namespace {

std::vector<uint8_t> g_world;  // the game file the saved games are loaded into
const uint8_t* g_input;
size_t g_inputSize;

void QueueInput() {
    int32_t handle = Buffer_Create(0, BUFFER_GROW, 1);
    Buffer_Get(handle)->CopyFromMemory(g_input, int64_t(g_inputSize), 0, -1, 0, true, false, false);
    GameLoad_QueueBuffer(handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    if (FILE* file = std::fopen(ZORVEX_FUZZ_SAVE_WORLD, "rb")) {
        uint8_t chunk[65536];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) g_world.insert(g_world.end(), chunk, chunk + got);
        std::fclose(file);
    }
    if (g_world.empty()) std::fprintf(stderr, "fuzz_SaveGame: no game file at %s\n", ZORVEX_FUZZ_SAVE_WORLD);
    return g_world.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRunner_WriteGame(g_world.data(), g_world.size());
    g_input = data;
    g_inputSize = size;
    FuzzRunner_Start(3, QueueInput);
    return 0;
}
