// The game file started as the process starts it: the first room with its creation code and
// create events, and its first frame.
#include "ChunkMutator.h"
#include "FuzzRunner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return ChunkMutator_Mutate(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRunner_WriteGame(data, size);
    FuzzRunner_Start(1);
    return 0;
}
