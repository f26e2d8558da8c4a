// json_decode of the input (objects, arrays and wrapped texts), written back with json_encode.
#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Json.h"
#include "Files/Support/DS_Map.h"
#include "Platform/MemoryManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t map = Json_Decode(text.c_str());
    if (map >= 0) {
        MemoryManager::Free(Json_WriteMap(map));
        DS_Destroy(DsMaps, map);
    }
    return 0;
}
