/*
 * Turns the script containers into hexadecimal text and back. Each WriteText fills a CDsTextStream
 * with a tag, the sizes and the value records, and ToHex makes the text. Each ReadText opens the
 * text with DsText_Open, which checks the tag, bounds the sizes by the bytes that remain, and
 * reads the records into a temporary container in the order they were written. Only when
 * everything has been read are the old contents dropped and the members swapped, so a refused text
 * leaves the container as it was.
 */
#include "Files/Support/DS_TextForm.h"

#include <cstring>
#include <utility>

#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Stack.h"
#include "Files/Support/DS_Value.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

// The smallest value record: its kind word (the legacy record: kind, double, length).
constexpr int64_t kValueBytes = 4;
// Four bytes of kind, eight of double and four of text length; a legacy record has all three
// whatever its kind.
constexpr int64_t kLegacyValueBytes = 16;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int64_t ValueBytes(bool legacy) { return legacy ? kLegacyValueBytes : kValueBytes; }

// Writes records only. The caller writes the size first, because the reader needs it to know how
// many records follow.
void WriteAll(IValueStream& stream, const ScriptValue* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) DsValue_Write(stream, values[i]);
}

}  // namespace

void CDsTextStream::WriteString(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    WriteS32(static_cast<int32_t>(length));
    if (length) WriteBytes(text, length);
}

// On success the caller owns the new block, and a length of 0 gives an empty text, not null. On
// failure ok is false and the result is null.
char* CDsTextStream::ReadString(bool& ok) {
    int32_t length = 0;
    // The length is bounded by the bytes left before it sizes the allocation: a length of 5 with 3
    // bytes remaining is refused.
    ok = ReadS32(length) && length >= 0 && size_t(length) <= Remaining();
    if (!ok) return nullptr;
    auto* text = static_cast<char*>(MEM_ALLOC(size_t(length) + 1, false));
    if (length) std::memcpy(text, ReadBytes(size_t(length)), size_t(length));
    text[length] = '\0';
    return text;
}

char* CDsTextStream::ToHex() const {
    CStream bytes(0);
    bytes.WriteBuffer(Bytes(), static_cast<int64_t>(Size()));
    char* text;
    bytes.ToHexString(&text);
    return text;
}

std::unique_ptr<CDsTextStream> DsText_Open(const char* text, int32_t tag) {
    if (!text) return nullptr;
    // An empty text passes this loop but is refused below, as it has no four bytes for the tag.
    for (const char* c = text; *c; ++c)
        if (!IsHexDigit(*c)) return nullptr;
    CStream bytes(0);
    bytes.FromHexString(text);
    auto stream = std::make_unique<CDsTextStream>(bytes.GetData(), size_t(bytes.GetSize()));
    int32_t found = 0;
    // Reading the tag also moves past it, so the caller goes on directly with the sizes.
    if (!stream->ReadS32(found) || found != tag) return nullptr;
    return stream;
}

// Callers allocate by this count, so it is limited first: with 40 bytes left and 16 per item, 2 is
// accepted and 3 is refused.
bool DsText_ReadCount(IValueStream& stream, int32_t& count, int64_t bytesEach) {
    return stream.ReadS32(count) && count >= 0 && count <= int64_t(stream.Remaining()) / bytesEach;
}

void DsValue_Write(IValueStream& stream, const ScriptValue& value) { ScriptValue_Serialise(value, stream); }

bool DsValue_Read(ScriptValue& value, IValueStream& stream, bool legacy) {
    if (!legacy) return ScriptValue_Deserialise(value, stream);
    int32_t kind;
    double real;
    bool ok;
    if (!stream.ReadS32(kind) || !stream.ReadF64(real)) return false;
    // The text is read for every kind, even where it is not used, so that the stream ends up at
    // the next record.
    char* text = stream.ReadString(ok);
    value = ScriptValue{};
    if (kind == VALUE_REAL) {
        ScriptValue_SetReal(value, real);
    } else if (kind == VALUE_STRING) {
        ScriptValue_SetString(value, text);
        // The value now owns the text, so the Free below must not release it.
        text = nullptr;
    } else {
        // Other kinds keep just their kind word without the container marks; the double and the
        // text are dropped.
        value.kind = static_cast<uint32_t>(kind) & ~DS_VALUE_MARKS;
    }
    MemoryManager::Free(text);
    return ok;
}

