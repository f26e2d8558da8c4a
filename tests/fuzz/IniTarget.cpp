// An INI document parsed from the input, looked up, changed and rendered again.
#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Files/Base/IniFile.h"
#include "Platform/MemoryManager.h"

// Each input gets a document of its own; section and key names are fixed, so only the text varies.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile document;
    // c_str() is read up to its first zero byte, so input bytes after one never reach the parser.
    document.LoadFromString(text.c_str());
    if (IniFile::Section* first = document.FindSection("a")) document.FindKey(first->name, "k");
    document.WriteString("a", "k", text.c_str());
    document.DeleteKey("b", "k");
    document.DeleteSection("c");
    MemoryManager::Free(document.Serialise());
    return 0;
}
