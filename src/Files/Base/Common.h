#pragma once
// Text helpers of the support library. Texts are NUL-terminated byte strings (UTF-8 where they
// come from the game); every result is a memory-manager block the caller owns.
#include <cstdint>
#include <initializer_list>

// Resizes dest to hold the non-empty texts one after another; null (dest untouched) when all are empty.
char* String_Concat(char* dest, std::initializer_list<const char*> texts);
char* String_Duplicate(const char* text);
// Stores a copy of text with the characters 1 to 32 trimmed from both ends; null text frees the block.
void AssignTrimmed(char** block, const char* text);
// Bytes widen by sign extension; narrowing keeps the low byte of each unit.
char16_t* String_ToWide(const char* text);
char* String_FromWide(const char16_t* text);
// Turns "#" into carriage returns (and "\#" into "#") in place; returns the characters written.
int Text_HashToNewline(char* text);

// Blanks, for trimming and tokenising, are exactly the codes 1 to 32.
inline bool IsBlank(char c) {
    auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}
