#pragma once
// Code objects: every piece of game code the runner can run (a script, an object event or
// time-line moment, a room or instance creation code, an extension's script function, a watch).
// A code object is made from a game-file CODE entry (bytecode, compiled from birth) or from
// source text, which Compile turns into a syntax tree and bytecode.
#include <cstdint>

#include "Files/Code/Code_Syntax.h"
#include "Files/Code/VM_Buffer.h"
#include "Files/Code/VM_CodeInfo.h"
#include "Files/Variable/ScriptValue.h"

class VMWriteBuffer;

enum CodeKind : int32_t {
    CODE_NONE = 0,
    CODE_PROGRAM = 1,     // a sequence of statements
    CODE_EXPRESSION = 2,
    CODE_CONSTANT = 3,    // an expression that folded to one value
};

class CCode : public VMCodeInfo {
public:
    // From source text (borrowed; may be null); not compiled.
    CCode(const char* source, bool expression);
    // From CODE entry index (compiled, bytecode and name in the game file image); an index
    // outside the table gives no bytecode, and a negative one does not join the code list.
    CCode(int32_t entry, bool expression);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    const char* GetSource() const { return source; }
    // Compiles the source under the name (white space in it becomes '_'); false with the error
    // text kept in Code_ErrorText.
    bool Compile(const char* compileName);

    CCode* next = nullptr;        // the list of code objects made from CODE entries
    int32_t kind = CODE_NONE;
    bool compiled = false;
    const char* source = nullptr;
    SyntaxNode tree{};            // the root of the syntax tree (kind 0 until compiled)
    ScriptValue value{};          // a constant code object's value
    VMBuffer* code = nullptr;     // bytecode, or null
    int32_t index = -1;           // CODE entry index, -1 for code made from text
    bool fromText = true;
    bool ownsVmSource = false;
    bool ownsName = false;
    // A compiled code object's generator buffers, which code and debugInfo look into.
    VMWriteBuffer* generatedCode = nullptr;
    VMWriteBuffer* generatedDebug = nullptr;
};

// The list of code objects made from CODE entries, newest first.
extern CCode* Code_List;
extern int32_t Code_ListCount;

// Runs the code for self and other into result on the virtual machine; a constant copies its
// value. Errors of the virtual machine are reported by the machine itself.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, ScriptValue* result);
// Code_Execute; a failure is reported as not fatal and the error flag cleared.
bool Code_ExecuteAndReport(CInstance* self, CInstance* other, CCode* code, ScriptValue* result);
// Code_Execute; a failure makes the result the string "ERROR".
bool Code_ExecuteOrErrorText(CInstance* self, CInstance* other, CCode* code, ScriptValue* result);

// The creation-code table: code objects by index, for the rooms' instance creation codes.
// With compiled code textOrEntry is a CODE entry index (-1: no code), otherwise the file offset
// of the source text (0: none). Returns the new entry's index.
int32_t CodeTable_Add(int32_t textOrEntry, bool expression);
CCode* CodeTable_Get(int32_t index);
// Deletes every code object of the table (shutdown).
void CodeTable_Free();
