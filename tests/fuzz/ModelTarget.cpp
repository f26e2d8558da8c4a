// A d3d model file: read as the loader reads it, written back and read again, which must give
// the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRunner.h"
#include "Files/Graphics/Graphics_Model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    C3DModel model;
    if (!model.LoadFromText(reinterpret_cast<const char*>(data), size)) return 0;
    const std::string text = model.SaveToText();
    C3DModel again;
    if (!again.LoadFromText(text.data(), text.size())) std::abort();
    if (again.SaveToText() != text) std::abort();
    return 0;
}
