// A buffer loaded with the input's bytes, then typed reads, seeks, peeks and text reads that the
// same bytes drive. The first byte picks the kind of buffer and its alignment.
#include <cstdint>

#include "FuzzRunner.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Variable/ScriptValue.h"
#include "Platform/MemoryManager.h"

namespace {

// The bytes the operations take their arguments from, one after another; zero once used up.
struct Program {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(Byte()) << (8 * i);
        return int32_t(value);
    }
};

IBuffer* MakeBuffer(uint8_t kind, int32_t size) {
    const int32_t type = kind % 6;
    const int32_t alignment = 1 << ((kind >> 3) % 11);
    if (type == BUFFER_FAST) return new Buffer_Fast(size, type, alignment);
    if (type == BUFFER_NETWORK) return new Buffer_Network(size, type, alignment);
    return new Buffer_Standard(size, type, alignment);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* bytes = data + 1;
    const int32_t length = int32_t(size - 1);
    IBuffer* buffer = MakeBuffer(data[0], length);
    buffer->CopyFromMemory(bytes, length, 0, -1, 0, false, false, false);
    Program program{bytes, size_t(length)};
    for (int steps = 0; program.More() && steps < 4096; ++steps) {
        ScriptValue value{};
        switch (program.Byte() % 5) {
            case 0:
                buffer->Read(program.Byte() % 14, value);
                break;
            case 1:
                buffer->Seek(program.Byte() % 3, program.Word());
                break;
            case 2:
                buffer->Peek(program.Word(), program.Byte() % 14, value);
                break;
            case 3:
                MemoryManager::Free(buffer->ReadString());
                break;
            case 4: {
                uint8_t raw[64];
                buffer->ReadBytes(raw, 1, program.Byte() % sizeof raw);
                break;
            }
        }
        ScriptValue_Free(value);
    }
    delete buffer;
    return 0;
}
