/*
 * Runs a checked syntax tree by walking it recursively. Code_RunTree sets up a frame with self,
 * other, the locals and the source text, and statements and expressions then call each other
 * through that frame. A node writes its value into a result slot supplied by its caller and
 * returns a status; break, continue and exit are statuses too, passed upward until a loop, a
 * switch or the end of the run takes them. Code_RunStopped is consulted after each statement and
 * expression, so a fatal error raised deep inside a call unwinds the walk as RUN_ERROR. The locals
 * list belongs to one run: the first local write creates it and Code_RunTree deletes it.
 */
#include "Files/Code/Code_Interpret.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Code/Code_Token.h"
#include "Files/Code/VM_World.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"

namespace {

// Size of the argument array in Call; arguments beyond the sixteenth are neither evaluated nor
// passed on.
constexpr int32_t kMaxArguments = 16;

// Records the message at the node's source position and returns RUN_ERROR, so a caller can report
// and leave in one statement. Values the caller still holds must be freed by the caller.
int32_t Fail(TreeFrame& frame, const SyntaxNode& node, const char* message) {
    Code_FormatCompileError(frame.code, node.position, message);
    return RUN_ERROR;
}

bool IsReal(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }
// Releases what the value holds; it reads as real 0 afterwards.
void Clear(ScriptValue& value) {
    ScriptValue_Free(value);
    ScriptValue_SetReal(value, 0.0);
}
// while, for and do ... until compare in single precision.
bool AtLeastHalf(double value) { return float(value) >= 0.5f; }

// Declared early because With, Switch and Block run nested statements, while Statement reaches
// those same functions through RunStatement.
int32_t Statement(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result);

// A fatal error (of a built-in, a value operation or a run this one started) ends the game's
// code at once: whatever the node gave, the run ends with it.
int32_t UnlessStopped(int32_t status) { return Code_RunStopped ? RUN_ERROR : status; }

// ---- variables ----

struct Target {
    // One of the INSTANCE_ codes that Read and Write single out, or another number that they pass
    // to the world's by-target access.
    int32_t instance;
    int32_t index;  // ARRAY_NO_INDEX for the whole value
    // Only affects the wording of ReadVariable's error message.
    bool indexed;
};

// Works out which instance and array slot a variable node names. The instance expression is
// evaluated first, then the indices from left to right, so their side effects happen in that
// order. On any status but RUN_DONE the target is only partly filled and must not be used.
int32_t Resolve(TreeFrame& frame, const SyntaxNode& node, Target* target) {
    target->index = ARRAY_NO_INDEX;
    target->indexed = false;
    if (node.kind == NODE_SIMPLE_VARIABLE) {
        target->instance = node.instance;
        return RUN_DONE;
    }
    ScriptValue value{};
    int32_t status = Code_Evaluate(frame, node.children[0], value);
    if (status != RUN_DONE) {
        ScriptValue_Free(value);
        return status;
    }
    // The kind and the number are taken out before the value is freed, so the error return below
    // has nothing left to release.
    bool real = IsReal(value);
    target->instance = real ? Real_RoundToInt32(value.real) : 0;
    ScriptValue_Free(value);
    if (!real) return Fail(frame, node.children[0], "Wrong type of variable index");
    // There is room for two indices, so a variable node may have at most three children: the
    // instance and two indices.
    int32_t indices[2] = {0, 0};
    for (int32_t i = 1; i < node.childCount; ++i) {
        status = Code_Evaluate(frame, node.children[i], value);
        if (status != RUN_DONE) {
            ScriptValue_Free(value);
            return status;
        }
        real = IsReal(value);
        int32_t index = real ? Real_RoundToInt32(value.real) : 0;
        ScriptValue_Free(value);
        if (!real) return Fail(frame, node.children[i], "Wrong type of array index");
        if (index < 0) return Fail(frame, node.children[i], "Negative array index");
        // Keeping each index below the row stride stops one row's slots from running into the next
        // row's.
        if (index >= ARRAY_ROW_STRIDE) return Fail(frame, node.children[i], "Array index >= 32000");
        indices[i - 1] = index;
    }
    // A single index is the slot itself, so a[5] and a[0,5] name the same slot. With the stride of
    // 32000 that the message above gives, a[2,5] becomes 2 * 32000 + 5 = 64005.
    if (node.childCount == 2) target->index = indices[0];
    if (node.childCount == 3) target->index = indices[0] * ARRAY_ROW_STRIDE + indices[1];
    target->indexed = node.childCount > 1;
    return RUN_DONE;
}

// Fetches a variable for a resolved target and returns false if it can't be had; the caller
// decides whether that is an error. ReadVariable reports it, while a compound assignment carries
// on.
bool Read(TreeFrame& frame, int32_t id, const Target& target, ScriptValue& result) {
    ArrayAccessError.failed = false;
    switch (target.instance) {
    // Without a locals list nothing local has been written yet, so the read fails instead of
    // creating one.
    case INSTANCE_LOCAL: return frame.locals && frame.locals->Get(id, target.index, result);
    case INSTANCE_DEFAULT:
        // A name written without an instance means the global variable if it was declared global,
        // and otherwise a variable of self. Write makes the same choice, so both reach the same
        // variable.
        if (Variable_IsGlobalVar(id)) return Variable_GetGlobal(id, target.index, result);
        return VM_World.getVariable(frame.self, id, target.index, result);
    case INSTANCE_GLOBAL: return Variable_GetGlobal(id, target.index, result);
    case INSTANCE_NOONE: return false;
    case INSTANCE_OTHER: return VM_World.getVariable(frame.other, id, target.index, result);
    case INSTANCE_SELF: return VM_World.getVariable(frame.self, id, target.index, result);
    default: return VM_World.getByTarget(target.instance, id, target.index, result);
    }
}

bool Write(TreeFrame& frame, int32_t id, const Target& target, ScriptValue& value) {
    // The local and global writes below are judged by this flag alone, so a failure left over from
    // an earlier access would make a good write look bad.
    ArrayAccessError.failed = false;
    switch (target.instance) {
    case INSTANCE_LOCAL:
        // Created on the first local write; Code_RunTree deletes it when the run ends.
        if (!frame.locals) frame.locals = new CVariableList();
        frame.locals->Set(id, target.index, value);
        return !ArrayAccessError.failed;
    case INSTANCE_DEFAULT:
        if (!Variable_IsGlobalVar(id)) return VM_World.setVariable(frame.self, id, target.index, value);
        [[fallthrough]];
    case INSTANCE_GLOBAL:
        Variable_SetGlobal(id, target.index, value);
        return !ArrayAccessError.failed;
    case INSTANCE_NOONE: return false;
    case INSTANCE_OTHER: return VM_World.setVariable(frame.other, id, target.index, value);
    case INSTANCE_SELF: return VM_World.setVariable(frame.self, id, target.index, value);
    default: return VM_World.setByTarget(target.instance, id, target.index, value);
    }
}

int32_t ReadVariable(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    Target target;
    int32_t status = Resolve(frame, node, &target);
    if (status != RUN_DONE) return status;
    Clear(result);
    if (Read(frame, node.index, target, result)) return RUN_DONE;
    // Drops whatever the failed read may have left, so the result is real 0 when the error is
    // reported.
    Clear(result);
    std::string message = std::string("Unknown variable ") + Variable_GetName(node.index);
    if (target.indexed) message += " or array index out of bounds";
    return Fail(frame, node, message.c_str());
}

// Resolves the target before evaluating the right side, so in a[i] = f() the index is fixed before
// f runs. The target is resolved once even for a compound assignment: a[f()] += 1 calls f a single
// time. The assigned value also stays in the result.
int32_t Assign(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    const SyntaxNode& variable = node.children[0];
    Target target;
    int32_t status = Resolve(frame, variable, &target);
    if (status != RUN_DONE) return status;
    ScriptValue value{};
    status = Code_Evaluate(frame, node.children[1], value);
    if (status != RUN_DONE) {
        ScriptValue_Free(value);
        return status;
    }
    Clear(result);
    if (node.index == TOKEN_ASSIGN) {
        ScriptValue_Copy(result, value);
    } else {
        // The old value is read after the right side has run, so changes made there count. A
        // variable that can't be read starts as real 0: x += 5 then stores 5.
        if (!Read(frame, variable.index, target, result)) {
            Clear(result);
        }
        // Maps the compound token to its plain operator; any token not listed ends up as exclusive
        // or.
        int32_t op = node.index == TOKEN_ADD_ASSIGN   ? TOKEN_PLUS
                     : node.index == TOKEN_SUB_ASSIGN ? TOKEN_MINUS
                     : node.index == TOKEN_MUL_ASSIGN ? TOKEN_TIMES
                     : node.index == TOKEN_DIV_ASSIGN ? TOKEN_DIVIDE
                     : node.index == TOKEN_OR_ASSIGN  ? TOKEN_BIT_OR
                     : node.index == TOKEN_AND_ASSIGN ? TOKEN_BIT_AND
                                                      : TOKEN_BIT_XOR;
        if (!Code_BinaryOperator(frame.code, node.children[1].position, op, result, value)) {
            ScriptValue_Free(value);
            return RUN_ERROR;
        }
    }
    ScriptValue_Free(value);
    if (!Write(frame, variable.index, target, result)) return Fail(frame, node, "Cannot assign to the variable");
    return RUN_DONE;
}

// ---- calls ----

int32_t Call(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    // All slots start out empty, so the loop at the end can free the whole array even if
    // evaluation stopped at the first argument.
    ScriptValue args[kMaxArguments] = {};
    int32_t argc = node.childCount < kMaxArguments ? node.childCount : kMaxArguments;
    int32_t status = RUN_DONE;
    for (int32_t i = 0; i < argc && status == RUN_DONE; ++i) status = Code_Evaluate(frame, node.children[i], args[i]);
    if (status == RUN_DONE) {
        Clear(result);
        // The range of the index picks the callee: extension function, script or built-in. The
        // order of the tests relies on the extension base lying above the script base.
        if (node.index >= FUNCTION_EXTENSION_BASE) {
            if (!Extension_CallFunction(node.index - FUNCTION_EXTENSION_BASE, argc, args, result))
                status = Fail(frame, node, "Unknown function or script.");
        } else if (node.index >= FUNCTION_SCRIPT_BASE) {
            // Cleared first so that an error flagged afterwards belongs to this script call.
            Code_ErrorFlag = false;
            int32_t callerCount = ScriptArgumentCount;
            // The count is global, so it is set for the callee and put back afterwards. If a
            // script called with 3 arguments calls another with 1, the count goes 3, 1 and back to
            // 3.
            ScriptArgumentCount = argc;
            Script_Execute(node.index - FUNCTION_SCRIPT_BASE, frame.self, frame.other, argc, &result, args);
            ScriptArgumentCount = callerCount;
            if (Code_ErrorFlag) status = RUN_ERROR;
        } else {
            ++BuiltinFunctions.entries[node.index].usageCount;
            // No status comes back from a built-in; a fatal error inside it shows in
            // Code_RunStopped, which UnlessStopped checks once this call returns.
            Function_Call(node.index, result, frame.self, frame.other, argc, args);
        }
    }
    for (ScriptValue& arg : args) ScriptValue_Free(arg);
    return status;
}

// ---- statements ----

int32_t g_loopRounds = 0;

// A loop body's status: break ends the loop (done), continue goes on, others leave. Every 4,096
// rounds the window messages are pumped, as the virtual machine does on its branches.
bool LeavesLoop(int32_t status, int32_t* out) {
    // The low 12 bits are zero at rounds 4096, 8192 and so on. The counter is shared by all loops,
    // so many short loops add up to a pump as well.
    if ((++g_loopRounds & 0xFFF) == 0) {
        Code_PumpMessagesDuringRun();
        status = UnlessStopped(status);
    }
    // When the loop goes on, the output status is left untouched; callers may read it only after a
    // true return.
    if (status == RUN_DONE || status == RUN_CONTINUE) return false;
    *out = status == RUN_BREAK ? RUN_DONE : status;
    return true;
}

// Evaluates a node that must give a number and fails with the given message if it doesn't. The
// output is written in every case, as 0 on failure. Deciding what counts as true is left to the
// caller, because if and the loops differ.
int32_t Condition(TreeFrame& frame, const SyntaxNode& node, const char* message, double* value) {
    ScriptValue result{};
    int32_t status = Code_Evaluate(frame, node, result);
    if (status == RUN_DONE && !IsReal(result)) status = Fail(frame, node, message);
    *value = IsReal(result) ? result.real : 0.0;
    ScriptValue_Free(result);
    return status;
}

// Runs the body once per matching instance, with that instance as self and the surrounding self as
// other. The instance list is fixed before the first round, so instances created by the body don't
// get a turn.
int32_t With(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    double value;
    int32_t status = Condition(frame, node.children[0], "Object id expected", &value);
    if (status != RUN_DONE) return status;
    int32_t target = Real_RoundToInt32(value);
    CInstance* self = frame.self;
    CInstance* other = frame.other;
    std::vector<CInstance*> instances;
    bool collected = false;
    switch (target) {
    // The returns in this switch come before the frame is changed, so they have nothing to
    // restore.
    case INSTANCE_LOCAL: return Fail(frame, node, "Cannot use local in with statement.");
    case INSTANCE_GLOBAL: return Fail(frame, node, "Cannot use global in with statement.");
    case INSTANCE_NOONE: return RUN_DONE;
    case INSTANCE_SELF:
    case INSTANCE_DEFAULT: instances.push_back(self); break;
    case INSTANCE_OTHER:
        instances.push_back(other);
        break;
    default:
        // A number from 100000 up looks up one live instance, and finding none is not an error. A
        // lower one, such as 12, gathers all that match.
        if (target >= 100000) {
            if (CInstance* instance = VM_World.findLiveInstance(target)) instances.push_back(instance);
        } else {
            // Collected first, so the body may destroy the instance it runs for.
            VM_World.collectInstances(
                target, [](CInstance* instance, void* list) { static_cast<std::vector<CInstance*>*>(list)->push_back(instance); },
                &instances);
            // Only a gathered list needs the check below: a list of one starts its body before any
            // earlier round could have removed the instance.
            collected = true;
        }
        break;
    }
    status = RUN_DONE;
    for (CInstance* instance : instances) {
        // The body may have destroyed or deactivated an instance still waiting for its turn.
        if (collected && !VM_World.instanceLives(instance)) continue;
        frame.self = instance;
        frame.other = self;
        int32_t body = Statement(frame, node.children[1], result);
        if (LeavesLoop(body, &status)) break;
    }
    // Reached after break, exit and errors as well, so the code around the block gets its own self
    // and other back.
    frame.self = self;
    frame.other = other;
    return status;
}

// A case label matches a value of the same kind that equals it exactly.
bool Matches(const ScriptValue& label, const ScriptValue& value) {
    if (label.Kind() != value.Kind()) return false;
    if (IsReal(value)) return label.real == value.real;
    if (value.Kind() == VALUE_STRING) {
        // strcmp can't take null, so a null string is settled here: it equals only another null.
        if (!label.str || !value.str) return label.str == value.str;
        return std::strcmp(label.str, value.str) == 0;
    }
    return false;
}

// Works in two passes: the first finds the label to start from, the second runs the statements
// after it. Without a matching label nothing runs.
int32_t Switch(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    ScriptValue value{};
    int32_t status = Code_Evaluate(frame, node.children[0], value);
    int32_t start = -1;
    for (int32_t i = 1; status == RUN_DONE && start < 0 && i < node.childCount; ++i) {
        const SyntaxNode& label = node.children[i];
        // Reaching a default ends the search, so cases placed after it are not compared.
        if (label.kind == NODE_DEFAULT) {
            start = i;
        } else if (label.kind == NODE_CONSTANT_CASE) {
            if (Matches(label.children[0].value, value)) start = i;
        } else if (label.kind == NODE_CASE) {
            // This label is an expression evaluated during the search. Labels after the match are
            // not evaluated, so their side effects don't happen.
            ScriptValue labelValue{};
            status = Code_Evaluate(frame, label.children[0], labelValue);
            if (status == RUN_DONE && Matches(labelValue, value)) start = i;
            ScriptValue_Free(labelValue);
        }
    }
    ScriptValue_Free(value);
    if (status != RUN_DONE || start < 0) return status;
    // Later labels are stepped over, so execution falls through from one case into the next until
    // a break.
    for (int32_t i = start + 1; i < node.childCount; ++i) {
        const SyntaxNode& statement = node.children[i];
        if (statement.kind == NODE_CASE || statement.kind == NODE_CONSTANT_CASE || statement.kind == NODE_DEFAULT)
            continue;
        Clear(result);
        status = Statement(frame, statement, result);
        // The switch uses up a break, but continue and exit are passed on to the enclosing loop or
        // run.
        if (status == RUN_BREAK) return RUN_DONE;
        if (status != RUN_DONE) return status;
    }
    return RUN_DONE;
}

// Runs statements in order until one returns something other than RUN_DONE, which goes up
// unchanged. The result is cleared before each, so it ends up with what the last executed
// statement left.
int32_t Block(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    for (int32_t i = 0; i < node.childCount; ++i) {
        Clear(result);
        int32_t status = Statement(frame, node.children[i], result);
        if (status != RUN_DONE) return status;
    }
    return RUN_DONE;
}

int32_t RunStatement(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    double value;
    int32_t status, out;
    switch (node.kind) {
    case NODE_CALL: return Call(frame, node, result);
    case NODE_IF:
        status = Condition(frame, node.children[0], "Expression expected", &value);
        if (status != RUN_DONE) return status;
        // The if test is stricter than the loop test: exactly 0.5 is false here, but true for
        // while, for and until.
        if (value > 0.5) return Statement(frame, node.children[1], result);
        return node.childCount > 2 ? Statement(frame, node.children[2], result) : RUN_DONE;
    case NODE_WHILE:
        for (;;) {
            status = Condition(frame, node.children[0], "bool expression expected", &value);
            if (status != RUN_DONE) return status;
            if (!AtLeastHalf(value)) return RUN_DONE;
            Clear(result);
            if (LeavesLoop(Statement(frame, node.children[1], result), &out)) return out;
        }
    case NODE_DO:
        for (;;) {
            // The body runs before the first test, and continue lands on the test instead of
            // skipping it.
            if (LeavesLoop(Statement(frame, node.children[0], result), &out)) return out;
            status = Condition(frame, node.children[1], "bool expression expected", &value);
            if (status != RUN_DONE) return status;
            if (AtLeastHalf(value)) return RUN_DONE;
        }
    case NODE_FOR:
        status = Statement(frame, node.children[0], result);
        if (status != RUN_DONE) return status;
        for (;;) {
            status = Condition(frame, node.children[1], "Expression expected", &value);
            if (status != RUN_DONE) return status;
            if (!AtLeastHalf(value)) return RUN_DONE;
            // The children are ordered start, condition, step, body, so the body at index 3 runs
            // before the step at index 2. After continue the step still runs; after break it
            // doesn't.
            if (LeavesLoop(Statement(frame, node.children[3], result), &out)) return out;
            status = Statement(frame, node.children[2], result);
            if (status != RUN_DONE) return status;
        }
    case NODE_REPEAT: {
        status = Condition(frame, node.children[0], "Repeat count must be a number", &value);
        if (status != RUN_DONE) return status;
        // The count is evaluated and rounded once, so changes made by the body don't affect it.
        // Zero or a negative count runs nothing.
        int32_t count = Real_RoundToInt32(value);
        for (int32_t i = 0; i < count; ++i)
            if (LeavesLoop(Statement(frame, node.children[1], result), &out)) return out;
        return RUN_DONE;
    }
    case NODE_EXIT: return RUN_EXIT;
    case NODE_BREAK: return RUN_BREAK;
    case NODE_CONTINUE: return RUN_CONTINUE;
    case NODE_WITH: return With(frame, node, result);
    case NODE_RETURN:
        // The value goes straight into the run's result, and RUN_EXIT then stops the enclosing
        // blocks before any of them clears it.
        status = Code_Evaluate(frame, node.children[0], result);
        return status == RUN_DONE ? RUN_EXIT : status;
    case NODE_SWITCH: return Switch(frame, node, result);
    // Switch steps over the labels directly inside it, so a label gets here only from outside a
    // switch or from a block nested in one.
    case NODE_CASE:
    case NODE_CONSTANT_CASE: return Fail(frame, node, "Case statement only allowed inside switch statement.");
    case NODE_DEFAULT: return Fail(frame, node, "Default statement only allowed inside switch statement.");
    // Declaring locals needs no work at run time, since a local comes into being with its first
    // write.
    case NODE_VAR:
    case NODE_EMPTY: return RUN_DONE;
    case NODE_GLOBALVAR:
        // The names become global when this statement is executed, not when the run begins.
        for (int32_t i = 0; i < node.childCount; ++i) Variable_DeclareGlobal(node.children[i].index);
        return RUN_DONE;
    case NODE_ASSIGN: return Assign(frame, node, result);
    case NODE_BLOCK: return Block(frame, node, result);
    default: return Fail(frame, node, "Statement expected.");
    }
}

// Every nested statement goes through here, so even one that finished normally ends the run once a
// fatal error has occurred.
int32_t Statement(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    return UnlessStopped(RunStatement(frame, node, result));
}

int32_t Evaluate(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    switch (node.kind) {
    case NODE_CONSTANT:
        ScriptValue_Copy(result, node.value);
        return RUN_DONE;
    case NODE_CALL: return Call(frame, node, result);
    case NODE_VARIABLE:
    case NODE_SIMPLE_VARIABLE: return ReadVariable(frame, node, result);
    case NODE_UNARY: {
        // The operand is evaluated into the result slot and the operator then changes it in place.
        int32_t status = Code_Evaluate(frame, node.children[0], result);
        if (status != RUN_DONE) return status;
        return Code_UnaryOperator(frame.code, node.children[0].position, node.index, result) ? RUN_DONE : RUN_ERROR;
    }
    // The left side uses the result slot and the right side a temporary. Both are evaluated before
    // the operator is applied, so no binary operator here skips its right side.
    case NODE_BINARY: {
        int32_t status = Code_Evaluate(frame, node.children[0], result);
        if (status != RUN_DONE) return status;
        ScriptValue right{};
        status = Code_Evaluate(frame, node.children[1], right);
        if (status == RUN_DONE &&
            !Code_BinaryOperator(frame.code, node.children[1].position, node.index, result, right))
            status = RUN_ERROR;
        ScriptValue_Free(right);
        return status;
    }
    default: return Fail(frame, node, "(Sub-)expression expected.");
    }
}

}  // namespace

