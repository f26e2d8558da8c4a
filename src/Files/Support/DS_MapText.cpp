// The text form of maps: per entry one digit (1 when the key is a text, + 2 when the value is),
// ':', the key, ':', the value, with ',' between entries. A text is written as two upper-case
// hexadecimal digits per byte; any other value as the bytes of its payload taken as a double,
// most significant first, stopping where only zero bytes remain (1.0 is 3FF0, 0.0 nothing).
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Support/DS_Map.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendByte(std::string& out, uint8_t byte) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

void Hex_FromText(std::string& out, const char* text) {
    for (const char* c = text ? text : ""; *c; ++c) AppendByte(out, static_cast<uint8_t>(*c));
}

void Hex_FromReal(std::string& out, uint64_t bits) {
    for (int shift = 56; shift >= 0 && (bits << (56 - shift)) != 0; shift -= 8)
        AppendByte(out, static_cast<uint8_t>(bits >> shift));
}

// A field of the text: where it starts and how many characters it has.
struct Field {
    const char* start;
    size_t length;
};

uint8_t ByteAt(const Field& field, size_t i) {
    return static_cast<uint8_t>(HexValue(field.start[2 * i]) << 4 | HexValue(field.start[2 * i + 1]));
}

// Pairs of hexadecimal digits; a real holds at most eight bytes.
bool FieldValid(const Field& field, bool text) {
    if (field.length % 2 != 0 || (!text && field.length > 16)) return false;
    for (size_t i = 0; i < field.length; ++i)
        if (HexValue(field.start[i]) < 0) return false;
    return true;
}

ScriptValue Hex_ToText(const Field& field) {
    size_t length = field.length / 2;
    auto* text = static_cast<char*>(MEM_ALLOC(length + 1, false));
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(ByteAt(field, i));
    text[length] = '\0';
    ScriptValue value{};
    ScriptValue_SetString(value, text);
    return value;
}

ScriptValue Hex_ToReal(const Field& field) {
    ScriptValue value{};
    uint64_t bits = 0;
    for (size_t i = 0; i < field.length / 2; ++i) bits |= uint64_t(ByteAt(field, i)) << (56 - 8 * i);
    value.v64 = static_cast<int64_t>(bits);
    return value;
}

// Walks the entries, calling add (key, value) for each; false at the first thing the writer
// cannot have produced.
template <class Add>
bool ParseEntries(const char* text, Add add) {
    const char* p = text;
    while (*p) {
        int kinds = *p - '0';
        if (kinds < 0 || kinds > 3 || p[1] != ':') return false;
        p += 2;
        Field key{p, std::strcspn(p, ":,")};
        p += key.length;
        if (*p != ':') return false;
        ++p;
        Field value{p, std::strcspn(p, ":,")};
        p += value.length;
        if (*p == ':') return false;
        if (!FieldValid(key, kinds & 1) || !FieldValid(value, kinds & 2)) return false;
        add(kinds & 1 ? Hex_ToText(key) : Hex_ToReal(key), kinds & 2 ? Hex_ToText(value) : Hex_ToReal(value));
        if (*p == ',') ++p;
    }
    return true;
}

}  // namespace

char* CDS_Map::WriteText() const {
    std::string text;
    for (auto it = m_hash.Begin(); !it.AtEnd(); it.Next()) {
        const MapEntry& entry = *it.Value();
        bool keyText = entry.key.kind == VALUE_STRING, valueText = entry.value.kind == VALUE_STRING;
        if (!text.empty()) text += ',';
        text += char('0' + (keyText ? 1 : 0) + (valueText ? 2 : 0));
        text += ':';
        keyText ? Hex_FromText(text, entry.key.str) : Hex_FromReal(text, uint64_t(entry.key.v64));
        text += ':';
        valueText ? Hex_FromText(text, entry.value.str) : Hex_FromReal(text, uint64_t(entry.value.v64));
    }
    return String_Duplicate(text.c_str());
}

bool CDS_Map::ReadText(const char* text) {
    if (!text || !ParseEntries(text, [](ScriptValue key, ScriptValue value) {
            ScriptValue_Free(key);
            ScriptValue_Free(value);
        }))
        return false;
    Release();
    ParseEntries(text, [this](ScriptValue key, ScriptValue value) {
        Append(key, value);
        ScriptValue_Free(key);
        ScriptValue_Free(value);
    });
    return true;
}
