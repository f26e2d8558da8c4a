#pragma once
// One value's bytes, field by field: little-endian in buffers, the wire form (big-endian words,
// low-order word first for 8-byte values, u64 as an integer) in network buffers.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

enum class BufferByteOrder { Little, Network };

// A number value as a real; any other kind is 0.
double Buffer_ValueReal(const ScriptValue& value);
// Toward zero; NaN gives 0 and reals beyond 64 bits saturate.
int64_t Buffer_TruncateReal(double value);
// Encodes a fixed-width value (every type but text and f16) into bytes; its width, or 0 when the
// type has no fixed-width encoding.
int32_t Buffer_EncodeValue(int32_t type, const ScriptValue& value, uint8_t bytes[8], BufferByteOrder order);
// Decodes a fixed-width value into value (a real); false for text, f16 and unknown types.
bool Buffer_DecodeValue(int32_t type, const uint8_t* bytes, ScriptValue& value, BufferByteOrder order);

// The bytes one value occupies: a text's own bytes and NUL, or the encoded number.
struct BufferValueBytes {
    uint8_t scratch[8];
    const uint8_t* bytes;
    int64_t width;
};
// False when the type cannot be written (f16, unknown) or a text type is given a non-text value.
bool Buffer_ValueBytes(int32_t type, const ScriptValue& value, BufferByteOrder order, BufferValueBytes& out);
