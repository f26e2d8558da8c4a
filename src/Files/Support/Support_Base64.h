#pragma once
// Base64 with the standard alphabet (RFC 4648) and '=' padding: buffers, secure map files and
// the base64 built-ins use it.
#include <cstdint>

// Characters needed for length bytes, and a terminator.
inline int64_t Base64_EncodedSize(int64_t length) { return 4 * ((length + 2) / 3) + 1; }

// Writes the characters for length bytes into destination (at least Base64_EncodedSize bytes,
// zero-filled by the caller): a final group of one or two bytes is padded with '=' and followed
// by a NUL; whole groups get no terminator. Returns the number of characters.
int64_t Base64_Encode(const void* source, int64_t length, char* destination);
// Decodes characters up to the end of the text, the first '=' or the first character outside the
// alphabet, writing bytes only while fewer than destinationSize - 1 have been written; four
// characters give three bytes, a final two or three give one or two. With terminate, a NUL
// follows when there is room for it under the same limit. Returns the number of bytes written
// (the NUL not counted).
int64_t Base64_Decode(const char* text, int64_t destinationSize, uint8_t* destination, bool terminate);
// Whether the character is an ASCII letter, a digit, '+' or '/'.
bool Base64_IsChar(char c);
// The character's position in the alphabet, -1 when it has none.
int Base64_Index(char c);
