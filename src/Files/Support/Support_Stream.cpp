/*
 * Keeps one block of bytes with a size and a position that reads and writes move along. m_size is
 * the length of the whole block, spare room from growth included, so the file and hexadecimal
 * forms take the bytes before the position as the content. Typed values pass through ReadFixed and
 * WriteBuffer as little-endian bytes, and texts and nested streams carry a 32-bit length in front.
 * A stream owns its block or, with m_borrowed set, views another stream's bytes; such a view is
 * valid only while the source's block is neither freed nor reallocated.
 */
#include "Files/Support/Support_Stream.h"

#include <cstring>
#include <limits>

#include "Files/IO/LoadSave.h"
#include "Files/IO/File_Write.h"
#include "Platform/MemoryManager.h"

namespace {

// Blocks are addressed with 32-bit sizes by the memory manager.
constexpr int64_t kMaxBlock = std::numeric_limits<int32_t>::max();

uint32_t LoadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void StoreLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Characters of an invalid pair decode by their low four bits, letters shifted by 9.
int HexDigitLoose(char c) {
    int value = HexValue(c);
    if (value >= 0) return value;
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return ((c & 0x0F) + (letter ? 9 : 0)) & 0x0F;
}

}  // namespace

// The whole capacity counts as size at once, with the position at 0. A capacity above kMaxBlock
// gives an empty stream, which grows on its first write.
CStream::CStream(int64_t capacity) {
    if (capacity > kMaxBlock) capacity = 0;
    if (capacity > 0) {
        m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(capacity), true));
        m_size = capacity;
    }
}

CStream::~CStream() { FreeData(); }

void CStream_Delete(CStream* stream) { delete stream; }

// Leaves m_size and m_position alone, so a caller that goes on using the stream must set the size
// itself.
void CStream::FreeData() {
    if (!m_borrowed) MemoryManager::Free(m_data);
    m_data = nullptr;
    m_borrowed = false;
}

// The position is not clamped: with size 100, Seek(-10, 2) gives 90 and Seek(-200, 2) gives -100,
// where reads find nothing and writes are refused until it is moved back.
int64_t CStream::Seek(int64_t offset, int origin) {
    switch (origin) {
        case 0: m_position = offset; break;
        case 1: m_position += offset; break;
        case 2: m_position = m_size + offset; break;
        default: break;
    }
    return m_position;
}

int64_t CStream::ReadBuffer(void* destination, int64_t n) {
    if (!destination || m_position < 0 || !m_data) return 0;
    // A short read returns fewer bytes than asked; a position past the end makes k negative, and
    // nothing is read.
    int64_t k = n < m_size - m_position ? n : m_size - m_position;
    if (k < 1) return 0;
    std::memcpy(destination, m_data + m_position, static_cast<size_t>(k));
    m_position += k;
    return k;
}

int64_t CStream::WriteBuffer(const void* source, int64_t n) {
    // Subtracting n from the limit keeps m_position + n from overflowing and ensures that the
    // exact size used as a fallback below fits kMaxBlock.
    if (n <= 0 || !source || m_position < 0 || m_position > kMaxBlock - n) return 0;
    // Doubling spares repeated small writes a reallocation each time: size 100, position 90 and 20
    // more bytes need 110, so the block grows to 200. A write that fits a borrowed view skips this
    // branch and changes the source's bytes in place.
    if (m_size - m_position < n) {
        // A borrowed view is copied into a block of its own before it grows.
        int64_t grown = 2 * m_size > m_position + n ? 2 * m_size : m_position + n;
        if (grown > kMaxBlock) grown = m_position + n;
        if (m_borrowed) {
            auto* own = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(grown), true));
            if (m_data && m_size > 0) std::memcpy(own, m_data, static_cast<size_t>(m_size));
            m_data = own;
            m_borrowed = false;
        } else {
            m_data = static_cast<uint8_t*>(MEM_REALLOC(m_data, static_cast<size_t>(grown)));
        }
        m_size = grown;
    }
    std::memcpy(m_data + m_position, source, static_cast<size_t>(n));
    m_position += n;
    return n;
}

bool CStream::ReadFixed(void* value, int64_t n) {
    std::memset(value, 0, static_cast<size_t>(n));
    if (m_position < 0 || m_position >= m_size) return false;
    if (!Remaining(n)) {
        // Moving to the end makes later reads give 0 too, instead of picking up the leftover tail:
        // with size 10 and position 8, an integer reads as 0 and the position becomes 10.
        m_position = m_size;
        return false;
    }
    std::memcpy(value, m_data + m_position, static_cast<size_t>(n));
    m_position += n;
    return true;
}

int32_t CStream::ReadInteger() {
    uint8_t bytes[4];
    ReadFixed(bytes, 4);
    return static_cast<int32_t>(LoadLE32(bytes));
}

