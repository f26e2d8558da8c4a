// The texts that scripts read back into containers, Base64 and JSON. The first byte picks the
// reader (and, for the binary forms, the legacy value record); the rest is the text.
#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Json.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Stack.h"
#include "Files/Support/Support_Base64.h"
#include "Platform/MemoryManager.h"

namespace {

// A container read from the text, and on success written again, so what was read is walked.
template <class Container, class... Legacy>
void ReadBack(Container& container, const char* text, Legacy... legacy) {
    if (container.ReadText(text, legacy...)) MemoryManager::Free(container.WriteText());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool legacy = data[0] & 0x80;
    switch (data[0] & 0x7F) {
        case 0: {
            CDS_Map map;
            ReadBack(map, text.c_str());
            break;
        }
        case 1: {
            CDS_List list;
            ReadBack(list, text.c_str(), legacy);
            break;
        }
        case 2: {
            CDS_Grid grid(0, 0);
            ReadBack(grid, text.c_str(), legacy);
            break;
        }
        case 3: {
            CDS_Stack stack;
            ReadBack(stack, text.c_str(), legacy);
            break;
        }
        case 4: {
            CDS_Queue queue;
            ReadBack(queue, text.c_str(), legacy);
            break;
        }
        case 5: {
            CDS_Priority priority;
            ReadBack(priority, text.c_str(), legacy);
            break;
        }
        case 6: {
            std::string bytes(text.size(), '\0');
            Base64_Decode(text.c_str(), int64_t(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()), true);
            break;
        }
        case 7: {
            int32_t handle = Json_ReadMap(text.c_str(), -1);
            if (handle >= 0) {
                MemoryManager::Free(Json_WriteMap(handle));
                DS_Destroy(DsMaps, handle);
            }
            break;
        }
        default:
            break;
    }
    return 0;
}
