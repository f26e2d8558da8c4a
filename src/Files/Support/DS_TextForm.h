#pragma once
// The binary text forms of stacks, queues, lists, priority queues and grids: a tag, the sizes
// and the values, little-endian, written as two upper-case hexadecimal digits per byte. Texts
// come from anywhere, so reading checks every count and length against the bytes that remain
// and refuses a damaged text whole.
#include <cstdint>
#include <memory>

#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/ValueStream.h"

constexpr int32_t DS_TAG_STACK = 101;
constexpr int32_t DS_TAG_QUEUE = 201;
constexpr int32_t DS_TAG_LIST = 301;
constexpr int32_t DS_TAG_PRIORITY = 501;
constexpr int32_t DS_TAG_GRID = 601;

// The forms' byte stream: a text is an int32 byte length and its bytes (length 0 for a missing
// text, which reads back as an empty one).
class CDsTextStream : public CMemoryValueStream {
public:
    using CMemoryValueStream::CMemoryValueStream;
    void WriteString(const char* text) override;
    char* ReadString(bool& ok) override;
    // The bytes written, as hexadecimal text (a new block).
    char* ToHex() const;
};

// The bytes of a form after its tag; null when the text holds anything but hexadecimal digits
// (an odd last digit is ignored) or does not start with the tag.
std::unique_ptr<CDsTextStream> DsText_Open(const char* text, int32_t tag);
// A count of items of at least bytesEach bytes each that the stream can still hold.
bool DsText_ReadCount(IValueStream& stream, int32_t& count, int64_t bytesEach);

// One value record: the whole kind word, then a real's double, a text's length and bytes, or an
// array's rows; a value with container marks is written as its kind word alone.
void DsValue_Write(IValueStream& stream, const ScriptValue& value);
// Reads a record into a slot that holds nothing; the legacy record is {kind, double, text} for
// every value. Marks are dropped. False for a damaged record (the slot is still safe to release).
bool DsValue_Read(ScriptValue& value, IValueStream& stream, bool legacy);
// Reads count records into zero-filled slots; false at the first damaged one.
bool DsValue_ReadAll(ScriptValue* values, int32_t count, IValueStream& stream, bool legacy);
