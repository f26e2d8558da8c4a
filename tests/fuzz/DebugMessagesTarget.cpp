// What a remote debugger sends, walked as the link walks a debugger's received bytes: the input
// is cut into pieces that arrive one at a time (a length byte, 255: all that is left, then the
// bytes), joined while a message is not whole; frames that do not start with the two header
// words, and malformed messages, drop what is pending as the link does when it cuts the
// debugger off.
#include <cstdint>
#include <vector>

#include "FuzzRunner.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Debug/Debug_Messages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> pending;
    DebugReply reply;
    size_t at = 0;
    while (at < size) {
        const uint8_t code = data[at++];
        const size_t left = size - at;
        const size_t length = code == 255 || code + 1u > left ? left : code + 1u;
        pending.insert(pending.end(), data + at, data + at + length);
        at += length;
        while (pending.size() >= 8) {
            if (ReadU32(pending.data()) != kDebugMagic || ReadU32(pending.data() + 4) != kDebugHeaderSize) {
                pending.clear();
                break;
            }
            DebugFrame frame = Debug_ProcessMessage(pending.data(), int32_t(pending.size()), &reply);
            if (frame.consumed < 0) pending.clear();
            if (frame.consumed <= 0) break;
            if (!reply.Empty()) {
                const std::vector<uint8_t>& out = reply.Finish();
                if (ReadU32(out.data() + 4) != out.size()) __builtin_trap();
            }
            pending.erase(pending.begin(), pending.begin() + frame.consumed);
        }
    }
    return 0;
}
