/*
 * Reads and writes single unsigned bytes at the position or at an offset, with bounds checks
 * against the size and no alignment or growth. Any other type is refused before the position
 * moves.
 */
#include <cstdint>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Value.h"

int32_t Buffer_Fast::Write(int32_t type, const ScriptValue& value) {
    if (type != BUFFER_U8) return kBufferBytesOnly;
    if (m_position < 0 || m_position >= m_size) return kBufferNoRoom;
    m_data[m_position++] = uint8_t(Buffer_TruncateReal(Buffer_ValueReal(value)));
    return kBufferOk;
}

int32_t Buffer_Fast::Read(int32_t type, ScriptValue& value) {
    ScriptValue_SetReal(value, 0.0);
    if (type != BUFFER_U8) return kBufferBytesOnly;
    // Unlike the network read, running out gives code -2 and leaves the value at 0.
    if (m_position < 0 || m_position >= m_size) return kBufferNoRoom;
    ScriptValue_SetReal(value, m_data[m_position++]);
    return kBufferOk;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, ScriptValue& value) {
    ScriptValue_SetReal(value, 0.0);
    if (type == BUFFER_U8 && offset >= 0 && offset < m_size) ScriptValue_SetReal(value, m_data[offset]);
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const ScriptValue& value) {
    if (type == BUFFER_U8 && offset >= 0 && offset < m_size)
        m_data[offset] = uint8_t(Buffer_TruncateReal(Buffer_ValueReal(value)));
}
