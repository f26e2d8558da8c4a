/*
 * Converts between UTF-8 and 16-bit code points. Decoding, counting and comparing share one rule
 * for a sequence's length, so they agree on where characters begin even in malformed text.
 */
#include "Files/Base/UTF8.h"

namespace {

// 1, 2 or 3 by the first byte; a sequence cut short by the terminator ends before it, so
// stepping never passes the end of the text.
int SequenceLength(const unsigned char* p) {
    // Above 0x7F only bit 0x20 decides: 0xC3 lacks it and takes two bytes, 0xE2 has it and takes
    // three.
    int length = p[0] < 0x80 ? 1 : (p[0] & 0x20) == 0 ? 2 : 3;
    for (int i = 1; i < length; ++i)
        if (p[i] == 0) return i;
    return length;
}

}  // namespace

uint16_t utf8_decode_char(const char*& text) {
    auto* p = reinterpret_cast<const unsigned char*>(text);
    uint32_t code;
    int length = SequenceLength(p);
    if (p[0] < 0x80)
        code = p[0];
    else if ((p[0] & 0x20) == 0)
        code = (p[0] & 0x1Fu) * 64 + (length > 1 ? p[1] & 0x3Fu : 0);
    else
        code = (uint32_t(p[0]) * 64 + (length > 1 ? p[1] & 0x3Fu : 0)) * 64 + (length > 2 ? p[2] & 0x3Fu : 0);
    text += length;
    // The cast drops the marker bits left in a three-byte lead: E2 82 AC gives 0xE20AC, hence
    // 0x20AC.
    return uint16_t(code);
}

void utf8_encode_char(char*& out, uint16_t code) {
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | ((code >> 6) & 0x1F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xE0 | ((code >> 12) & 0x0F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
}

int utf8_char_count(const char* text) {
    int count = 0;
    if (!text) return 0;
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; p += SequenceLength(p)) ++count;
    return count;
}

int utf8_strncmp(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        // A text that has ended yields 0 without advancing, so the shorter one compares as
        // smaller.
        int ca = *a ? utf8_decode_char(a) : 0;
        int cb = *b ? utf8_decode_char(b) : 0;
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}
