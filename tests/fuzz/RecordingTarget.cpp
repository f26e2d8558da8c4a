// An input recording played back: every frame of the file read into the step state.
#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Files/IO/IO_Input.h"
#include "Zorvex.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = FuzzRunner_WriteGame(data, size);
    Switches.record = false;
    Switches.playback = true;
    Switches.recordFile = path.data();
    IO_OpenRecording();
    for (size_t frame = 0; frame <= size / kInputFrameSize; ++frame) IO_ReadFrame();
    IO_CloseRecording();
    Switches.playback = false;
    Switches.recordFile = nullptr;
    return 0;
}
