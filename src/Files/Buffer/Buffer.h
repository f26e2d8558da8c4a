#pragma once
// Binary buffers: a block of bytes with a read/write position, an alignment, and a behaviour at
// the end (refuse, grow, wrap). Scripts reach them through handles; saved games, file streams,
// debugger and network packets carry their bytes in them. Values cross as script values: numbers
// as reals, text as UTF-8. Whatever an operation is asked, nothing outside the block is touched.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

enum BufferType : int32_t {
    BUFFER_FIXED = 0,
    BUFFER_GROW = 1,
    BUFFER_WRAP = 2,
    BUFFER_FAST = 3,
    BUFFER_VBUFFER = 4,  // handled as fixed
    BUFFER_NETWORK = 5,
};

enum BufferDataType : int32_t {
    BUFFER_U8 = 1,
    BUFFER_S8 = 2,
    BUFFER_U16 = 3,
    BUFFER_S16 = 4,
    BUFFER_U32 = 5,
    BUFFER_S32 = 6,
    BUFFER_F16 = 7,  // never written or read
    BUFFER_F32 = 8,
    BUFFER_F64 = 9,
    BUFFER_BOOL = 10,
    BUFFER_TEXT = 11,
    BUFFER_U64 = 12,
};

// Result codes of Write and Read.
constexpr int32_t kBufferOk = 0;
constexpr int32_t kBufferBadType = -1;
constexpr int32_t kBufferNoRoom = -2;
constexpr double kBufferPastEnd = -3.0;  // the value a read past the data gives
constexpr int32_t kBufferBytesOnly = -4;

// The largest size a buffer may reach (its block must stay below 2 GiB).
constexpr int64_t kBufferMaxSize = 0x7FFF0000;

// The width of a value of the type (text: 1, the empty text; unknown types 0).
int32_t Buffer_SizeOf(int32_t type);

class IBuffer {
public:
    // A zero-filled buffer of size bytes (below 0: none) aligned to the smallest power of two not
    // below the alignment (1 to 1024).
    IBuffer(int32_t size, int32_t type, int32_t alignment);
    // Size 0, grow, alignment 1, no block: for loads to fill.
    IBuffer();
    // Over an existing block, not re-aligned; the block is freed with the buffer only when owned.
    IBuffer(void* block, int32_t size, int32_t type, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    virtual int32_t Write(int32_t type, const ScriptValue& value);
    // The value starts as real 0; running out of data gives the value -3 with code 0.
    virtual int32_t Read(int32_t type, ScriptValue& value);
    // Mode 0 from the start, 1 relative, 2 back from the end; returns the new position.
    int32_t Seek(int32_t mode, int32_t offset);
    virtual void Peek(int32_t offset, int32_t type, ScriptValue& value);
    virtual void Poke(int32_t offset, int32_t type, const ScriptValue& value);
    // The range (a negative size: to the end) as a save-area file; false when it was not written.
    bool Save(const char* name, int32_t offset, int32_t size);
    // The file (from the save area, else the game's files) into the buffer at the destination;
    // false when the file could not be read.
    bool Load(const char* name, int32_t sourceOffset, int32_t size, int32_t destinationOffset);
    // The range as a Base64 string in the value (which must hold nothing that needs releasing).
    void Base64Encode(ScriptValue& value, int32_t offset, int32_t size);
    // Loads the decoded bytes at the destination; false for a null text.
    bool Base64Decode(const char* text, int32_t destinationOffset, int32_t size);
    // Lower-case hexadecimal digests of the range; nothing for a buffer of size 0.
    void Md5(ScriptValue& value, int32_t offset, int32_t size);
    void Sha1(ScriptValue& value, int32_t offset, int32_t size);
    // Keeps the first bytes; new bytes are zero. Below 0 gives 0; beyond the largest size nothing
    // changes.
    void Resize(int32_t size);
    void Copy(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset);
    void Fill(int32_t offset, int32_t size, int32_t type, const ScriptValue& value);
    // The surface's pixels, rows of width × 4 bytes (blue, green, red, alpha) starting at offset
    // and rowGap bytes apart; nothing unless every row fits.
    void GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t rowGap);

