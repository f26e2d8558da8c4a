#pragma once
// The tree interpreter ("-oldexec"): runs a compiled code object by walking its syntax tree.
#include <cstdint>

#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Syntax.h"
#include "Files/Variable/ScriptValue.h"

class CCode;
class CVariableList;

// Statement status.
constexpr int32_t RUN_DONE = 0;
constexpr int32_t RUN_ERROR = -1;  // already reported
constexpr int32_t RUN_EXIT = -2;   // exit or return
constexpr int32_t RUN_BREAK = -3;
constexpr int32_t RUN_CONTINUE = -4;

// One run of a code object: self and other (a with-statement replaces them for its body), the
// locals made by the first write to a var local, and the code for error positions.
struct TreeFrame {
    CInstance* self;
    CInstance* other;
    CVariableList* locals;
    CodeText code;
};

// A program root (block, or the empty program) into result; the status.
int32_t Code_RunProgram(TreeFrame& frame, const SyntaxNode& root, ScriptValue& result);
// One expression into result; the status.
int32_t Code_Evaluate(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result);

// The "-oldexec" half of Code_Execute for a code object compiled from text; false on a run
// error (recorded in Code_ErrorText).
bool Code_RunTree(CInstance* self, CInstance* other, CCode* code, ScriptValue* result);
