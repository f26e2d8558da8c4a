#pragma once
// The growable in-memory byte stream: loaders read resource data through it, containers write
// their saved text forms through its hexadecimal form, and it carries zlib-compressed blocks.
// Every value is stored little-endian; the data is a memory-manager block.
#include <cstdint>

class CStream {
public:
    explicit CStream(int64_t capacity = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    uint8_t* GetData() const { return m_data; }
    int64_t GetSize() const { return m_size; }
    int64_t GetPosition() const { return m_position; }
    void SetPosition(int64_t position) { m_position = position; }
    // origin 0 from the start, 1 from the position, 2 from the size; returns the new position.
    int64_t Seek(int64_t offset, int origin);

    // Copies up to n bytes from the position; returns how many.
    int64_t ReadBuffer(void* destination, int64_t n);
    int64_t Read(void* destination, int64_t n) { return ReadBuffer(destination, n); }
    // Writes n bytes at the position, growing the block; returns n, or 0 when nothing was written.
    int64_t WriteBuffer(const void* source, int64_t n);
    int64_t Write(const void* source, int64_t n) { return WriteBuffer(source, n); }

    int32_t ReadInteger();
    double ReadReal();
    bool ReadBoolean();
    // Reads a length-prefixed text into a new NUL-terminated block (null for none); returns the bytes read.
    int64_t ReadString(char** text);
    char* ReadStringNew();
    // A new owning stream holding the next length-prefixed block, positioned at 0.
    CStream* ReadStream();

    void WriteInteger(int32_t value);
    void WriteReal(double value);
    void WriteString(const char* text);
    void WriteBoolean(bool flag);
    // Deflates the source's whole block and writes it as a length-prefixed compressed block.
    void WriteCompressed(CStream* source);

    // count 0 copies the source's whole block; borrowing shares the source's bytes instead.
    int64_t CopyFrom(CStream* source, int64_t count, bool borrow);
    int64_t CopyFromCount(CStream* source, int64_t count) { return CopyFrom(source, count, false); }

    // Two upper-case hexadecimal digits per byte for the first position-many bytes; null when empty.
    void ToHexString(char** text) const;
    void FromHexString(const char* text);

    // Replaces the data with the file's bytes from skip on (save area first, then the game bundle).
    void LoadFromFile(const char* name, int64_t skip);
    // Writes the first position-many bytes to the named file.
    bool SaveToFile(const char* name) const;

    // Reads a compressed block at the position and inflates it into a new stream; null on failure.
    CStream* ZDecompressStream();

    // Undoes the byte substitution keyed by seed over count bytes from start (count < 1: to the end).
    void Unscramble(int seed, int64_t start, int64_t count);

private:
    bool Remaining(int64_t n) const { return m_position >= 0 && m_position <= m_size && m_size - m_position >= n; }
    // Reads a fixed-width value; a value cut off by the end reads as 0 and moves to the end.
    bool ReadFixed(void* value, int64_t n);
    void FreeData();

    bool m_borrowed = false;
    int64_t m_size = 0;
    int64_t m_position = 0;
    uint8_t* m_data = nullptr;
};

// Destroys a stream given by pointer; null is ignored.
void CStream_Delete(CStream* stream);