double CStream::ReadReal() {
    uint8_t bytes[8];
    ReadFixed(bytes, 8);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    uint64_t bits = LoadLE32(bytes) | static_cast<uint64_t>(LoadLE32(bytes + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool CStream::ReadBoolean() { return ReadInteger() != 0; }

int64_t CStream::ReadString(char** text) {
    *text = nullptr;
    int32_t length = ReadInteger();
    // The length comes from the data: nothing is allocated for more than the stream still holds.
    if (length <= 0 || !Remaining(length)) return 0;
    *text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(length) + 1, true));
    return ReadBuffer(*text, length);
}

// Null stands for an empty text as well as for a length that is negative or exceeds the remaining
// bytes.
char* CStream::ReadStringNew() {
    char* text;
    ReadString(&text);
    return text;
}

CStream* CStream::ReadStream() {
    int32_t length = ReadInteger();
    auto* stream = new CStream(0);
    stream->CopyFrom(this, length < 0 ? 0 : length, false);
    // CopyFrom leaves the position behind the copied bytes, where a read would find nothing.
    stream->SetPosition(0);
    return stream;
}

void CStream::WriteInteger(int32_t value) {
    uint8_t bytes[4];
    StoreLE32(bytes, static_cast<uint32_t>(value));
    WriteBuffer(bytes, 4);
}

void CStream::WriteReal(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    StoreLE32(bytes, static_cast<uint32_t>(bits));
    StoreLE32(bytes + 4, static_cast<uint32_t>(bits >> 32));
    WriteBuffer(bytes, 8);
}

void CStream::WriteString(const char* text) {
    int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    WriteInteger(length);
    // The terminator is not stored. For a null or empty text WriteBuffer does nothing, so the
    // length 0 is the whole record.
    WriteBuffer(text, length);
}

void CStream::WriteBoolean(bool flag) { WriteInteger(flag ? 1 : 0); }

int64_t CStream::CopyFrom(CStream* source, int64_t count, bool borrow) {
    if (!source) return 0;
    if (count == 0) {
        m_borrowed = false;
        int64_t written = WriteBuffer(source->m_data, source->m_size);
        source->m_position = source->m_size;
        return written;
    }
    // A source position outside its block counts as nothing left to copy.
    int64_t available = source->m_position < 0 || source->m_position > source->m_size
                            ? 0
                            : source->m_size - source->m_position;
    int64_t k = count < available ? count : available;
    if (k < 0) k = 0;
    if (!borrow) {
        int64_t written = WriteBuffer(source->m_data + source->m_position, k);
        source->m_position += k;
        return written;
    }
    // A borrowed view never reaches past the end of the source's block.
    FreeData();
    // Set only after FreeData, which needs the old flag to decide about the old block and then
    // clears it.
    m_borrowed = true;
    m_data = source->m_data ? source->m_data + source->m_position : nullptr;
    // The position sits at the end, as after a copy, so a view must be rewound before it is read.
    m_size = m_position = k;
    source->m_position += k;
    return k;
}

void CStream::ToHexString(char** text) const {
    static const char kDigits[] = "0123456789ABCDEF";
    *text = nullptr;
    // With nothing before the position, as after a rewind to 0, the text stays null.
    int64_t count = m_position < m_size ? m_position : m_size;
    if (count <= 0 || !m_data) return;
    char* out = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(2 * count + 1), false));
    for (int64_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[m_data[i] >> 4];
        out[2 * i + 1] = kDigits[m_data[i] & 0x0F];
    }
    out[2 * count] = '\0';
    *text = out;
}

void CStream::FromHexString(const char* text) {
    if (!text) return;
    size_t length = std::strlen(text);
    int64_t count = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        if (HexValue(text[i]) >= 0 && HexValue(text[i + 1]) >= 0) ++count;
    // A borrowed pointer belongs to another stream and must not be reallocated here; dropping it
    // makes the allocation below start from null.
    if (m_borrowed) FreeData();
    if (count > 0) m_data = static_cast<uint8_t*>(MEM_REALLOC(m_data, static_cast<size_t>(count)));
    m_size = count;
    m_position = 0;
    for (int64_t i = 0; i < count; ++i)
        m_data[i] = static_cast<uint8_t>(HexDigitLoose(text[2 * i]) << 4 | HexDigitLoose(text[2 * i + 1]));
}

// A name found in neither place, or a skip at or past the file's end, leaves the stream without
// data. The position keeps its value.
void CStream::LoadFromFile(const char* name, int64_t skip) {
    FreeData();
    m_size = 0;
    int size = 0;
    uint8_t* file = nullptr;
    if (LoadSave_SaveFileExists(name))
        file = static_cast<uint8_t*>(LoadSave_ReadSaveFile(name, &size));
    else if (LoadSave_BundleFileExists(name))
        file = static_cast<uint8_t*>(LoadSave_ReadBundleFile(name, &size));
    if (!file) return;
    if (skip < 0) skip = 0;
    if (skip < size) {
        m_size = size - skip;
        // m_data must be the start of a block, or it could not be freed later, so the bytes after
        // skip move to a block of their own.
        m_data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_size), false));
        std::memcpy(m_data, file + skip, static_cast<size_t>(m_size));
    }
    MemoryManager::Free(file);
}

bool CStream::SaveToFile(const char* name) const {
    if (!m_data || !name) return false;
    int64_t count = m_position < m_size ? m_position : m_size;
    return File_WriteWhole(name, m_data, count < 0 ? 0 : static_cast<size_t>(count));
}
