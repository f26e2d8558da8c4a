/*
 * Passes numbers and text through a buffer's typed reads and writes, with m_failed latching the
 * first failed read. Every number read goes through Read, so the latch is tested in one place
 * before the buffer is touched.
 */
#include "Files/Buffer/Buffer_ValueStream.h"

#include "Files/Buffer/Buffer.h"

void CBufferValueStream::Write(int32_t type, double value) {
    ScriptValue number{};
    ScriptValue_SetReal(number, value);
    m_buffer->Write(type, number);
}

double CBufferValueStream::Read(int32_t type) {
    // Too few bytes left fails the stream before the buffer's own read is called.
    if (m_failed || m_buffer->BytesLeft() < Buffer_SizeOf(type)) {
        m_failed = true;
        return 0;
    }
    ScriptValue value{};
    if (m_buffer->Read(type, value) != kBufferOk || value.Kind() != VALUE_REAL) {
        ScriptValue_Free(value);
        m_failed = true;
        return 0;
    }
    return value.real;
}

void CBufferValueStream::WriteS32(int32_t value) { Write(BUFFER_S32, value); }
void CBufferValueStream::WriteF64(double value) { Write(BUFFER_F64, value); }
void CBufferValueStream::WriteString(const char* text) { m_buffer->WriteString(text); }

bool CBufferValueStream::ReadS32(int32_t& value) {
    // After a failure value is still assigned, as 0; only the result tells it from a stored 0.
    value = ReadInt(BUFFER_S32);
    return !m_failed;
}

bool CBufferValueStream::ReadF64(double& value) {
    value = Read(BUFFER_F64);
    return !m_failed;
}

char* CBufferValueStream::ReadString(bool& ok) {
    // A text that no NUL ends before the end of the block fails.
    ok = false;
    char* text = !m_failed && m_buffer->BytesLeft() > 0 ? m_buffer->ReadString(&ok) : nullptr;
    // A stream that had already failed skips the read, leaves ok false and so stays failed.
    m_failed = !ok;
    return text;
}

size_t CBufferValueStream::Remaining() const { return m_failed ? 0 : size_t(m_buffer->BytesLeft()); }
