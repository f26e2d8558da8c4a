#pragma once
// The frames a remote debugger sends and the replies the runner builds for them. Every message
// starts with {0xBE11C0DE, 44, command, argument 1, argument 2}; a fixed-length command is 44
// bytes, a variable-length one is as long as its argument 1 says, its payload from byte 16.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kDebugMagic = 0xBE11C0DE;
constexpr uint32_t kDebugHeaderSize = 44;
constexpr int32_t kDebugReplyHeaderSize = 12;
// A variable-length message is at least its four leading words and at most 64 MiB.
constexpr uint32_t kDebugMinLength = 16;
constexpr uint32_t kDebugMaxLength = 64u << 20;

enum DebugCommand : uint32_t {
    kDebugStatus = 1,
    kDebugGameStructure = 2,
    kDebugPause = 3,
    kDebugRun = 4,
    kDebugStep = 6,
    kDebugInstances = 7,
    kDebugBreakpoints = 8,
    kDebugWatches = 9,
    kDebugUpdate = 10,
    kDebugArrays = 11,
    kDebugDataStructures = 12,
    kDebugRestart = 13,
    kDebugSelectedInstance = 14,
    kDebugBuffers = 15,
    kDebugSetEntry = 16,
    kDebugImages = 17,
};

// A reply under construction: the header, then little-endian fields.
class DebugReply {
public:
    void Begin(uint32_t command);
    void U8(uint8_t value) { m_bytes.push_back(value); }
    void U32(uint32_t value);
    void U64(uint64_t value);
    void F32(float value);
    void F64(double value);
    // A word written now and filled in later (counts written last): its position.
    size_t Reserve();
    void Patch(size_t position, uint32_t value);
    void Text(const char* text);
    // Writes the total length into the header; the bytes to send.
    const std::vector<uint8_t>& Finish();
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    bool Empty() const { return m_bytes.empty(); }
    void Clear() { m_bytes.clear(); }

private:
    std::vector<uint8_t> m_bytes;
};

// A variable-length request's payload, read from offset 16 up to its stated length. Every read
// checks what is left: a read past the end fails and the message is malformed.
class DebugRequest {
public:
    DebugRequest(const uint8_t* bytes, uint32_t length) : m_bytes(bytes), m_length(length) {}
    bool U32(uint32_t* value);
    bool S32(int32_t* value);
    bool U64(uint64_t* value);
    bool F64(double* value);
    // u32 n, then n bytes (pointed at in the message).
    bool Block(const uint8_t** bytes, uint32_t* count);
    uint32_t Left() const { return m_length - m_position; }

private:
    const uint8_t* m_bytes;
    uint32_t m_length;
    uint32_t m_position = 16;
};

// The outcome of one frame at the front of the received bytes.
struct DebugFrame {
    int32_t consumed;  // > 0: the bytes the message used; 0: not whole yet; < 0: malformed
};

// Handles the message at the start of count received bytes (they start with the two header
// words); a reply, when the command has one, is left in reply (emptied first).
DebugFrame Debug_ProcessMessage(const uint8_t* bytes, int32_t count, DebugReply* reply);
