/*
 * Shifts and masks assemble the integers, so the host's own byte order plays no part, and the
 * floating-point readers build on the integer ones. The caller guarantees the field's full width
 * at p.
 */
#pragma once
// Little-endian fields of file images, read and written byte by byte (no alignment needed).
#include <cstdint>
#include <cstring>

inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
    // Widening comes before the shift, so a top byte from 0x80 up never reaches the sign bit of an
    // int.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
inline uint64_t ReadU64(const uint8_t* p) { return ReadU32(p) | uint64_t{ReadU32(p + 4)} << 32; }
inline double ReadF64(const uint8_t* p) {
    uint64_t bits = ReadU64(p);
    double value;
    // Copying the bits keeps the pattern; a cast would convert the number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline float ReadF32(const uint8_t* p) {
    uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void WriteU32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}
