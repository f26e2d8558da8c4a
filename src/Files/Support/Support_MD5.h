#pragma once
// MD5 message digest (RFC 1321). After MD5_Final the 16-byte digest is in the context.
#include <cstdint>

struct MD5Context {
    uint32_t count[2];     // bits hashed, low word first
    uint32_t state[4];
    uint8_t buffer[64];
    uint8_t digest[16];
};

void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const void* bytes, uint32_t length);
void MD5_Final(MD5Context* context);
