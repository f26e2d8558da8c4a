/*
 * Turns game code into something runnable and runs it. An object made from a CODE entry arrives
 * with bytecode and counts as compiled, while one made from text has to pass through Compile
 * first. Code_Execute then chooses the route for each run: the stored constant, the tree
 * interpreter or the virtual machine. The two wrappers around it differ only in what they do with
 * a false answer. The creation-code table owns the objects it makes and hands out indices that
 * hold until CodeTable_Free.
 */
#include "Files/Code/Code_Class.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Compile.h"
#include "Files/Code/Code_Error.h"
#include "Files/Debug/Profiler.h"
#include "Files/Code/Code_Generate.h"
#include "Files/Code/Code_Interpret.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Verify.h"
#include "Files/Code/VM.h"
#include "Files/Runner/DebugInfo.h"
#include "Files/Runner/GameFile.h"
#include "Platform/MemoryManager.h"
#include "Zorvex.h"

// The list links objects without owning them: each one joins in its constructor and takes itself
// out in its destructor.
CCode* Code_List = nullptr;
int32_t Code_ListCount = 0;

CCode::CCode(const char* text, bool expression)
    : kind(expression ? CODE_EXPRESSION : CODE_PROGRAM), source(text) {}

// The name points into the game file's data, so ownsName stays false and the destructor leaves it
// alone.
CCode::CCode(int32_t entry, bool expression)
    : kind(expression ? CODE_EXPRESSION : CODE_PROGRAM), compiled(true), index(entry), fromText(false) {
    const char* entryName;
    uint8_t* bytes;
    uint32_t length;
    if (Code_GetEntry(entry, &entryName, &bytes, &length)) {
        code = new VMBuffer(int32_t(length), bytes);
        name = const_cast<char*>(entryName);
        source = DebugInfo_GetSource(entry);
        uint32_t count = 0;
        const uint8_t* lines = DebugInfo_GetLines(entry, &count);
        if (lines) debugInfo = new VMBuffer(int32_t(count * 4), const_cast<uint8_t*>(lines));
    } else {
        source = "";
    }
    vmSource = source;
    // Only the sign of the index counts here. An entry that was not found but has an index of 0 or
    // more still joins, and the destructor applies the same test, which keeps Code_ListCount
    // balanced.
    if (index >= 0) {
        next = Code_List;
        Code_List = this;
        ++Code_ListCount;
    }
}

CCode::~CCode() {
    if (!fromText && index >= 0) {
        // Walking the address of each link lets the head and a middle object be unhooked by the
        // same assignment.
        for (CCode** link = &Code_List; *link; link = &(*link)->next) {
            if (*link == this) {
                *link = next;
                --Code_ListCount;
                break;
            }
        }
    }
    // A folded constant's value is a byte copy of tree.value, so both can point at the same
    // string. Only one of the two is released.
    if (compiled) SyntaxTree_Free(tree);
    else ScriptValue_Free(value);
    // code and debugInfo look into the generator's buffers, so they go before the buffers do.
    delete code;
    delete debugInfo;
    delete generatedCode;
    delete generatedDebug;
    if (ownsVmSource) MemoryManager::Free(const_cast<char*>(vmSource));
    if (ownsName) MemoryManager::Free(name);
}

