#pragma once
// The typed byte stream that saved games keep values and variable lists in: 32-bit integers,
// doubles and texts, little-endian. A missing (null) text travels as the one-character text 0x04.
#include <cstddef>
#include <cstdint>

#include "Files/Support/Support_Stream.h"

class IValueStream {
public:
    virtual ~IValueStream() = default;
    virtual void WriteS32(int32_t value) = 0;
    virtual void WriteF64(double value) = 0;
    virtual void WriteString(const char* text) = 0;
    // Reads fail (false, or null for a text) when the stream holds too few bytes.
    virtual bool ReadS32(int32_t& value) = 0;
    virtual bool ReadF64(double& value) = 0;
    // A new memory-manager copy; null for the text 0x04 and at the end of the stream.
    virtual char* ReadString(bool& ok) = 0;
    // Bytes left to read.
    virtual size_t Remaining() const = 0;
};

// A value stream over an in-memory byte stream, read from its start.
class CMemoryValueStream : public IValueStream {
public:
    CMemoryValueStream() = default;
    CMemoryValueStream(const uint8_t* bytes, size_t size);

    void WriteS32(int32_t value) override;
    void WriteF64(double value) override;
    void WriteString(const char* text) override;
    bool ReadS32(int32_t& value) override;
    bool ReadF64(double& value) override;
    char* ReadString(bool& ok) override;
    size_t Remaining() const override;

    const uint8_t* Bytes() const { return m_stream.GetData(); }
    size_t Size() const { return static_cast<size_t>(m_written); }

protected:
    void WriteBytes(const void* bytes, size_t count);
    // The next count bytes, read past; null (nothing read) when fewer remain.
    const uint8_t* ReadBytes(size_t count);

private:
    CStream m_stream;
    int64_t m_written = 0;       // bytes written; the stream's block may be larger
    int64_t m_readPosition = 0;  // reads go from their own position; writes always append
};
