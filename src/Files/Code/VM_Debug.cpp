/*
 * Turns a place in the bytecode into a source line. VMDebug_FindEntry picks the pair that covers a
 * code offset, and its result, null included, can go straight to VMDebug_GetLine for the number or
 * to VMDebug_GetLineText for the text. Both limit the pair's position to the text in the same way,
 * then look for line starts around it.
 */
#include "Files/Code/VM_Debug.h"

#include <cstdlib>
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Platform/MemoryManager.h"

const uint8_t* VMDebug_FindEntry(const VMBuffer* table, uint32_t offset) {
    if (!table || !table->data || table->size < 8) return nullptr;
    int32_t count = table->size / 8;
    const uint8_t* found = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* pair = table->data + 8 * i;
        // The ascending order lets the search stop at the first pair beyond the offset: with pairs
        // at 0, 12 and 40, offset 20 gives the one at 12.
        if (ReadU32(pair) > offset) break;
        found = pair;
    }
    return found;
}

namespace {

// The pair's position, limited to the text's last character.
int32_t PairPosition(const uint8_t* pair, const char* text) {
    int32_t position = int32_t(ReadU32(pair + 4));
    int32_t length = int32_t(std::strlen(text));
    // An empty text makes this -1, which the return below raises to 0.
    if (position > length - 1) position = length - 1;
    return position < 0 ? 0 : position;
}

}  // namespace

int32_t VMDebug_GetLine(const uint8_t* pair, const char* text, char** name) {
    if (name) *name = nullptr;
    if (!pair) return -1;
    if (!text) text = "";
    int32_t feeds = 0;
    for (int32_t at = PairPosition(pair, text); at > 0; --at) {
        // A line feed just before at means that a line starts at at; feeds counts such starts
        // while walking back.
        if (text[at - 1] != '\n') continue;
        const char* line = text + at;
        if (std::strncmp(line, "#line ", 6) != 0) {
            ++feeds;
            continue;
        }
        const char* nameStart = line + 6;
        const char* nameEnd = nameStart;
        while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\n' && *nameEnd != '\r') ++nameEnd;
        int32_t number = int32_t(std::strtol(nameEnd, nullptr, 10));
        if (name) {
            size_t length = size_t(nameEnd - nameStart);
            *name = static_cast<char*>(MEM_ALLOC(length + 1, false));
            std::memcpy(*name, nameStart, length);
            (*name)[length] = '\0';
        }
        // The directive numbers the line after it, and that line has already added one to feeds:
        // two lines below "#line foo 10", feeds is 2 and the result 11.
        return number + feeds - 1;
    }
    return feeds + 1;
}

const char* VMDebug_GetLineText(const uint8_t* pair, const char* text) {
    static char buffer[256];
    if (!pair) return "<unknown source line>";
    if (!text) text = "";
    int32_t position = PairPosition(pair, text);
    int32_t lineStart = 0;
    for (int32_t at = 0; at < position; ++at)
        if (text[at] == '\n') lineStart = at + 1;
    size_t n = 0;
    // Stopping at 255 leaves the last byte of the buffer for the terminator.
    for (const char* c = text + lineStart; *c && *c != '\r' && *c != '\n' && n < 255; ++c) buffer[n++] = *c;
    buffer[n] = '\0';
    return buffer;
}