bool CCode::Compile(const char* compileName) {
    size_t length = std::strlen(compileName);
    // A borrowed name is dropped first, because the reallocation below may only work on memory
    // this object owns.
    if (!ownsName) name = nullptr;
    if (!name || MemoryManager::GetSize(name) < length + 1)
        MemoryManager::ReallocInPlace(name, length + 1, __FILE__, __LINE__);
    ownsName = true;
    // The loop runs to length inclusive so that the terminator is copied too; "my code" becomes
    // "my_code" in 8 bytes.
    for (size_t i = 0; i <= length; ++i) {
        char c = compileName[i];
        name[i] = (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') ? '_' : c;
    }
    CodeText text{source, kind};
    if (compiled) {
        Code_FormatCompileError(text, 0, "Internal Error: Recompiling compiled code.");
        return false;
    }
    if (!Code_CompileSource(text, tree)) return false;
    // An expression such as 2+3 that folds to a single node becomes a constant, which Code_Execute
    // answers without running anything.
    if (kind == CODE_EXPRESSION && tree.kind == NODE_CONSTANT) {
        std::memcpy(static_cast<void*>(&value), &tree.value, sizeof value);
        kind = CODE_CONSTANT;
    }
    // Set before bytecode is made, so the destructor frees the tree even when generation or
    // verification fails below.
    compiled = true;
    // "-oldexec": the tree interpreter runs the tree; no bytecode is made.
    if (!Switches.useVM) return true;
    if (ownsVmSource) MemoryManager::Free(const_cast<char*>(vmSource));
    vmSource = String_Duplicate(source);
    ownsVmSource = true;
    // The kind may have become CODE_CONSTANT above, and for that kind the generator emits nothing.
    text.kind = kind;
    if (!Code_GenerateCode(text, tree, &generatedCode, &generatedDebug, nullptr)) return false;
    // With an empty buffer code stays null, and Code_Execute treats such an object as a success
    // with nothing to do.
    if (generatedCode && generatedCode->Size() > 0) {
        // The generator's code meets the rules of every block the machine runs.
        CodeVerifyFailure failure;
        if (!Code_Verify(generatedCode->Data(), uint32_t(generatedCode->Size()), &failure)) {
            char message[256];
            std::snprintf(message, sizeof message, "Internal Error: generated code refused at offset %u: %s",
                          failure.offset, failure.reason);
            Code_FormatCompileError(text, 0, message);
            return false;
        }
        code = new VMBuffer(generatedCode->Size(), generatedCode->Data());
    }
    if (generatedDebug && generatedDebug->Size() > 0)
        debugInfo = new VMBuffer(generatedDebug->Size(), generatedDebug->Data());
    return true;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, ScriptValue* result) {
    // Cleared before each run, since an error is recorded only while the flag is down.
    Code_ErrorFlag = false;
    if (!code) return true;
    if (code->kind == CODE_CONSTANT) {
        if (result) ScriptValue_Copy(*result, code->value);
        return true;
    }
    // Code compiled from text runs on the tree interpreter under "-oldexec"; bytecode from the
    // game file has no tree and runs on the virtual machine.
    if (!Switches.useVM && code->fromText) return Code_RunTree(self, other, code, result);
    // Nothing to run is still a success, and result keeps whatever the caller had in it.
    if (code->kind <= CODE_NONE || !code->code) return true;
    if (ProfilerActive) Profiler_Begin(PROFILE_CODE, uint32_t(code->index));
    // The machine's outcome is not passed on, so false can come only from Code_RunTree.
    VM_Execute(code, self, other, code->code, result);
    if (ProfilerActive) Profiler_End();
    return true;
}

bool Code_ExecuteAndReport(CInstance* self, CInstance* other, CCode* code, ScriptValue* result) {
    bool ok = Code_Execute(self, other, code, result);
    if (!ok) {
        Code_ReportError(Code_ErrorText, false);
        Code_ErrorFlag = false;
    }
    return ok;
}

bool Code_ExecuteOrErrorText(CInstance* self, CInstance* other, CCode* code, ScriptValue* result) {
    bool ok = Code_Execute(self, other, code, result);
    if (!ok && result) {
        // The old value is released before its kind and pointer are overwritten, or a string it
        // held would be lost.
        ScriptValue_Free(*result);
        result->kind = VALUE_STRING;
        result->str = String_Duplicate("ERROR");
    }
    return ok;
}

namespace {

struct CodeTable {
    CCode** entries = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};
CodeTable g_CodeTable;

}  // namespace

int32_t CodeTable_Add(int32_t textOrEntry, bool expression) {
    CodeTable& table = g_CodeTable;
    // Growth is by half, rounded up: 16 becomes 24, then 36. The added 1 matters for a capacity of
    // 1, which would otherwise stay at 1.
    if (table.count == table.capacity) {
        // An empty table starts with room for every CODE entry; a file without compiled code has
        // none, so it starts with room for 16.
        int32_t capacity = table.capacity ? (table.capacity * 3 + 1) / 2
                                          : (g_GameFile.codeCount > 0 ? g_GameFile.codeCount : 16);
        MemoryManager::ReallocInPlace(table.entries, sizeof(CCode*) * size_t(capacity), __FILE__, __LINE__);
        table.capacity = capacity;
    }
    CCode* code;
    if (g_GameFile.hasCode) {
        // An entry of -1 still takes a slot holding null, so later indices keep their place and
        // running the slot does nothing.
        code = textOrEntry == -1 ? nullptr : new CCode(textOrEntry, expression);
    } else {
        // An offset of 0 or one at or past the end of the image gives an object with null source.
        // The object is not compiled here.
        const char* text = textOrEntry > 0 && uint32_t(textOrEntry) < g_GameFile.image.Size()
                               ? reinterpret_cast<const char*>(g_GameFile.image.Base() + textOrEntry)
                               : nullptr;
        code = new CCode(text, expression);
    }
    table.entries[table.count] = code;
    return table.count++;
}

CCode* CodeTable_Get(int32_t index) {
    return index >= 0 && index < g_CodeTable.count ? g_CodeTable.entries[index] : nullptr;
}

void CodeTable_Free() {
    for (int32_t i = 0; i < g_CodeTable.count; ++i) delete g_CodeTable.entries[i];
    MemoryManager::Free(g_CodeTable.entries);
    // Resetting the count and capacity makes CodeTable_Get answer null afterwards and lets
    // CodeTable_Add start a new table.
    g_CodeTable = CodeTable{};
}
