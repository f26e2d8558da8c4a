#pragma once
// A mutator for game files that keeps the container's and the chunks' size words true: it picks
// one chunk, lets libFuzzer mutate that chunk's payload alone, and writes the file again with
// the sizes the payloads now have. Without it almost every mutation fails the first check of
// the container. Now and then the whole file is mutated as bytes, sizes included.
#include <cstddef>
#include <cstdint>

size_t ChunkMutator_Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
