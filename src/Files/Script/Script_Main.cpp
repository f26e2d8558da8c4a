/*
 * Owns the global script list and runs scripts from it. Script_Load fills the slots from the chunk
 * and Script_Prepare then builds each script's code, which Script_Execute needs. Arguments travel
 * through global slots shared by all scripts, so a call sets the caller's values aside and puts
 * them back at the end. The built-ins at the bottom offer lookup and execution to game code,
 * turning their arguments into script indices first.
 */
#include "Files/Script/Script_Main.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Error.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script_Class.h"
#include "Files/Variable/ScriptArguments.h"
#include "Platform/MemoryManager.h"

ScriptList Scripts = {0, nullptr, nullptr};
uint32_t Script_Generation = 1;

bool Script_Load(const uint8_t* payload, uint32_t size, const uint8_t*) {
    GameImage& image = g_GameFile.image;
    GameChunk chunk{};
    chunk.payload = const_cast<uint8_t*>(payload);
    chunk.size = size;
    int count;
    const uint8_t* entries = image.Table(chunk, &count, "the script count runs past the chunk");
    if (!entries) return false;
    // The old list goes only after the new table has passed its check, so a bad table leaves the
    // old scripts in place.
    Script_DeleteAll();
    // A count of 0 still asks for one element, so that no request is for zero bytes.
    Scripts.names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * size_t(count > 0 ? count : 1), true));
    Scripts.items = static_cast<CScript**>(MEM_ALLOC(sizeof(CScript*) * size_t(count > 0 ? count : 1), true));
    Scripts.count = count;
    for (int i = 0; i < count; ++i) {
        uint32_t offset = ReadU32(entries + 4 * i);
        // The slot is skipped, not closed up: offsets {400, 0, 480} put scripts at indices 0 and
        // 2.
        if (offset == 0) continue;
        const uint8_t* entry = image.At(offset, 8, "a script entry lies outside the file");
        if (!entry) return false;
        auto* script = new CScript();
        // Stored before loading, so that a script whose load fails already belongs to the list and
        // Script_DeleteAll frees it.
        Scripts.items[i] = script;
        if (!script->LoadFromChunk(entry)) return false;
        Scripts.names[i] = String_Duplicate(script->GetName());
    }
    return true;
}

bool Script_Prepare() {
    for (int32_t i = 0; i < Scripts.count; ++i) {
        CScript* script = Scripts.items ? Scripts.items[i] : nullptr;
        if (!script || script->Compile()) continue;
        std::string text = std::string("COMPILATION ERROR in Script: ") + (Scripts.names[i] ? Scripts.names[i] : "") +
                           "\n" + (Code_ErrorText ? Code_ErrorText : "");
        Code_LogError(text.c_str(), true);
        return false;
    }
    return true;
}

void Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, ScriptValue* result,
                    ScriptValue* args) {
    CScript* script = Script_Get(index);
    if (!script) return;
    // Arguments beyond the slots are dropped: of 20 passed, the first 16 are copied.
    if (argc > SCRIPT_ARGUMENT_SLOTS) argc = SCRIPT_ARGUMENT_SLOTS;
    uint8_t saved[sizeof(ScriptValue) * SCRIPT_ARGUMENT_SLOTS];
    // From here on each path must reach ScriptArguments_PutBack with this buffer and count, or the
    // caller loses its own arguments.
    int32_t savedCount = ScriptArguments_SetAside(saved);
    for (int i = 0; i < argc; ++i) {
        ScriptArguments_Use(i);
        ScriptValue_Copy(ScriptArguments[i], args[i]);
    }
    if (!Code_ExecuteOrErrorText(self, other, script->GetCode(), result)) {
        std::string text = std::string("In script ") + Script_GetName(index) + ":\n" + (Code_ErrorText ? Code_ErrorText : "");
        // Cutting the end keeps the script's name, which stands at the front. The old error text
        // is freed only after it has been copied into the new one.
        if (text.size() > 1023) text.resize(1023);
        MemoryManager::Free(Code_ErrorText);
        Code_ErrorText = String_Duplicate(text.c_str());
    }
    ScriptArguments_PutBack(saved, savedCount);
}

bool Script_Exists(int32_t index) { return Script_Get(index) != nullptr; }

const char* Script_GetName(int32_t index) {
    if (index < 0 || index >= Scripts.count || !Scripts.names[index]) return "<undefined>";
    return Scripts.names[index];
}

int32_t Script_Find(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < Scripts.count; ++i)
        if (Scripts.names[i] && std::strcmp(Scripts.names[i], name) == 0) return i;
    return -1;
}

void Script_DeleteAll() {
    for (int32_t i = 0; i < Scripts.count; ++i) {
        if (Scripts.items) delete Scripts.items[i];
        if (Scripts.names) MemoryManager::Free(Scripts.names[i]);
    }
    MemoryManager::Free(Scripts.items);
    MemoryManager::Free(Scripts.names);
    // Leaves no pointer to freed memory behind; with a count of 0, lookups by index or name find
    // nothing.
    Scripts = {0, nullptr, nullptr};
}

void Script_Free() { Script_DeleteAll(); }

void Script_Shutdown() { Script_Free(); }

namespace {

// A script index as the built-ins take it: the real rounded to the nearest integer, ties to even.
int32_t ScriptIndexArg(const ScriptValue& arg) {
    if (arg.Kind() != VALUE_REAL) return Arg_GetInt(&arg, 0);
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return Real_TruncateToInt32(std::nearbyint(arg.real));
}

void SetString(ScriptValue& result, const char* text) {
    // Frees what result held before its fields are overwritten. The text is duplicated, so the
    // list's names and a script's source stay with their owners.
    ScriptValue_Free(result);
    result.kind = VALUE_STRING;
    result.str = String_Duplicate(text);
}

}  // namespace

void F_ScriptExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    ScriptValue_SetReal(result, Script_Exists(ScriptIndexArg(args[0])) ? 1.0 : 0.0);
}

void F_ScriptGetName(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetString(result, Script_GetName(ScriptIndexArg(args[0])));
}

void F_ScriptGetText(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    CScript* script = Script_Get(ScriptIndexArg(args[0]));
    SetString(result, script ? script->GetText() : "");
}

void F_ScriptExecute(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args) {
    // A missing or non-real first argument becomes -1, which no slot has, so it ends in the same
    // error as an unknown index.
    int32_t index = argc > 0 && args[0].Kind() == VALUE_REAL ? ScriptIndexArg(args[0]) : -1;
    if (!Script_Exists(index)) {
        Code_ReportError("Trying to execute non-existing script.", false);
        return;
    }
    // The first argument is the script index and is not passed on: 4 arguments give a count of 3,
    // and 20 are cut to 16 and give 15.
    int32_t count = (argc > SCRIPT_ARGUMENT_SLOTS ? SCRIPT_ARGUMENT_SLOTS : argc) - 1;
    int32_t savedCount = ScriptArgumentCount;
    ScriptArgumentCount = count;
    ScriptValue value{};
    // The script writes to a local value, so result keeps its old contents until the run is over,
    // and args + 1 makes the second argument the script's first.
    Script_Execute(index, self, other, count, &value, args + 1);
    ScriptArgumentCount = savedCount;
    if (Code_ErrorFlag) {
        Code_ReportError(Code_ErrorText, false);
        // Lowered once the error has been reported, so that a later test of the flag does not find
        // it again.
        Code_ErrorFlag = false;
    }
    ScriptValue_Free(result);
    result = value;
}
