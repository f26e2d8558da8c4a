#pragma once
// SHA-1 message digest (FIPS 180-1). After SHA1_Final the digest is the five words of
// Message_Digest, most significant byte first.
#include <cstdint>

struct SHA1Context {
    uint32_t Message_Digest[5];
    uint32_t Length_Low;   // bits hashed
    uint32_t Length_High;
    uint8_t Message_Block[64];
    int Message_Block_Index;
    bool Computed;
    bool Corrupted;  // input after the digest was taken, or more than 2^64 bits
};

void SHA1_Init(SHA1Context* context);
void SHA1_Update(SHA1Context* context, const void* bytes, uint32_t length);
// Pads once and leaves the digest; false for a corrupted context.
bool SHA1_Final(SHA1Context* context);
