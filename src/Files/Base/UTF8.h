#pragma once
// Stepping through UTF-8 text one character at a time. Characters are 16-bit code points: one-,
// two- and three-byte sequences only; continuation bytes are not checked.
#include <cstdint>

// The code point at text; advances text past it (a four-byte sequence is read as three bytes).
uint16_t utf8_decode_char(const char*& text);
// Writes 1 to 3 bytes of code (no terminator) at out and advances out.
void utf8_encode_char(char*& out, uint16_t code);
// The number of characters before the terminator.
int utf8_char_count(const char* text);
// 0 when the first n characters of a and b are equal (both ending early counts as equal), else
// the first differing code points' difference a - b.
int utf8_strncmp(const char* a, const char* b, int n);