    // A text (null as the single byte 0x04); the Write code.
    int32_t WriteString(const char* text);
    // A new memory-manager copy of the text at the position; null for 0x04 or past the end (and
    // then *found, when given, is false).
    char* ReadString(bool* found = nullptr);
    // Raw bytes at the position, no alignment; the number written or read.
    int64_t WriteBytes(const void* source, int64_t elementSize, int64_t count);
    int64_t ReadBytes(void* destination, int64_t elementSize, int64_t count);
    // Copies count bytes (below 0: all) of a block into the buffer; the end offset, or -1 when
    // the source is empty or the buffer cannot grow that far.
    int64_t CopyFromMemory(const void* source, int64_t sourceSize, int64_t sourceOffset, int64_t count,
                           int64_t destinationOffset, bool grow, bool wrapDestination, bool wrapSource);

    uint8_t* Data() const { return m_data; }
    int32_t Size() const { return m_size; }
    int32_t Alignment() const { return m_alignment; }
    int32_t Type() const { return m_type; }
    int32_t Position() const { return m_position; }
    int32_t UsedSize() const { return m_usedSize; }
    int32_t AlignmentBase() const { return m_alignmentBase; }
    // Bytes from the position, aligned as the next typed read aligns it, to the end of the block
    // (no wrapping): what a reader of untrusted data may still take.
    int32_t BytesLeft() const;
    // The range an operation without wrapping covers: the offset clamped into the data, a
    // negative size meaning to the end, the size clipped to the end.
    void ClipRange(int32_t& offset, int32_t& size) const;

protected:
    // Rounds the position up to the alignment of the continuous stream; a wrap buffer brings it
    // back inside.
    void AlignPosition();
    int64_t AlignedPosition() const;
    void RaiseUsedSize(int64_t end);
    // Resizes to at least end, doubling from the size; false when that passes the largest size.
    bool GrowTo(int64_t end, bool beyond);
    bool Wraps() const { return m_type == BUFFER_WRAP; }
    bool Grows() const { return m_type == BUFFER_GROW; }
    // Byte by byte across the end of a wrap buffer, from the position or an offset.
    void CopyInWrapped(int64_t offset, const uint8_t* bytes, int64_t count);
    void CopyOutWrapped(int64_t offset, uint8_t* bytes, int64_t count) const;
    // The text at the position, if a NUL ends it before the end of the data.
    bool ReadText(ScriptValue& value);
    uint8_t* m_block = nullptr;
    int32_t m_blockSize = 0;
    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_alignment = 1;
    int32_t m_type = BUFFER_GROW;
    int32_t m_position = 0;
    int32_t m_usedSize = 0;
    int32_t m_alignmentBase = 0;
    ScriptValue m_scratch{};  // the text operations' value; real 0 when idle
    bool m_ownsBlock = true;

private:
    void AllocateBlock(int32_t size);
    // Advances the position of a wrap buffer by count bytes.
    void WrapAdvance(int64_t count);
};

// All the general behaviour.
class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// Bytes only: no alignment, no growth.
class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;
    int32_t Write(int32_t type, const ScriptValue& value) override;
    int32_t Read(int32_t type, ScriptValue& value) override;
    void Peek(int32_t offset, int32_t type, ScriptValue& value) override;
    void Poke(int32_t offset, int32_t type, const ScriptValue& value) override;
};

// Multi-byte values in network byte order; grows whatever its type.
class Buffer_Network : public IBuffer {
public:
    using IBuffer::IBuffer;
    int32_t Write(int32_t type, const ScriptValue& value) override;
    int32_t Read(int32_t type, ScriptValue& value) override;
    void Peek(int32_t offset, int32_t type, ScriptValue& value) override;
    void Poke(int32_t offset, int32_t type, const ScriptValue& value) override;
};
