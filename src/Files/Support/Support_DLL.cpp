/*
 * Lets scripts call functions in native libraries. External_Define opens the library, finds the
 * symbol and appends a record whose position in g_functions is the handle. External_Call uses that
 * handle to convert the arguments and passes them to External_Invoke, while External_Free closes a
 * library and marks its records as released. Extension functions take a separate path through
 * Extension_CallByIndex.
 */
#include "Files/Support/Support_DLL.h"

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_DLLM.h"
#include "Files/Variable/ScriptValue_Read.h"
#include "Host/System/HostSystem.h"
#include "Zorvex.h"

namespace {

struct SExternalFunction {
    std::string libraryPath;
    void* module = nullptr;  // null once the library was released
    void* entry = nullptr;
    int32_t argCount = 0;
    int32_t kinds[EXTERNAL_MAX_ARGUMENTS] = {};
    bool resultIsString = false;
};

// Records are appended and not removed, even when their library is released, so handles held by
// scripts keep their meaning.
std::vector<std::unique_ptr<SExternalFunction>> g_functions;

// A Windows library name means the shared object of the same path and stem.
std::string LibraryFileName(const char* name) {
    std::string path = name;
    // The extension is matched in any case: "lib/Sound.DLL" becomes "lib/Sound.so". Other names
    // pass unchanged.
    if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".dll") == 0) path.replace(path.size() - 4, 4, ".so");
    return path;
}

// The game's folder, else the name as given. Never the save area: a library written there while
// the game runs would be loaded ahead of the one the game shipped.
std::string ResolveLibrary(const char* name) {
    std::string file = LibraryFileName(name);
    return LoadSave_BundleFileExists(file.c_str()) ? LoadSave_ResolveReadPath(file.c_str()) : file;
}

void* LoadedModule(const std::string& path) {
    void* module = nullptr;
    // The last match wins on purpose: after a library is released and defined again, the older
    // records hold null and the newer ones the open module.
    for (const auto& function : g_functions)
        if (function->libraryPath == path) module = function->module;
    return module;
}

}  // namespace

int32_t External_Define(const char* library, const char* name, int32_t, int32_t argCount,
                        const int32_t* kinds, bool resultIsString) {
    if (!library || !name || argCount > EXTERNAL_MAX_ARGUMENTS) return -1;
    // With five or more arguments each must be a real; strings are accepted only in shorter lists.
    for (int32_t i = 0; i < argCount; ++i)
        if (argCount >= 5 && kinds[i] != EXTERNAL_KIND_REAL) return -1;
    std::string path = ResolveLibrary(library);
    // A library that is already open is shared, so its functions hold one module and External_Free
    // closes it once.
    void* module = LoadedModule(path);
    if (!module) module = HostSystem::OpenLibrary(path);
    if (!module) return -1;
    void* entry = HostSystem::LibrarySymbol(module, name);
    if (!entry) {
        int32_t bytes = 0;
        // Falls back to the decorated stdcall name, which ends in the size of the arguments: "Add"
        // with two reals and a string is looked up as "_Add@20".
        for (int32_t i = 0; i < argCount; ++i) bytes += kinds[i] == EXTERNAL_KIND_STRING ? 4 : 8;
        entry = HostSystem::LibrarySymbol(module, ("_" + std::string(name) + "@" + std::to_string(bytes)).c_str());
    }
    if (!entry) return -1;
    auto function = std::make_unique<SExternalFunction>();
    function->libraryPath = path;
    function->module = module;
    function->entry = entry;
    function->argCount = argCount;
    for (int32_t i = 0; i < argCount; ++i) function->kinds[i] = kinds[i];
    function->resultIsString = resultIsString;
    g_functions.push_back(std::move(function));
    return int32_t(g_functions.size() - 1);
}

void External_Call(int32_t index, int32_t argCount, ScriptValue* args, ScriptValue& result) {
    // Set first, so that every early return below gives the script real 0.
    ScriptValue_SetReal(result, 0.0);
    if (index < 0 || size_t(index) >= g_functions.size() || Switches.noExternalCalls) return;
    const SExternalFunction& function = *g_functions[size_t(index)];
    // The count must match exactly, because the loop reads one argument for each declared kind.
    if (argCount != function.argCount || !function.module) return;
    // Each argument is read as the kind the function takes: a string parameter given anything
    // else gets "", a real parameter given a string gets 0.
    ExternalArgument arguments[EXTERNAL_MAX_ARGUMENTS] = {};
    uint32_t stringMask = 0;
    for (int32_t i = 0; i < argCount; ++i) {
        if (function.kinds[i] == EXTERNAL_KIND_STRING) {
            const char* text = Value_Text(args[i]);
            arguments[i].text = text ? text : "";
            // Bit i marks argument i as text: for a real followed by two strings the mask is 6.
            stringMask |= 1u << i;
        } else {
            arguments[i].real = Value_Number(args[i]);
        }
    }
    External_Invoke(function.entry, argCount, stringMask, function.resultIsString, arguments, result);
}

void External_Free(const char* library) {
    if (!library) return;
    std::string path = LibraryFileName(library);
    bool released = false;
    for (auto& function : g_functions) {
        if (function->libraryPath != path || !function->module) continue;
        // Several records can share the module, so only the first match closes it, but each one
        // loses its pointer and External_Call then refuses it.
        if (!released) HostSystem::CloseLibrary(function->module);
        released = true;
        function->module = nullptr;
    }
}

bool Extension_CallByIndex(int32_t function, int32_t argCount, ScriptValue* args, ScriptValue& result) {
    DebugConsole->Output("Calling ext func   %d with %d arguments\n", function, argCount);
    // Extension functions are numbered from FUNCTION_EXTENSION_BASE, and the callee expects an
    // index that starts at 0.
    return Extension_CallFunction(function - FUNCTION_EXTENSION_BASE, argCount, args, result);
}
