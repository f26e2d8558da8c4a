/*
 * Converts bytes to Base64 characters and back, three bytes to four characters at a time. The
 * encoder looks characters up in kAlphabet and the decoder reverses that through Base64_Index, so
 * the two must keep the same order.
 */
#include "Files/Support/Support_Base64.h"

#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

bool Base64_IsChar(char c) { return Base64_Index(c) >= 0; }

int Base64_Index(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int64_t Base64_Encode(const void* source, int64_t length, char* destination) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    int64_t out = 0;
    for (int64_t i = 0; i < length; i += 3) {
        int64_t left = length - i;
        // Bytes past the end count as 0, and '=' then replaces the characters that carry none of
        // the data: the single byte "M" becomes "TQ==".
        uint8_t b0 = bytes[i], b1 = left > 1 ? bytes[i + 1] : 0, b2 = left > 2 ? bytes[i + 2] : 0;
        char group[4] = {kAlphabet[b0 >> 2], kAlphabet[((b0 & 3) << 4) | (b1 >> 4)],
                         kAlphabet[((b1 & 15) << 2) | (b2 >> 6)], kAlphabet[b2 & 63]};
        if (left < 3) group[3] = '=';
        if (left < 2) group[2] = '=';
        std::memcpy(destination + out, group, 4);
        out += 4;
        if (left < 3) destination[out] = '\0';
    }
    return out;
}

int64_t Base64_Decode(const char* text, int64_t destinationSize, uint8_t* destination, bool terminate) {
    int64_t written = 0;
    // Output beyond the limit is dropped silently while the text is still scanned, so a short
    // buffer shows only in the returned count.
    auto put = [&](int value) {
        if (written < destinationSize - 1) destination[written++] = static_cast<uint8_t>(value);
    };
    int group[4];
    int filled = 0;
    for (const char* c = text ? text : ""; *c && *c != '=' && Base64_IsChar(*c); ++c) {
        group[filled++] = Base64_Index(*c);
        if (filled < 4) continue;
        put((group[0] << 2) + ((group[1] >> 4) & 3));
        put(((group[1] & 15) << 4) | ((group[2] >> 2) & 15));
        put(((group[2] & 3) << 6) + group[3]);
        filled = 0;
    }
    // Two leftover characters hold one byte: "TQ" has indexes 19 and 16, giving 76 + 1 = 77, which
    // is "M". A single leftover character holds too few bits and is ignored.
    if (filled >= 2) put((group[0] << 2) + ((group[1] >> 4) & 3));
    if (filled == 3) put(((group[1] & 15) << 4) | ((group[2] >> 2) & 15));
    if (terminate && written < destinationSize - 1) destination[written] = '\0';
    return written;
}
