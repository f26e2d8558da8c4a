#pragma once
// The scrambling of skeleton data embedded in game files: a running 32-bit key from a fixed
// seed; each byte has the key's low byte added (scrambling) or taken away (un-scrambling), then
// key = key × (key + 1), modulo 2^32. The packer scrambles, the runner un-scrambles.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kSkeletonScrambleSeed = 0x2F6B9A31u;

inline void Skeleton_Scramble(uint8_t* bytes, size_t size) {
    uint32_t key = kSkeletonScrambleSeed;
    for (size_t i = 0; i < size; ++i, key = key * (key + 1u)) bytes[i] = uint8_t(bytes[i] + (key & 0xFF));
}

inline void Skeleton_Unscramble(uint8_t* bytes, size_t size) {
    uint32_t key = kSkeletonScrambleSeed;
    for (size_t i = 0; i < size; ++i, key = key * (key + 1u)) bytes[i] = uint8_t(bytes[i] - (key & 0xFF));
}