bool DsValue_ReadAll(ScriptValue* values, int32_t count, IValueStream& stream, bool legacy) {
    for (int32_t i = 0; i < count; ++i)
        if (!DsValue_Read(values[i], stream, legacy)) return false;
    return true;
}

// ---- Stacks and lists: tag, count, the values from the bottom (position 0) up ----

char* CDS_Stack::WriteText() const {
    CDsTextStream stream;
    stream.WriteS32(DS_TAG_STACK);
    // With the tag 101 (0x65) and a count of 0, an empty stack is written as "6500000000000000".
    stream.WriteS32(m_count);
    WriteAll(stream, m_values, m_count);
    return stream.ToHex();
}

bool CDS_Stack::ReadText(const char* text, bool legacy) {
    auto stream = DsText_Open(text, DS_TAG_STACK);
    int32_t count;
    if (!stream || !DsText_ReadCount(*stream, count, ValueBytes(legacy))) return false;
    CDS_Stack read;
    if (!DsSlots_Reserve(read.m_values, count)) return false;
    // Set before the values are read, so that read already accounts for its slots if a damaged
    // record ends the method early.
    read.m_count = read.m_capacity = count;
    if (!DsValue_ReadAll(read.m_values, count, *stream, legacy)) return false;
    // Nothing can fail from here on. After the swaps the old block belongs to read and goes with
    // it.
    Clear();
    std::swap(m_values, read.m_values);
    std::swap(m_count, read.m_count);
    std::swap(m_capacity, read.m_capacity);
    return true;
}

char* CDS_List::WriteText() const {
    CDsTextStream stream;
    stream.WriteS32(DS_TAG_LIST);
    stream.WriteS32(m_count);
    WriteAll(stream, m_values, m_count);
    return stream.ToHex();
}

bool CDS_List::ReadText(const char* text, bool legacy) {
    auto stream = DsText_Open(text, DS_TAG_LIST);
    int32_t count;
    if (!stream || !DsText_ReadCount(*stream, count, ValueBytes(legacy))) return false;
    CDS_List read;
    // Reserve comes before the count is set and the slots are filled; if it is refused, this list
    // has not been touched.
    if (!read.Reserve(count)) return false;
    read.m_count = count;
    if (!DsValue_ReadAll(read.m_values, count, *stream, legacy)) return false;
    // The old values are released; containers they named stay.
    Release();
    std::swap(m_values, read.m_values);
    std::swap(m_count, read.m_count);
    std::swap(m_capacity, read.m_capacity);
    return true;
}

// ---- Queues: tag, write index, read index, capacity, then the whole storage ----

char* CDS_Queue::WriteText() const {
    CDsTextStream stream;
    stream.WriteS32(DS_TAG_QUEUE);
    stream.WriteS32(m_write);
    stream.WriteS32(m_read);
    stream.WriteS32(m_capacity);
    // The indexes are positions in the storage, so the spare slots are written too; leaving them
    // out would shift the entries.
    WriteAll(stream, m_values, m_capacity);
    return stream.ToHex();
}

