#pragma once
// A block of bytecode or of its line table: a byte size and the bytes. The base class borrows
// its bytes (a code object made from a game-file entry points into the game file's image); a
// buffer that owns its bytes derives from it and frees them in its destructor. The virtual
// machine keeps the block's translated form with it (VM_Translate.h).
#include <cstdint>

struct VMTranslation;

class VMBuffer {
public:
    VMBuffer() = default;
    VMBuffer(int32_t bytes, uint8_t* words) : size(bytes), data(words) {}
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    int32_t size = 0;
    uint8_t* data = nullptr;
    VMTranslation* translation = nullptr;  // made on the block's first run
    VMTranslation* placed = nullptr;       // the translation once the loop has placed its records
};
