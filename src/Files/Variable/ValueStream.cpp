/*
 * Lets one in-memory stream be written and read in any order by keeping two positions of its own.
 * Each typed operation moves the underlying stream to its position, transfers the value and saves
 * where it ended. Writes append at m_written, and reads advance m_readPosition no further than
 * that, so spare room in the block is never taken for data.
 */
#include "Files/Variable/ValueStream.h"

#include <cstring>

#include "Files/Base/Common.h"

namespace {

// Reserved as the mark of a null text, so a real text of just this character reads back as null.
constexpr char kNullText[] = "\x04";

}  // namespace

CMemoryValueStream::CMemoryValueStream(const uint8_t* bytes, size_t size) {
    m_stream.WriteBuffer(bytes, static_cast<int64_t>(size));
    m_written = m_stream.GetPosition();
}

// Relies on the read position not passing m_written, since a negative difference would turn into a
// huge count. The reads check this amount before they advance.
size_t CMemoryValueStream::Remaining() const { return static_cast<size_t>(m_written - m_readPosition); }

void CMemoryValueStream::WriteS32(int32_t value) {
    m_stream.SetPosition(m_written);
    m_stream.WriteInteger(value);
    m_written = m_stream.GetPosition();
}

void CMemoryValueStream::WriteF64(double value) {
    m_stream.SetPosition(m_written);
    m_stream.WriteReal(value);
    m_written = m_stream.GetPosition();
}

void CMemoryValueStream::WriteString(const char* text) {
    if (!text) text = kNullText;
    // The NUL is stored too, because ReadString finds the end of the text by it.
    WriteBytes(text, std::strlen(text) + 1);
}

bool CMemoryValueStream::ReadS32(int32_t& value) {
    // A refused read leaves both the position and the caller's value as they were.
    if (Remaining() < sizeof value) return false;
    m_stream.SetPosition(m_readPosition);
    value = m_stream.ReadInteger();
    m_readPosition = m_stream.GetPosition();
    return true;
}

bool CMemoryValueStream::ReadF64(double& value) {
    if (Remaining() < sizeof value) return false;
    m_stream.SetPosition(m_readPosition);
    value = m_stream.ReadReal();
    m_readPosition = m_stream.GetPosition();
    return true;
}

char* CMemoryValueStream::ReadString(bool& ok) {
    const uint8_t* at = m_stream.GetData() + m_readPosition;
    // The search is bounded by the bytes left, so a text without a NUL cannot run on into the rest
    // of the block.
    const void* end = Remaining() ? std::memchr(at, 0, Remaining()) : nullptr;
    ok = end != nullptr;
    if (!ok) {
        // An unterminated text uses up the stream, so the reads that follow fail as well instead
        // of taking its bytes for numbers.
        m_readPosition = m_written;
        return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(at);
    // Steps over the NUL as well: for "ab" the end lies 2 bytes on, and the position moves by 3.
    m_readPosition += static_cast<const uint8_t*>(end) - at + 1;
    // Null with ok true means a text saved as null; null with ok false means that the read failed.
    return std::strcmp(text, kNullText) == 0 ? nullptr : String_Duplicate(text);
}

void CMemoryValueStream::WriteBytes(const void* bytes, size_t count) {
    m_stream.SetPosition(m_written);
    m_stream.WriteBuffer(bytes, static_cast<int64_t>(count));
    m_written = m_stream.GetPosition();
}

const uint8_t* CMemoryValueStream::ReadBytes(size_t count) {
    if (Remaining() < count) return nullptr;
    // Points into the stream's own block, so use it before the next write, which may move that
    // block.
    const uint8_t* at = m_stream.GetData() + m_readPosition;
    m_readPosition += static_cast<int64_t>(count);
    return at;
}
