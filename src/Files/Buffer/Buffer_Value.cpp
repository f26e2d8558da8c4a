/*
 * Converts script values to the bytes of a buffer type and back. Encoding first brings the value
 * to a double, then truncates or narrows it and hands the bits to Store or Store64; decoding loads
 * the bits, reinterprets them by type and yields a real. The byte order is passed down through
 * every step, and it also decides what a u64 means: raw payload bits in little-endian order, an
 * integer in network order.
 */
#include "Files/Buffer/Buffer_Value.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Files/Buffer/Buffer.h"

namespace {

// Little-endian bytes are the host's own order: they are copied as they lie.
constexpr bool kHostLittle = std::endian::native == std::endian::little;

// Writes the low `width` bytes of value and drops the rest. In network order 0x1234 with width 2
// takes shift 1 first, giving 0x12, then shift 0, giving 0x34.
void Store(uint8_t* bytes, uint64_t value, int32_t width, BufferByteOrder order) {
    if (kHostLittle && order == BufferByteOrder::Little) {
        std::memcpy(bytes, &value, size_t(width));
        return;
    }
    for (int32_t i = 0; i < width; ++i) {
        int32_t shift = order == BufferByteOrder::Little ? i : width - 1 - i;
        bytes[i] = uint8_t(value >> (8 * shift));
    }
}

uint64_t Load(const uint8_t* bytes, int32_t width, BufferByteOrder order) {
    // The zero start matters: the copy below fills only the low `width` bytes, so the upper ones
    // must already be 0. The result is never sign-extended here; callers narrow it to a signed
    // type.
    uint64_t value = 0;
    if (kHostLittle && order == BufferByteOrder::Little) {
        std::memcpy(&value, bytes, size_t(width));
        return value;
    }
    for (int32_t i = 0; i < width; ++i) {
        int32_t shift = order == BufferByteOrder::Little ? i : width - 1 - i;
        value |= uint64_t(bytes[i]) << (8 * shift);
    }
    return value;
}

// Eight bytes: little-endian, or two big-endian words with the low-order word first.
void Store64(uint8_t* bytes, uint64_t value, BufferByteOrder order) {
    if (order == BufferByteOrder::Little) return Store(bytes, value, 8, order);
    // 0x1122334455667788 becomes 55 66 77 88 11 22 33 44: big-endian inside each word, but the low
    // word leads. Load64 must mirror this split.
    Store(bytes, value & 0xFFFFFFFFu, 4, order);
    Store(bytes + 4, value >> 32, 4, order);
}

uint64_t Load64(const uint8_t* bytes, BufferByteOrder order) {
    if (order == BufferByteOrder::Little) return Load(bytes, 8, order);
    return Load(bytes, 4, order) | (Load(bytes + 4, 4, order) << 32);
}

// The value's 8 payload bytes: a real's IEEE bits, an integer's two's complement.
uint64_t Payload(const ScriptValue& value) {
    switch (value.Kind()) {
        // Widening through int64_t extends the sign, so -1 fills all eight bytes with 0xFF.
        case VALUE_INT32: return uint64_t(int64_t(value.v32));
        case VALUE_REAL:
        case VALUE_INT64: return uint64_t(value.v64);
        default: return 0;
    }
}

double FromBits(uint64_t bits) {
    double real;
    std::memcpy(&real, &bits, sizeof real);
    return real;
}

uint64_t ToBits(double real) {
    uint64_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    return bits;
}

}  // namespace

double Buffer_ValueReal(const ScriptValue& value) {
    switch (value.Kind()) {
        case VALUE_REAL: return value.real;
        case VALUE_INT32: return value.v32;
        // Integers beyond 2^53 in magnitude may be rounded here, which is why a little-endian u64
        // is encoded from the payload instead.
        case VALUE_INT64: return double(value.v64);
        default: return 0.0;
    }
}

int64_t Buffer_TruncateReal(double value) {
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast because converting an out-of-range double is
    // undefined. INT64_MAX has no exact double, so the upper test uses 2^63 itself; -2^63 is exact
    // and may reach the cast.
    if (value >= 9223372036854775808.0) return INT64_MAX;
    if (value < -9223372036854775808.0) return INT64_MIN;
    return int64_t(value);
}

