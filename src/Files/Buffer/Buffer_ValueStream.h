#pragma once
// Saved games over a buffer: values go through the buffer's own typed writes and reads, at its
// position, with its alignment and growth. A read that would pass the end of the block (or of a
// text) fails, and so does every read after it: the caller checks Failed() once a section is
// read instead of after each value.
#include <cstdint>

#include "Files/Variable/ValueStream.h"

class IBuffer;

class CBufferValueStream : public IValueStream {
public:
    explicit CBufferValueStream(IBuffer* buffer) : m_buffer(buffer) {}

    // A number as the type (the buffer truncates toward zero and saturates integer types).
    void Write(int32_t type, double value);
    // The number of the type at the position; 0 once the stream has failed.
    double Read(int32_t type);
    int32_t ReadInt(int32_t type = 6) { return int32_t(Read(type)); }
    bool ReadBool() { return Read(6) != 0; }
    float ReadFloat() { return float(Read(8)); }
    bool Failed() const { return m_failed; }

    void WriteS32(int32_t value) override;
    void WriteF64(double value) override;
    void WriteString(const char* text) override;
    bool ReadS32(int32_t& value) override;
    bool ReadF64(double& value) override;
    char* ReadString(bool& ok) override;
    size_t Remaining() const override;

private:
    IBuffer* m_buffer;
    bool m_failed = false;
};
