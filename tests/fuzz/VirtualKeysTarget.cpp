// Virtual keys from outside: the first byte picks "options.ini" text (0) or a saved game's
// virtual-key section (otherwise); the keys read are then hit-tested by a held pointer in the
// middle of a 640 × 480 back buffer.
#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Files/Base/IniFile.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    Constant_RegisterBuiltins();
    g_GraphicsDevice.backBufferWidth = 640;
    g_GraphicsDevice.backBufferHeight = 480;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    IO_CreateVirtualKeys();
    if (data[0] == 0) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        IniFile ini;
        ini.LoadFromString(text.c_str());
        IO_ReadVirtualKeysIni(&ini);
    } else {
        IBuffer buffer(int32_t(size - 1), BUFFER_FIXED, 1);
        for (size_t i = 1; i < size; ++i) buffer.Data()[i - 1] = data[i];
        IO_LoadVirtualKeys(&buffer);
    }
    PointerEventsSnapshot[0] = SPointerEvent{0x80000003u, 320, 240, 0, 0};
    IO_HitTestVirtualKeys();
    IO_HitTestVirtualKeys();
    IO_Clear();
    return 0;
}