bool CDS_Queue::ReadText(const char* text, bool legacy) {
    auto stream = DsText_Open(text, DS_TAG_QUEUE);
    int32_t write, read, capacity;
    if (!stream || !stream->ReadS32(write) || !stream->ReadS32(read) ||
        !DsText_ReadCount(*stream, capacity, ValueBytes(legacy)))
        return false;
    // Keeps 0 <= read <= write <= capacity, which the two slot releases below depend on for their
    // ranges.
    if (read < 0 || read > write || write > capacity) return false;
    CDS_Queue fresh;
    if (!DsSlots_Reserve(fresh.m_values, capacity)) return false;
    fresh.m_capacity = capacity;
    if (!DsValue_ReadAll(fresh.m_values, capacity, *stream, legacy)) return false;
    // Spare slots hold nothing.
    DsSlots_Release(fresh.m_values, read);
    // With read 2, write 5 and capacity 8, slots 0 to 1 and 5 to 7 are emptied, and 2 to 4 stay as
    // the entries.
    DsSlots_Release(fresh.m_values + write, capacity - write);
    fresh.m_write = write;
    fresh.m_read = read;
    Clear();
    std::swap(m_values, fresh.m_values);
    std::swap(m_write, fresh.m_write);
    std::swap(m_read, fresh.m_read);
    std::swap(m_capacity, fresh.m_capacity);
    return true;
}

// ---- Priority queues: tag, count, the priorities, then the values ----

char* CDS_Priority::WriteText() const {
    CDsTextStream stream;
    stream.WriteS32(DS_TAG_PRIORITY);
    stream.WriteS32(m_count);
    WriteAll(stream, m_priorities, m_count);
    WriteAll(stream, m_values, m_count);
    return stream.ToHex();
}

bool CDS_Priority::ReadText(const char* text, bool legacy) {
    auto stream = DsText_Open(text, DS_TAG_PRIORITY);
    int32_t count;
    // Each entry takes two records, a priority and a value, so a legacy entry needs at least 32
    // bytes.
    if (!stream || !DsText_ReadCount(*stream, count, 2 * ValueBytes(legacy))) return false;
    CDS_Priority read;
    if (!DsSlots_Reserve(read.m_values, count) || !DsSlots_Reserve(read.m_priorities, count)) return false;
    read.m_count = read.m_capacity = count;
    // All priorities come before the first value, as WriteText puts them; entry i is made of
    // record i of each run.
    if (!DsValue_ReadAll(read.m_priorities, count, *stream, legacy) ||
        !DsValue_ReadAll(read.m_values, count, *stream, legacy))
        return false;
    Clear();
    std::swap(m_values, read.m_values);
    std::swap(m_priorities, read.m_priorities);
    std::swap(m_count, read.m_count);
    std::swap(m_capacity, read.m_capacity);
    return true;
}

// ---- Grids: tag, width, height, then the cells column by column ----

char* CDS_Grid::WriteText() const {
    CDsTextStream stream;
    stream.WriteS32(DS_TAG_GRID);
    stream.WriteS32(m_width);
    stream.WriteS32(m_height);
    // The height runs fastest: a grid 2 wide and 3 high gives (0,0), (0,1), (0,2), then (1,0).
    // ReadText must loop the same way.
    for (int32_t x = 0; x < m_width && m_cells; ++x)
        for (int32_t y = 0; y < m_height; ++y) DsValue_Write(stream, *Cell(x, y));
    return stream.ToHex();
}

bool CDS_Grid::ReadText(const char* text, bool legacy) {
    auto stream = DsText_Open(text, DS_TAG_GRID);
    int32_t width, height;
    if (!stream || !stream->ReadS32(width) || !stream->ReadS32(height) || width < 0 || height < 0) return false;
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the
    // check.
    if (int64_t(width) * height > int64_t(stream->Remaining()) / ValueBytes(legacy)) return false;
    // Starts empty and is sized by SetSize, whose result tells whether the cells could be had.
    CDS_Grid read(0, 0);
    if (!read.SetSize(width, height)) return false;
    for (int32_t x = 0; x < read.m_width; ++x)
        for (int32_t y = 0; y < read.m_height; ++y)
            if (!DsValue_Read(*read.Cell(x, y), *stream, legacy)) return false;
    Release();
    std::swap(m_cells, read.m_cells);
    std::swap(m_width, read.m_width);
    std::swap(m_height, read.m_height);
    return true;
}