int32_t Buffer_EncodeValue(int32_t type, const ScriptValue& value, uint8_t bytes[8], BufferByteOrder order) {
    double real = Buffer_ValueReal(value);
    switch (type) {
        case BUFFER_U8:
        // Narrow integers wrap rather than clamp, since Store keeps only the low bytes: 300 is
        // stored as 44 and -1 as 255.
        case BUFFER_S8: Store(bytes, uint64_t(Buffer_TruncateReal(real)), 1, order); return 1;
        case BUFFER_U16:
        case BUFFER_S16: Store(bytes, uint64_t(Buffer_TruncateReal(real)), 2, order); return 2;
        case BUFFER_U32: Store(bytes, uint64_t(Buffer_TruncateReal(real)), 4, order); return 4;
        case BUFFER_S32: {
            int64_t integer = Buffer_TruncateReal(real);
            // This type clamps before it is stored: 3000000000 becomes 2147483647.
            integer = integer > INT32_MAX ? INT32_MAX : integer < INT32_MIN ? INT32_MIN : integer;
            Store(bytes, uint64_t(integer), 4, order);
            return 4;
        }
        case BUFFER_F32: {
            float single = float(real);
            uint32_t bits;
            std::memcpy(&bits, &single, sizeof bits);
            Store(bytes, bits, 4, order);
            return 4;
        }
        case BUFFER_F64: Store64(bytes, ToBits(real), order); return 8;
        // The threshold is exclusive: 0.5 stores 0 and 0.6 stores 1.
        case BUFFER_BOOL: bytes[0] = real > 0.5 ? 1 : 0; return 1;
        case BUFFER_U64:
            // For the real 1.0, little-endian order stores its IEEE bits, 0x3FF0000000000000,
            // while network order stores the integer 1. Decoding makes the same distinction, so
            // the two must change together.
            Store64(bytes, order == BufferByteOrder::Little ? Payload(value) : uint64_t(Buffer_TruncateReal(real)), order);
            return 8;
        default: return 0;
    }
}

bool Buffer_DecodeValue(int32_t type, const uint8_t* bytes, ScriptValue& value, BufferByteOrder order) {
    double real;
    switch (type) {
        case BUFFER_U8:
        case BUFFER_BOOL: real = bytes[0]; break;
        // The cast restores the sign: byte 0xFF reads as -1, not 255.
        case BUFFER_S8: real = int8_t(bytes[0]); break;
        case BUFFER_U16: real = uint16_t(Load(bytes, 2, order)); break;
        case BUFFER_S16: real = int16_t(Load(bytes, 2, order)); break;
        case BUFFER_U32: real = uint32_t(Load(bytes, 4, order)); break;
        case BUFFER_S32: real = int32_t(uint32_t(Load(bytes, 4, order))); break;
        case BUFFER_F32: {
            auto bits = uint32_t(Load(bytes, 4, order));
            float single;
            std::memcpy(&single, &bits, sizeof single);
            real = single;
            break;
        }
        case BUFFER_F64: real = FromBits(Load64(bytes, order)); break;
        case BUFFER_U64: {
            uint64_t bits = Load64(bytes, order);
            real = order == BufferByteOrder::Little ? FromBits(bits) : double(bits);
            break;
        }
        // An unsupported type returns before value is touched.
        default: return false;
    }
    ScriptValue_SetReal(value, real);
    return true;
}

// On success out.bytes points either into the value's own text or at out.scratch. The text must
// therefore outlive out, and a copied struct would still point at the scratch bytes of the one it
// was copied from.
bool Buffer_ValueBytes(int32_t type, const ScriptValue& value, BufferByteOrder order, BufferValueBytes& out) {
    if (type == BUFFER_TEXT) {
        if (value.Kind() != VALUE_STRING) return false;
        const char* text = value.str ? value.str : "";
        out.bytes = reinterpret_cast<const uint8_t*>(text);
        out.width = int64_t(std::strlen(text)) + 1;
        return true;
    }
    out.bytes = out.scratch;
    out.width = Buffer_EncodeValue(type, value, out.scratch, order);
    return out.width > 0;
}
