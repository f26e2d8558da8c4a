/*
 * Reads the extension packages from the game file and routes calls to their functions by id.
 * Extension_Load fills g_packages, and Extension_Prepare must follow it, because it builds the two
 * tables that Extension_CallFunction uses. Lookups by name or id walk the packages in file order
 * and stop at the first match. A package slot can be null, so code that walks g_packages has to
 * skip it. Initialisation and finalisation functions are found by name and run as a script or as a
 * call through the tables.
 */
#include "Files/Extension/Extension_Main.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Error.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script_Main.h"
#include "Files/Support/Support_DLL.h"
#include "Files/Variable/ScriptValue.h"

namespace {

// Tables are indexed by id, so ids are kept to a size a game file can sensibly hold.
constexpr uint32_t kMaxId = 1000000;

enum CallRoute : int32_t { ROUTE_EXTERNAL = 0, ROUTE_NOTHING = 2 };

std::vector<std::unique_ptr<CExtensionPackage>> g_packages;  // null: an empty or dropped slot
int32_t g_highestId = 0;
// Both tables are indexed by function id: this one holds what External_Define returned, or -1, and
// g_route holds a CallRoute.
std::vector<int32_t> g_externalIndex;
std::vector<int32_t> g_route;

// The reader's view of the chunk: words and texts at file offsets, checked against the image.
struct ChunkReader {
    GameImage& image;

