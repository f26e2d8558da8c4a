/*
 * Computes table-driven CRC-32 values of texts and buffers. CRC32_Init must fill the shared table
 * first, since Step looks up each byte there.
 */
#include "Files/Support/Support_CRC32.h"

namespace {

uint32_t g_table[256];

uint32_t Step(uint32_t crc, unsigned char byte) { return g_table[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

}  // namespace

void CRC32_Init() {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Handles the eight bits of the index lowest first, as the reflected polynomial requires.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        g_table[n] = c;
    }
}

uint32_t CRC32_String(const char* text) {
    uint32_t crc = 0xFFFFFFFFu;
    if (!text) return crc;
    for (; *text; ++text) crc = Step(crc, static_cast<unsigned char>(*text));
    return crc;
}

uint32_t CRC32_Buffer(const void* bytes, int length) {
    uint32_t crc = 0xFFFFFFFFu;
    if (!bytes) return crc;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) crc = Step(crc, p[i]);
    return crc;
}
