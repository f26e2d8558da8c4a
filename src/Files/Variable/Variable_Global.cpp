/*
 * Holds the list of global variables beside a byte array that records which user ids were declared
 * with globalvar. Values go straight to the list, while a declaration also sets a flag, growing
 * the array first if needed. Loading has two stages: the stream is read into a separate
 * SSavedGlobalVariables, and only a section that passed the checks replaces the live state.
 * Variable_InitGlobals or an applied section must come before reads, writes, declarations and
 * saving, which use the list without a null test.
 */
#include "Files/Variable/Variable_Global.h"

#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ValueStream.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

CVariableList* Variable_GlobalList = nullptr;

uint8_t* Variable_GlobalVarFlags = nullptr;
int32_t Variable_GlobalVarCount = 0;
bool Variable_AnyGlobalVar = false;

namespace {

constexpr int32_t kInitialFlags = 10000;
constexpr int32_t kFlagGrowth = 1000;

// Makes room for count flags; flags past the old count are clear.
void SetFlagCount(int32_t count) {
    if (static_cast<uint32_t>(count) > MemoryManager::GetSize(Variable_GlobalVarFlags))
        Variable_GlobalVarFlags = static_cast<uint8_t*>(MEM_REALLOC(Variable_GlobalVarFlags, count));
    for (int32_t i = Variable_GlobalVarCount; i < count; ++i) Variable_GlobalVarFlags[i] = 0;
    Variable_GlobalVarCount = count;
}

}  // namespace

void Variable_InitGlobals() {
    delete Variable_GlobalList;
    Variable_GlobalList = new CVariableList();
    // A count of 0 makes SetFlagCount clear every flag, including those left in a reused block.
    Variable_GlobalVarCount = 0;
    Variable_AnyGlobalVar = false;
    SetFlagCount(kInitialFlags);
}

void Variable_DeclareGlobal(int32_t id) {
    int32_t index = id - VARIABLE_USER_BASE;
    if (index < 0) return;
    // Grows in whole steps: index 10000 with 10000 flags in use gives 11000, index 12500 gives
    // 13000.
    int32_t count = Variable_GlobalVarCount;
    while (index >= count) count += kFlagGrowth;
    SetFlagCount(count);
    Variable_GlobalVarFlags[index] = 1;
    Variable_AnyGlobalVar = true;
    Variable_GlobalList->Declare(id);
}

bool Variable_GetGlobal(int32_t id, int32_t index, ScriptValue& result) {
    return Variable_GlobalList->Get(id, index, result);
}

void Variable_SetGlobal(int32_t id, int32_t index, ScriptValue& value) { Variable_GlobalList->Set(id, index, value); }

void Variable_SaveGlobals(IValueStream& stream) {
    Variable_GlobalList->Serialise(stream);
    stream.WriteS32(Variable_GlobalVarCount);
    for (int32_t i = 0; i < Variable_GlobalVarCount; ++i) stream.WriteS32(Variable_GlobalVarFlags[i]);
}

bool Variable_LoadGlobals(IValueStream& stream) {
    SSavedGlobalVariables saved;
    if (!Variable_ReadGlobals(stream, saved)) return false;
    Variable_ApplyGlobals(saved);
    return true;
}

bool Variable_ReadGlobals(IValueStream& stream, SSavedGlobalVariables& saved) {
    Variable_DropGlobals(saved);
    saved.list = new CVariableList();
    int32_t count;
    // Each flag takes four bytes in the stream, so a count of 1000 needs 4000 bytes left; testing
    // this before the allocation keeps a damaged count from asking for a huge block.
    if (!saved.list->Deserialise(stream) || !stream.ReadS32(count) || count < 0 ||
        static_cast<uint64_t>(count) * 4 > stream.Remaining()) {
        Variable_DropGlobals(saved);
        return false;
    }
    saved.flags = static_cast<uint8_t*>(MEM_ALLOC(size_t(count) + 1, true));
    saved.flagCount = count;
    for (int32_t i = 0; i < count; ++i) {
        int32_t flag = 0;
        stream.ReadS32(flag);
        saved.flags[i] = flag != 0;
    }
    return true;
}

void Variable_ApplyGlobals(SSavedGlobalVariables& saved) {
    delete Variable_GlobalList;
    Variable_GlobalList = saved.list;
    // The live pointer now owns the list; without this the drop at the end would delete it.
    saved.list = nullptr;
    Variable_GlobalVarCount = 0;
    SetFlagCount(saved.flagCount);
    Variable_AnyGlobalVar = false;
    for (int32_t i = 0; i < saved.flagCount; ++i) {
        Variable_GlobalVarFlags[i] = saved.flags[i];
        Variable_AnyGlobalVar = Variable_AnyGlobalVar || saved.flags[i] != 0;
    }
    Variable_DropGlobals(saved);
}

void Variable_DropGlobals(SSavedGlobalVariables& saved) {
    delete saved.list;
    MemoryManager::Free(saved.flags);
    saved = {};
}

void Variable_Free() {
    Variable_FreeBuiltIns();
    delete Variable_GlobalList;
    Variable_GlobalList = nullptr;
    MemoryManager::Free(Variable_GlobalVarFlags);
    Variable_GlobalVarFlags = nullptr;
    Variable_GlobalVarCount = 0;
    Variable_AnyGlobalVar = false;
}
