// Media-control commands, one per line, as the CD and MP3 built-ins send them. A "@" in a line
// stands for a file holding the whole input, so "open" also meets bytes that are not MP3.
#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Host/Media/MediaControl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = FuzzRunner_WriteGame(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    char reply[64];
    size_t start = 0;
    for (int line = 0; line < 64 && start <= input.size(); ++line) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string command;
        for (size_t i = start; i < end; ++i) {
            if (input[i] == '@') command += path;
            else if (input[i] != '\0') command += input[i];
        }
        const uint32_t error = Media_SendString(command.c_str(), reply, sizeof reply);
        Media_ErrorText(error, reply, sizeof reply);
        start = end + 1;
    }
    Media_CloseAll();
    return 0;
}