// Evaluates any expression node, nested ones included. The result may hold a value even when the
// status is an error, so the caller frees it either way.
int32_t Code_Evaluate(TreeFrame& frame, const SyntaxNode& node, ScriptValue& result) {
    return UnlessStopped(Evaluate(frame, node, result));
}

// Calls Block directly and passes its status back unchanged, so a break or continue outside any
// loop just ends the program.
int32_t Code_RunProgram(TreeFrame& frame, const SyntaxNode& root, ScriptValue& result) {
    if (root.kind == NODE_EMPTY_PROGRAM) return RUN_DONE;
    if (root.kind != NODE_BLOCK) return Fail(frame, root, "This is not a program.");
    return Block(frame, root, result);
}

// Runs a code object and returns false only for an error; a run skipped because the game's code
// has already stopped counts as true. A null result means the caller doesn't want the value.
bool Code_RunTree(CInstance* self, CInstance* other, CCode* code, ScriptValue* result) {
    CodeText text{code->source, code->kind};
    if (!code->compiled) {
        Code_FormatCompileError(text, 0, "Internal Error: Executing non-compiled code->");
        return false;
    }
    // A constant is answered before the instance check, so it can be read without a self or other.
    if (code->kind == CODE_CONSTANT) {
        if (result) ScriptValue_Copy(*result, code->value);
        return true;
    }
    if (!self || !other) {
        Code_FormatCompileError(text, 0, "Internal Error: Executing code for nil instance.");
        return false;
    }
    // After a fatal error no more game code runs.
    if (Code_RunStopped) return true;
    TreeFrame frame{self, other, nullptr, text};
    ScriptValue scratch{};
    // Without a result slot from the caller the value goes to scratch, so the functions below can
    // rely on having one.
    ScriptValue& out = result ? *result : scratch;
    Clear(out);
    int32_t status = code->kind == CODE_PROGRAM ? Code_RunProgram(frame, code->tree, out)
                                                : Code_Evaluate(frame, code->tree, out);
    ScriptValue_Free(scratch);
    // Still null if no local was written, in which case delete does nothing.
    delete frame.locals;
    // Exit, return and a stray break or continue all count as success.
    return status != RUN_ERROR;
}
