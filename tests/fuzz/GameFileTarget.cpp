// The game file read as the start-up reads it: pre-scan, chunk pass and preparation.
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
    FuzzRunner_Load();
    return 0;
}