    bool Word(uint32_t offset, uint32_t* value) { return image.Word(offset, value, "an extension record lies outside the file"); }
    // The word at offset is itself the file offset of the text. A zero there may find nothing and
    // then gives an empty name; for other values, finding nothing is a failure.
    bool Text(uint32_t offset, std::string* text) {
        uint32_t at = 0;
        if (!Word(offset, &at)) return false;
        const char* found = image.Text(at, "an extension name lies outside the file");
        if (at != 0 && !found) return false;
        text->assign(found ? found : "");
        return true;
    }
    // A count followed by that many offsets at offset, each checked to lie in the file.
    bool Count(uint32_t offset, uint32_t* count) {
        if (!Word(offset, count)) return false;
        // Worked out in 64 bits so that a huge count cannot wrap: 0x40000000 times 4 is 0 in 32
        // bits and would pass.
        if (uint64_t(offset) + 4 + uint64_t(*count) * 4 <= image.Size()) return true;
        image.Damage(offset, "an extension list runs past the end of the file");
        return false;
    }
};

bool ReadFunction(ChunkReader& reader, uint32_t at, CExtensionFunction& function) {
    uint32_t id = 0, callKind = 0, returnType = 0, argCount = 0;
    if (!reader.Text(at, &function.name) || !reader.Word(at + 4, &id) || !reader.Word(at + 8, &callKind) ||
        !reader.Word(at + 12, &returnType) || !reader.Text(at + 16, &function.externalName) ||
        !reader.Count(at + 20, &argCount))
        return false;
    // The comparison is unsigned, so it turns away negative ids before the cast. It also bounds
    // the tables, which BuildTables sizes by the highest id.
    if (id > kMaxId) {
        reader.image.Damage(at + 4, "an extension function id is outside 0 to 1000000");
        return false;
    }
    function.id = int32_t(id);
    function.callKind = int32_t(callKind);
    function.returnType = int32_t(returnType);
    function.argCount = int32_t(argCount);
    // Count has already checked the list, so the words are read directly. A function with 20
    // arguments keeps an argCount of 20 but only 16 types.
    for (uint32_t i = 0; i < argCount && i < EXTENSION_ARG_SLOTS; ++i)
        function.SetArgType(int32_t(i), int32_t(ReadU32(reader.image.Base() + at + 24 + 4 * i)));
    return true;
}

bool ReadFile(ChunkReader& reader, uint32_t at, CExtensionFile& file) {
    uint32_t kind = 0, count = 0;
    // The finalisation name is stored before the initialisation name, so the order of these reads
    // matters.
    if (!reader.Text(at, &file.fileName) || !reader.Text(at + 4, &file.finalName) ||
        !reader.Text(at + 8, &file.initName) || !reader.Word(at + 12, &kind) || !reader.Count(at + 16, &count))
        return false;
    file.kind = int32_t(kind);
    file.SetFunctionCount(int32_t(count));
    for (uint32_t j = 0; j < count; ++j) {
        uint32_t offset = ReadU32(reader.image.Base() + at + 20 + 4 * j);
        if (!ReadFunction(reader, offset, *file.functions[j])) return false;
    }
    return true;
}

bool ReadPackage(ChunkReader& reader, uint32_t at, CExtensionPackage& package) {
    uint32_t count = 0;
    if (!reader.Text(at, &package.folderName) || !reader.Text(at + 4, &package.name) ||
        !reader.Text(at + 8, &package.extraName) || !reader.Count(at + 12, &count))
        return false;
    package.SetFileCount(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        // A zero offset leaves the new CExtensionFile with no functions and no names, and later
        // walks pass over it.
        uint32_t offset = ReadU32(reader.image.Base() + at + 16 + 4 * i);
        if (offset != 0 && !ReadFile(reader, offset, *package.files[i])) return false;
    }
    return true;
}

// Calls f(package, file, function) over the kept packages in order until it returns true.
template <class Visit>
bool ForEachFunction(Visit visit) {
    for (auto& package : g_packages) {
        if (!package) continue;
        for (auto& file : package->files)
            for (auto& function : file->functions)
                if (visit(*package, *file, *function)) return true;
    }
    return false;
}

// Ids that DefineFunction does not touch keep index -1 and ROUTE_EXTERNAL.
void BuildTables() {
    size_t size = size_t(g_highestId) + 1;
    g_externalIndex.assign(size, -1);
    g_route.assign(size, ROUTE_EXTERNAL);
}

void DefineFunction(const CExtensionFile& file, const CExtensionFunction& function) {
    size_t id = size_t(function.id);
    if (file.kind == EXTENSION_FILE_DLL) {
        int32_t kinds[EXTENSION_ARG_SLOTS] = {};
        // All 16 kinds are filled whatever the argument count; slots that were not set count as
        // real.
        for (int32_t i = 0; i < EXTENSION_ARG_SLOTS; ++i)
            kinds[i] = function.GetArgType(i) == EXTENSION_TYPE_STRING ? EXTERNAL_KIND_STRING : EXTERNAL_KIND_REAL;
        int32_t convention = function.callKind == EXTENSION_CALL_CDECL ? 0 : 1;
        g_externalIndex[id] = External_Define(file.fileName.c_str(), function.externalName.c_str(), convention,
                                              function.argCount, kinds, function.returnType == EXTENSION_TYPE_STRING);
        // Set again because an earlier function with the same id, from a file for other platforms,
        // may have left ROUTE_NOTHING.
        g_route[id] = ROUTE_EXTERNAL;
    } else if (file.kind == EXTENSION_FILE_OTHER) {
        g_route[id] = ROUTE_NOTHING;
    }
}

// Runs one file's initialisation or finalisation function: a script of that name, else the
// first function of that name in the same package.
bool RunFileFunction(CExtensionPackage& package, const std::string& name, const char* missing) {
    CInstance instance(0, 0, 0, 0, false);
    int32_t script = Script_Find(name.c_str());
    ScriptValue result{};
    if (script >= 0) {
        // Cleared first, so that a flag left by earlier code is not taken for a failure of this
        // script.
        Code_ErrorFlag = false;
        Script_Execute(script, &instance, &instance, 0, &result, nullptr);
        ScriptValue_Free(result);
        if (Code_ErrorFlag) {
            Code_LogError(Code_ErrorText ? Code_ErrorText : "", true);
            return false;
        }
        return true;
    }
    // No script has the name, so a function of this package is called without arguments. Finding
    // it counts as success; only a name found in neither place fails here.
    for (auto& file : package.files)
        for (auto& function : file->functions)
            if (function->name == name) {
                Extension_CallFunction(function->id, 0, nullptr, result);
                ScriptValue_Free(result);
                return true;
            }
    std::string text = missing + name;
    Code_LogError(text.c_str(), true);
    return false;
}

// Both passes go in file order, and the first failure ends the pass, so the files after it are not
// run.
bool RunFileFunctions(bool initialise) {
    for (auto& package : g_packages) {
        if (!package) continue;
        for (auto& file : package->files) {
            const std::string& name = initialise ? file->initName : file->finalName;
            if (name.empty()) continue;
            const char* missing = initialise ? "Could not locate initialization function " : "Could not locate finalization function ";
            if (!RunFileFunction(*package, name, missing)) return false;
        }
    }
    return true;
}

}  // namespace

