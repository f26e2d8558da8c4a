#pragma once
// CRC-32 over the reflected polynomial 0xEDB88320, kept without the final inversion: the
// result is the complement of the usual CRC-32. The container maps hash their keys with it.
#include <cstdint>

// Builds the table; run once at start-up before any hashing.
void CRC32_Init();
// An empty text or a length below 1 gives 0xFFFFFFFF.
uint32_t CRC32_String(const char* text);
uint32_t CRC32_Buffer(const void* bytes, int length);
