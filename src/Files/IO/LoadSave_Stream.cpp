/*
 * Holds a whole file in memory and lets script code read, seek and write it like a C stream. An
 * open copies the bytes into the buffer and sets the used length; the read, seek and end tests
 * then measure against that length, and writes push it outward. Nothing reaches the disk until the
 * close, which sends the used bytes to the save area if the stream was opened for writing. A
 * stream must therefore be closed, both to keep its changes and to free it.
 */
#include "Files/IO/LoadSave_Stream.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The length of the number at text (at most n bytes): sign, digits with an optional point (at
// least one digit), then an exponent only when digits follow it. 0 when there is none.
int64_t NumberLength(const uint8_t* text, int64_t n) {
    // Examples: "-1.5e3x" gives 6, "5." gives 2, "2e+" gives 1 because no digit follows the
    // exponent, and "." gives 0.
    int64_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int64_t digits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead on its own, so an incomplete exponent leaves i at the end of the digits.
        int64_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The fixed "C" locale keeps the decimal point a '.' whatever locale the process runs in. It is
// created once, on the first call.
double ParseC(const std::string& number) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, c);
}

}  // namespace

LoadSave_Stream* LoadSave_OpenBytes(const void* data, int64_t size, bool text) {
    auto* stream = new LoadSave_Stream;
    if (size > 0) stream->buffer.WriteBuffer(data, size);
    stream->used = size > 0 ? size : 0;
    // Writing the bytes moved the position to their end, so it goes back for the first read.
    stream->buffer.SetPosition(0);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The mark is stepped over, not removed: used still counts its three bytes, so offsets and a
    // later write-back include them.
    if (text && size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) stream->buffer.SetPosition(3);
    stream->text = text;
    return stream;
}

LoadSave_Stream* LoadSave_FOpen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    // "w" without "r" starts empty even if the file exists, while "r+" keeps the content. "a" on a
    // missing file starts empty too.
    bool text = std::strchr(mode, 't'), read = false, write = false, append = false;
    for (const char* m = mode; *m; ++m) {
        if (*m == 'r') read = true;
        if (*m == 'w' || *m == '+') write = true;
        if (*m == 'a') read = write = append = true;
    }
    LoadSave_Stream* stream = nullptr;
    if (read) {
        int size = 0;
        void* block = LoadSave_ReadBundleFile(path, &size);
        if (!block) block = LoadSave_ReadSaveFile(path, &size);
        if (block) {
            stream = LoadSave_OpenBytes(block, size, text);
            // The stream has its own copy by now, so the loaded block can go.
            MemoryManager::Free(block);
        }
    }
    if (write) {
        if (!stream)
            stream = new LoadSave_Stream;
        else if (append)
            LoadSave_FSeek(stream, 0, 2);
        // The stream owns this copy of the path until LoadSave_FClose frees it.
        stream->path = String_Duplicate(path);
        stream->writeBack = true;
    }
    if (stream) stream->text = text;
    return stream;
}

bool LoadSave_FClose(LoadSave_Stream* stream) {
    if (!stream) return false;
    bool ok = true;
    if (stream->writeBack && stream->path)
        ok = LoadSave_WriteSaveFile(stream->path, stream->buffer.GetData(), static_cast<int>(stream->used));
    MemoryManager::Free(stream->path);
    delete stream;
    return ok;
}

int64_t LoadSave_FTell(LoadSave_Stream* stream) { return stream->buffer.GetPosition(); }

int64_t LoadSave_FSeek(LoadSave_Stream* stream, int64_t offset, int origin) {
    CStream& buffer = stream->buffer;
    switch (origin) {
        case 0: buffer.SetPosition(offset); break;
        case 1: buffer.SetPosition(buffer.GetPosition() + offset); break;
        case 2: buffer.SetPosition(stream->used + offset); break;
        default: break;
    }
    // A seek to before the start ends at 0; an unknown origin leaves the position as it was.
    if (buffer.GetPosition() < 0) buffer.SetPosition(0);
    return buffer.GetPosition();
}

// True as soon as the position reaches the used length, without a read having to fail first as
// with C's feof.
bool LoadSave_FEof(LoadSave_Stream* stream) { return stream->buffer.GetPosition() >= stream->used; }

bool LoadSave_FEoln(LoadSave_Stream* stream) {
    if (LoadSave_FEof(stream)) return true;
    uint8_t c = stream->buffer.GetData()[stream->buffer.GetPosition()];
    return c == '\r' || c == '\n';
}

int LoadSave_FGetC(LoadSave_Stream* stream) {
    int64_t position = stream->buffer.GetPosition();
    stream->buffer.SetPosition(position + 1);
    // A stored 0xFF byte looks the same as the end, so callers that must tell them apart test
    // LoadSave_FEof first.
    return position < stream->used ? stream->buffer.GetData()[position] : 0xFF;
}

int LoadSave_FReadReal(LoadSave_Stream* stream, double* value) {
    *value = 0.0;
    const uint8_t* data = stream->buffer.GetData();
    int64_t position = stream->buffer.GetPosition();
    while (position < stream->used && IsSpace(data[position])) ++position;
    stream->buffer.SetPosition(position);
    if (position >= stream->used) return 0;
    // Only the measured characters reach the parser, so "0x10" reads as 0 and stops before the x.
    int64_t length = NumberLength(data + position, stream->used - position);
    if (length == 0) return 0;
    *value = ParseC(std::string(reinterpret_cast<const char*>(data + position), static_cast<size_t>(length)));
    stream->buffer.SetPosition(position + length);
    return static_cast<int>(length);
}

int64_t LoadSave_FRead(void* memory, int64_t size, int64_t count, LoadSave_Stream* stream) {
    int64_t n = size * count;
    int64_t position = stream->buffer.GetPosition();
    if (!memory || n < 1 || position >= stream->used) return 0;
    // A request past the end is shortened: 3 * 4 bytes with 5 left copies 5.
    if (n > stream->used - position) n = stream->used - position;
    return stream->buffer.ReadBuffer(memory, n);
}

int64_t LoadSave_FWrite(const void* memory, int64_t size, int64_t count, LoadSave_Stream* stream) {
    int64_t written = stream->buffer.WriteBuffer(memory, size * count);
    // Overwriting inside the file leaves its length alone. With 10 bytes used and the position at
    // 4, writing 3 keeps 10, and writing 8 makes it 12.
    if (stream->buffer.GetPosition() > stream->used) stream->used = stream->buffer.GetPosition();
    return written;
}
