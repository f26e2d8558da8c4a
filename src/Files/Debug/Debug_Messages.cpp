/*
 * Packs and unpacks the debugger's binary messages and passes each request to the code that
 * answers it. Debug_ProcessMessage takes the bytes received so far, decides whether a whole
 * message is there, and reports how many bytes it used. Handlers pull fields through DebugRequest,
 * which refuses to read past the message, and append to DebugReply. Begin must come before a
 * reply's fields and Finish after them, as the total length is known only then.
 */
#include "Files/Debug/Debug_Messages.h"

#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/Debug_ExecutionControl.h"
#include "Files/Debug/Debug_GameData.h"
#include "Files/Debug/Debug_Lookups.h"

void DebugReply::Begin(uint32_t command) {
    m_bytes.clear();
    U32(kDebugMagic);
    // Holds the place of the total length at offset 4, which Finish fills in.
    U32(0);
    U32(command);
}

void DebugReply::U32(uint32_t value) {
    // Lowest byte first on any host; 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(uint8_t(value >> shift));
}

void DebugReply::U64(uint64_t value) {
    U32(uint32_t(value));
    U32(uint32_t(value >> 32));
}

void DebugReply::F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
}

void DebugReply::F64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    U64(bits);
}

size_t DebugReply::Reserve() {
    U32(0);
    // Returns a position, not a pointer, because later appends may move the bytes. Patch takes
    // this position once the value is known.
    return m_bytes.size() - 4;
}

void DebugReply::Patch(size_t position, uint32_t value) { WriteU32(m_bytes.data() + position, value); }

void DebugReply::Text(const char* text) {
    if (!text) text = "<null>";
    const size_t length = std::strlen(text);
    // The length counts the closing zero: "ab" is sent as 3, then both letters and the zero.
    U32(uint32_t(length + 1));
    m_bytes.insert(m_bytes.end(), text, text + length + 1);
}

const std::vector<uint8_t>& DebugReply::Finish() {
    // The length covers the header too. An empty reply has no length field and stays empty.
    if (m_bytes.size() >= 8) WriteU32(m_bytes.data() + 4, uint32_t(m_bytes.size()));
    return m_bytes;
}

bool DebugRequest::U32(uint32_t* value) {
    if (Left() < 4) return false;
    *value = ReadU32(m_bytes + m_position);
    m_position += 4;
    return true;
}

bool DebugRequest::S32(int32_t* value) {
    uint32_t word;
    if (!U32(&word)) return false;
    *value = int32_t(word);
    return true;
}

bool DebugRequest::U64(uint64_t* value) {
    uint32_t low, high;
    // Testing for all 8 bytes first means a short request fails without consuming the low half.
    if (Left() < 8 || !U32(&low) || !U32(&high)) return false;
    *value = uint64_t(high) << 32 | low;
    return true;
}

bool DebugRequest::F64(double* value) {
    uint64_t bits;
    if (!U64(&bits)) return false;
    std::memcpy(value, &bits, 8);
    return true;
}

bool DebugRequest::Block(const uint8_t** bytes, uint32_t* count) {
    // The caller gets a pointer into the message, not a copy, so it is valid only as long as the
    // received bytes are.
    if (!U32(count) || Left() < *count) return false;
    *bytes = m_bytes + m_position;
    m_position += *count;
    return true;
}

namespace {

// For these commands the word at offset 12 is the whole message's length; for the others it is an
// ordinary argument.
bool IsVariableLength(uint32_t command) {
    switch (command) {
        case kDebugInstances:
        case kDebugBreakpoints:
        case kDebugWatches:
        case kDebugArrays:
        case kDebugDataStructures:
        case kDebugBuffers:
        case kDebugSetEntry:
        case kDebugImages:
            return true;
        default:
            return false;
    }
}

// A variable-length request: the breakpoints change the table, the others are answered. False
// for a malformed payload.
bool Debug_HandleRequest(uint32_t command, DebugRequest& request, DebugReply* reply) {
    // Returns before Begin, so setting breakpoints sends no reply.
    if (command == kDebugBreakpoints) return Debug_HandleBreakpoints(request);
    reply->Begin(command);
    switch (command) {
        case kDebugInstances: return Debug_HandleInstances(request, reply);
        case kDebugWatches: return Debug_HandleWatches(request, reply);
        case kDebugArrays: return Debug_HandleArrays(request, reply);
        case kDebugDataStructures: return Debug_HandleDataStructures(request, reply);
        case kDebugBuffers: return Debug_HandleBuffers(request, reply);
        case kDebugSetEntry: return Debug_HandleSetEntry(request, reply);
        case kDebugImages: return Debug_HandleImages(request, reply);
        default: return true;
    }
}

}  // namespace

// The result is the number of bytes used: 0 asks for more input, and -1 reports a message that
// cannot be processed.
DebugFrame Debug_ProcessMessage(const uint8_t* bytes, int32_t count, DebugReply* reply) {
    reply->Clear();
    if (count < 16) return {0};
    const uint32_t command = ReadU32(bytes + 8);
    const uint32_t argument1 = ReadU32(bytes + 12);
    if (IsVariableLength(command)) {
        // Checked before waiting for the rest, as an absurd length would otherwise hold up the
        // connection for bytes that never come.
        if (argument1 < kDebugMinLength || argument1 > kDebugMaxLength) {
            DebugConsole->Output("Debugger message %u: length %u is out of range\n", command, argument1);
            return {-1};
        }
        if (uint32_t(count) < argument1) return {0};
        DebugRequest request(bytes, argument1);
        if (!Debug_HandleRequest(command, request, reply)) {
            DebugConsole->Output("Debugger message %u is malformed\n", command);
            return {-1};
        }
        return {int32_t(argument1)};
    }
    if (count < int32_t(kDebugHeaderSize)) return {0};
    const uint32_t argument2 = ReadU32(bytes + 16);
    switch (command) {
        case kDebugStatus: Debug_HandleStatus(reply, argument1, argument2); break;
        case kDebugGameStructure: Debug_SendGameStructure(reply); break;
        case kDebugPause: Debug_Pause(); break;
        case kDebugRun: Debug_Run(); break;
        case kDebugStep: Debug_HandleStep(int32_t(argument1)); break;
        case kDebugUpdate: Debug_GetUpdate(reply, argument1); break;
        case kDebugRestart: Debug_Restart(); break;
        case kDebugSelectedInstance: Debug_HandleSelectedInstance(reply); break;
        // An unknown command is still consumed as one fixed-size message, without a reply.
        default: break;
    }
    return {int32_t(kDebugHeaderSize)};
}
