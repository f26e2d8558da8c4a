#include "Files/Debug/Debug_Messages.h"

#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/Debug_ExecutionControl.h"

void DebugReply::Begin(uint32_t command) {
    m_bytes.clear();
    U32(kDebugMagic);
    U32(0);
    U32(command);
}

void DebugReply::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(uint8_t(value >> shift));
}

void DebugReply::U64(uint64_t value) {
    U32(uint32_t(value));
    U32(uint32_t(value >> 32));
}

void DebugReply::Text(const char* text) {
    const size_t length = std::strlen(text);
    U32(uint32_t(length + 1));
    m_bytes.insert(m_bytes.end(), text, text + length + 1);
}

const std::vector<uint8_t>& DebugReply::Finish() {
    if (m_bytes.size() >= 8) WriteU32(m_bytes.data() + 4, uint32_t(m_bytes.size()));
    return m_bytes;
}

namespace {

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

}  // namespace

DebugFrame Debug_ProcessMessage(const uint8_t* bytes, int32_t count, DebugReply* reply) {
    reply->Clear();
    if (count < 16) return {0};
    const uint32_t command = ReadU32(bytes + 8);
    const uint32_t argument1 = ReadU32(bytes + 12);
    if (IsVariableLength(command)) {
        if (argument1 < kDebugMinLength || argument1 > kDebugMaxLength) {
            DebugConsole->Output("Debugger message %u: length %u is out of range\n", command, argument1);
            return {-1};
        }
        if (uint32_t(count) < argument1) return {0};
        // The commands with payloads are answered by their own handlers as they are built.
        return {int32_t(argument1)};
    }
    if (count < int32_t(kDebugHeaderSize)) return {0};
    const uint32_t argument2 = ReadU32(bytes + 16);
    switch (command) {
        case kDebugStatus: Debug_HandleStatus(reply, argument1, argument2); break;
        case kDebugPause: Debug_Pause(); break;
        case kDebugRun: Debug_Run(); break;
        case kDebugRestart: Debug_Restart(); break;
        case kDebugSelectedInstance: Debug_HandleSelectedInstance(reply); break;
        default: break;
    }
    return {int32_t(kDebugHeaderSize)};
}
