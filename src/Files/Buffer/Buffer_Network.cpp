/*
 * Encodes values in network byte order on the way in and decodes them on the way out. Write and
 * Read align the position and advance it; Peek and Poke take an offset as given and leave the
 * position alone. Only Write grows the buffer.
 */
#include <cstring>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Value.h"

int32_t Buffer_Network::Write(int32_t type, const ScriptValue& value) {
    AlignPosition();
    BufferValueBytes encoded;
    if (!Buffer_ValueBytes(type, value, BufferByteOrder::Network, encoded)) return kBufferBadType;
    const uint8_t* bytes = encoded.bytes;
    int64_t width = encoded.width;
    int64_t end = int64_t(m_position) + width;
    if (!GrowTo(end, true)) return kBufferNoRoom;
    std::memcpy(m_data + m_position, bytes, size_t(width));
    m_position = int32_t(end);
    RaiseUsedSize(end);
    return kBufferOk;
}

int32_t Buffer_Network::Read(int32_t type, ScriptValue& value) {
    ScriptValue_SetReal(value, 0.0);
    // Already being at the end gives code -2. If only the alignment below crosses the end, the
    // value is -3 with code 0: with size 6 and alignment 4, position 5 moves to 8.
    if (m_position >= m_size) return kBufferNoRoom;
    AlignPosition();
    if (m_position >= m_size) {
        ScriptValue_SetReal(value, kBufferPastEnd);
        return kBufferOk;
    }
    if (type == BUFFER_TEXT) {
        ReadText(value);
        return kBufferOk;
    }
    if (type < BUFFER_U8 || type > BUFFER_U64 || type == BUFFER_F16) return kBufferBadType;
    int32_t width = Buffer_SizeOf(type);
    if (int64_t(m_position) + width <= m_size)
        Buffer_DecodeValue(type, m_data + m_position, value, BufferByteOrder::Network);
    else
        ScriptValue_SetReal(value, kBufferPastEnd);
    // Moves on even when the value did not fit, so the next read finds the position past the end
    // and returns -2.
    m_position += width;
    return kBufferOk;
}

void Buffer_Network::Peek(int32_t offset, int32_t type, ScriptValue& value) {
    ScriptValue_SetReal(value, 0.0);
    int32_t width = Buffer_SizeOf(type);
    if (offset < 0 || offset >= m_size || int64_t(offset) > int64_t(m_size) - width) return;
    Buffer_DecodeValue(type, m_data + offset, value, BufferByteOrder::Network);
}

void Buffer_Network::Poke(int32_t offset, int32_t type, const ScriptValue& value) {
    BufferValueBytes encoded;
    if (!Buffer_ValueBytes(type, value, BufferByteOrder::Network, encoded)) return;
    const uint8_t* bytes = encoded.bytes;
    int64_t width = encoded.width;
    if (offset < 0 || offset >= m_size || int64_t(offset) > int64_t(m_size) - width) return;
    std::memcpy(m_data + offset, bytes, size_t(width));
    RaiseUsedSize(int64_t(offset) + width);
}
