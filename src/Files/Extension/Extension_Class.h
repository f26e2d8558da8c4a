#pragma once
// Extension packages as the game file stores them: packages of files, files of functions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t EXTENSION_ARG_SLOTS = 16;
constexpr int32_t EXTENSION_TYPE_STRING = 1;  // argument and return types; every other is a real
constexpr int32_t EXTENSION_CALL_CDECL = 12;  // call kinds; every other is stdcall

enum ExtensionFileKind : int32_t {
    EXTENSION_FILE_DLL = 1,
    EXTENSION_FILE_SCRIPT = 2,
    EXTENSION_FILE_OTHER = 4,  // functions for other platforms: they do nothing here
};

class CExtensionFunction {
public:
    std::string name;          // what game code calls
    std::string externalName;  // the library's export
    int32_t callKind = 0;
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t returnType = 2;

    // Slots from 16 on are not kept: setting one does nothing, reading one gives a real.
    void SetArgType(int32_t index, int32_t type) {
        if (index >= 0 && index < EXTENSION_ARG_SLOTS) m_argTypes[index] = type;
    }
    int32_t GetArgType(int32_t index) const {
        return index >= 0 && index < EXTENSION_ARG_SLOTS ? m_argTypes[index] : 2;
    }

private:
    int32_t m_argTypes[EXTENSION_ARG_SLOTS] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

class CExtensionFile {
public:
    std::string fileName;
    std::string initName;   // empty: none
    std::string finalName;  // empty: none
    int32_t kind = 0;
    std::vector<std::unique_ptr<CExtensionFunction>> functions;

    void SetFunctionCount(int32_t count);
};

class CExtensionPackage {
public:
    // A new package's folder name is "temp" and a number from the random sequence (0 to 998).
    CExtensionPackage();

    std::string name;
    std::string folderName;
    std::string extraName;  // kept, never read
    std::vector<std::unique_ptr<CExtensionFile>> files;

    void SetFileCount(int32_t count);
};
