/*
 * Hashes bytes one at a time: SHA1_Update fills a 64-byte block in the context, and ProcessBlock
 * folds each full block into the five running digest words. SHA1_Init must come first, then the
 * data in pieces of any size, then SHA1_Final, which adds the padding and the bit length.
 * Corrupted is sticky: once set, later updates are ignored and SHA1_Final fails until SHA1_Init
 * clears the context.
 */
#include "Files/Support/Support_SHA1.h"

#include <cstring>

namespace {

uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(SHA1Context* context) {
    static const uint32_t kRound[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const uint8_t* b = context->Message_Block + 4 * t;
        w[t] = static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
    for (int t = 16; t < 80; ++t) w[t] = Rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = context->Message_Digest[0], b = context->Message_Digest[1], c = context->Message_Digest[2];
    uint32_t d = context->Message_Digest[3], e = context->Message_Digest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        // t / 20 changes the constant every 20 rounds: t = 59 takes entry 2, t = 60 entry 3.
        uint32_t temp = Rotate(a, 5) + f + e + w[t] + kRound[t / 20];
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = temp;
    }
    context->Message_Digest[0] += a;
    context->Message_Digest[1] += b;
    context->Message_Digest[2] += c;
    context->Message_Digest[3] += d;
    context->Message_Digest[4] += e;
    // SHA1_Update and the second fill loop of SHA1_Final both rely on the index being back at 0.
    context->Message_Block_Index = 0;
}

}  // namespace

void SHA1_Init(SHA1Context* context) {
    std::memset(context, 0, sizeof *context);
    context->Message_Digest[0] = 0x67452301;
    context->Message_Digest[1] = 0xEFCDAB89;
    context->Message_Digest[2] = 0x98BADCFE;
    context->Message_Digest[3] = 0x10325476;
    context->Message_Digest[4] = 0xC3D2E1F0;
}

void SHA1_Update(SHA1Context* context, const void* bytes, uint32_t length) {
    if (context->Computed) context->Corrupted = true;
    if (context->Corrupted) return;
    const auto* input = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < length; ++i) {
        context->Message_Block[context->Message_Block_Index++] = input[i];
        context->Length_Low += 8;
        // The low word grows in steps of 8, so it wraps to exactly 0, after 2^29 bytes, and the
        // carry is seen there.
        if (context->Length_Low == 0 && ++context->Length_High == 0) {
            context->Corrupted = true;
            return;
        }
        if (context->Message_Block_Index == 64) ProcessBlock(context);
    }
}

bool SHA1_Final(SHA1Context* context) {
    if (context->Corrupted) return false;
    if (context->Computed) return true;
    int& index = context->Message_Block_Index;
    context->Message_Block[index++] = 0x80;
    // The last 8 bytes of the final block hold the length. With 55 bytes pending the index is now
    // 56 and the length fits; with 56 it is 57, so this block is zero-filled and hashed, and the
    // length goes into another one.
    if (index > 56) {
        while (index < 64) context->Message_Block[index++] = 0;
        ProcessBlock(context);
    }
    while (index < 56) context->Message_Block[index++] = 0;
    for (int i = 0; i < 4; ++i) {
        context->Message_Block[56 + i] = static_cast<uint8_t>(context->Length_High >> (24 - 8 * i));
        context->Message_Block[60 + i] = static_cast<uint8_t>(context->Length_Low >> (24 - 8 * i));
    }
    ProcessBlock(context);
    context->Computed = true;
    return true;
}