bool Extension_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    ChunkReader reader{image};
    g_packages.clear();
    uint32_t at = image.OffsetOf(payload);
    uint32_t count = size >= 4 ? ReadU32(payload) : 0;
    // The first test keeps size - 4 from wrapping below zero. A payload of 12 bytes has room for a
    // count and 2 offsets.
    if (size < 4 || uint64_t(count) * 4 > size - 4) {
        image.Damage(at, "the extension package count runs past the chunk");
        return false;
    }
    g_packages.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = ReadU32(payload + 4 + 4 * i);
        if (offset == 0) continue;
        g_packages[i] = std::make_unique<CExtensionPackage>();
        if (!ReadPackage(reader, offset, *g_packages[i])) {
            // One damaged record drops all the packages, so no half-read package stays behind.
            g_packages.clear();
            return false;
        }
    }
    return true;
}

// The package is dropped before ids are gathered, so its functions take no table entries, are not
// found by name and its initialisation does not run. The visitors return false to make the walk
// cover every function.
bool Extension_Prepare() {
    for (auto& package : g_packages)
        if (package && package->folderName == "VornakGames") package.reset();
    g_highestId = 0;
    ForEachFunction([](CExtensionPackage&, CExtensionFile&, CExtensionFunction& function) {
        if (function.id > g_highestId) g_highestId = function.id;
        return false;
    });
    BuildTables();
    ForEachFunction([](CExtensionPackage&, CExtensionFile& file, CExtensionFunction& function) {
        DefineFunction(file, function);
        return false;
    });
    return true;
}

// Matches the name game code calls, not the library's export. A null or unknown name gives -1.
int32_t Extension_FindFunctionId(const char* name) {
    int32_t id = -1;
    if (!name) return id;
    ForEachFunction([&](CExtensionPackage&, CExtensionFile&, CExtensionFunction& function) {
        if (function.name != name) return false;
        id = function.id;
        return true;
    });
    return id;
}

int32_t Extension_GetArgCount(int32_t id) {
    // Marks an unknown id, and differs from the -1 that a new CExtensionFunction starts with.
    int32_t count = -100;
    ForEachFunction([&](CExtensionPackage&, CExtensionFile&, CExtensionFunction& function) {
        if (function.id != id) return false;
        count = function.argCount;
        return true;
    });
    return count;
}

bool Extension_CallFunction(int32_t id, int32_t argCount, ScriptValue* args, ScriptValue& result) {
    // The size test matters before Extension_Prepare has run: g_highestId is then 0 and would let
    // id 0 through to empty tables.
    if (id < 0 || id > g_highestId || size_t(id) >= g_route.size()) return false;
    if (g_route[size_t(id)] == ROUTE_NOTHING) {
        Extension_CallByIndex(id, argCount, args, result);
        return true;
    }
    External_Call(g_externalIndex[size_t(id)], argCount, args, result);
    return true;
}

bool Extension_CallInitFunctions() { return RunFileFunctions(true); }

bool Extension_CallFinalFunctions() { return RunFileFunctions(false); }
