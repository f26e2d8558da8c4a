#include "ChunkMutator.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Files/Base/LittleEndian.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct Chunk {
    size_t header;  // offset of the 8-byte header
    size_t size;    // payload bytes
};

// The chunks as far as their headers and payloads lie inside the file.
std::vector<Chunk> Chunks(const uint8_t* data, size_t size) {
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 8 <= size;) {
        size_t payload = ReadU32(data + at + 4);
        if (payload > size - at - 8) break;
        chunks.push_back({at, payload});
        at += 8 + payload;
    }
    return chunks;
}

}  // namespace

size_t ChunkMutator_Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    // libFuzzer's own mutations need at least one byte to work on.
    if (size == 0) {
        if (maxSize > 0) data[0] = uint8_t(seed);
        return maxSize > 0 ? 1 : 0;
    }
    std::minstd_rand random(seed);
    std::vector<Chunk> chunks = size >= 8 ? Chunks(data, size) : std::vector<Chunk>{};
    if (chunks.empty() || random() % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);

    const Chunk chunk = chunks[random() % chunks.size()];
    if (chunk.size == 0) return LLVMFuzzerMutate(data, size, maxSize);
    size_t payloadAt = chunk.header + 8;
    size_t after = payloadAt + chunk.size;
    size_t rest = size - after;
    if (maxSize < size) return size;
    // The payload may grow into whatever room the file has left.
    std::vector<uint8_t> payload(data + payloadAt, data + after);
    payload.resize(chunk.size + (maxSize - size));
    size_t grown = LLVMFuzzerMutate(payload.data(), chunk.size, payload.size());

    std::vector<uint8_t> tail(data + after, data + size);
    std::copy(payload.begin(), payload.begin() + std::ptrdiff_t(grown), data + payloadAt);
    std::copy(tail.begin(), tail.end(), data + payloadAt + grown);
    WriteU32(data + chunk.header + 4, uint32_t(grown));
    size_t total = payloadAt + grown + rest;
    WriteU32(data + 4, uint32_t(total - 8));
    return total;
}
