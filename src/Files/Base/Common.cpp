#include "Files/Base/Common.h"

#include <cstring>
#include <string>

#include "Platform/MemoryManager.h"

namespace {

// Copies text into *block, reusing the block when it is large enough.
void AssignBytes(char** block, const char* text, size_t length) {
    if (MemoryManager::GetSize(*block) < length + 1) {
        MemoryManager::Free(*block);
        *block = static_cast<char*>(MEM_ALLOC(length + 1, false));
    }
    std::memmove(*block, text, length);
    (*block)[length] = '\0';
}

}  // namespace

char* String_Concat(char* dest, std::initializer_list<const char*> texts) {
    // Joined aside first: a text may lie in dest, which the resize can move.
    std::string joined;
    for (const char* text : texts)
        if (text) joined += text;
    if (joined.empty()) return nullptr;
    char* result = static_cast<char*>(MemoryManager::Realloc(dest, joined.size() + 1, __FILE__, __LINE__));
    std::memcpy(result, joined.c_str(), joined.size() + 1);
    return result;
}

char* String_Duplicate(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(MEM_ALLOC(length + 1, false));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void AssignTrimmed(char** block, const char* text) {
    if (!text) {
        MemoryManager::Free(*block);
        *block = nullptr;
        return;
    }
    const char* start = text;
    const char* end = text + std::strlen(text);
    while (start < end && IsBlank(*start)) ++start;
    while (end > start && IsBlank(end[-1])) --end;
    AssignBytes(block, start, static_cast<size_t>(end - start));
}

char16_t* String_ToWide(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    auto* wide = static_cast<char16_t*>(MEM_ALLOC(2 * (length + 1), false));
    for (size_t i = 0; i < length; ++i)
        wide[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
    wide[length] = 0;
    return wide;
}

char* String_FromWide(const char16_t* text) {
    size_t length = 0;
    while (text && text[length]) ++length;
    char* narrow = static_cast<char*>(MEM_ALLOC(length + 1, false));
    for (size_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
    narrow[length] = '\0';
    return narrow;
}

int Text_HashToNewline(char* text) {
    if (!text) return 0;
    // '#' and '\\' never occur inside a UTF-8 sequence, so the text is rewritten byte by byte
    // and a character is counted at each byte that starts one.
    char* out = text;
    int count = 0;
    for (const char* in = text; *in; ++in) {
        char c = *in;
        if (c == '#' && out > text && out[-1] == '\\') {
            out[-1] = '#';
            continue;
        }
        *out++ = c == '#' ? '\r' : c;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    *out = '\0';
    return count;
}
