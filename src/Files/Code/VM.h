#pragma once
// The bytecode virtual machine: one run executes a code block on a value stack of its own. Items
// are packed on 4-byte boundaries toward lower addresses and carry no tags: every instruction's
// types say what its items are (d, l 8 bytes; f, i, b, s, e 4 bytes; v a 16-byte ScriptValue; a
// string item is a handle of VM_Strings). Script calls lay call frames on the same stack, so a
// whole chain of script calls runs in one loop. Items are read and written with memcpy: a
// 16-byte value may sit on any 4-byte boundary.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/VM_Buffer.h"
#include "Files/Code/VM_CodeInfo.h"
#include "Files/Variable/ScriptValue.h"

class CInstance;
class CVariableList;
struct SVariableNode;
struct VMOp;

// The state of one run. The error reporter and the debugger read it through VM_CurrentState.
struct VMRunState {
    uint8_t* stackBase;        // lowest address of the value stack
    CVariableList* locals;     // locals of the running script call
    SVariableNode** slots;     // their nodes by the slots of the running code (VM_Locals.h)
    CInstance* self;
    CInstance* other;
    uint8_t* frame;            // current call frame (the initial top at depth 0): the running
                               // code's items end here, and nothing may be popped past it
    VMBuffer* codeBlock;       // the running code block
    const VMCodeInfo* info;    // its name, line table and source
    int32_t stackSize;         // bytes in the value stack
    int32_t operandSize;       // bytes of the current instruction's operand
    uint32_t pc;               // byte offset of the next instruction
    int32_t callDepth;         // script frames above the run's own code
    bool stopped;              // an error ended the run: frames unwind, no result is given
};

// The end of the running code block: a pc that stops the run.
inline uint32_t VM_CodeEnd(const VMRunState* state) {
    return state->codeBlock->size > 0 ? uint32_t(state->codeBlock->size) : 0;
}

// The record a script call lays on the value stack. It ends where the call's arguments ended,
// and its last 16 bytes receive the value the script returns.
struct VMCallFrame {
    int32_t argumentCount;        // the caller's argument_count
    uint32_t callerFrameDistance; // caller frame - this frame: survives stack growth
    int32_t argumentsSaved;       // the caller's argument slots in use
    CInstance* self;
    CInstance* other;
    VMBuffer* codeBlock;          // null marks the bottom of the chain
    const VMCodeInfo* info;
    ScriptValue* callerArguments; // the caller's argument window
    const VMOp* resume;           // the record the caller goes on at (after its call instruction)
    CVariableList* locals;
    uint8_t unusedTail[264];      // keeps the frame's size, and so the depth of calls a stack holds
};
constexpr int32_t VM_FRAME_SIZE = int32_t(sizeof(VMCallFrame));
static_assert(VM_FRAME_SIZE == 336, "the depth of calls a stack holds follows the frame's size");
static_assert(offsetof(VMCallFrame, unusedTail) + 16 <= sizeof(VMCallFrame),
              "a return stores its value over the frame's last 16 bytes before reading the fields");

constexpr int32_t VM_STACK_STEP = 16384;   // initial size and growth of a value stack
constexpr int32_t VM_STACK_MARGIN = 1024;  // grow when less than this remains below the top

using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* top, const uint8_t* operand, VMRunState* state);

// The run whose instruction executes; null between runs.
extern VMRunState* VM_CurrentState;
// Executions of b, bt and bf.
extern uint32_t VM_BranchCount;
// Set while a debugger's watch runs with the locals of the stopped run: the watch's run uses
// them in place of a fresh list.
extern CVariableList* VM_WatchLocals;
// "-trace" or options.ini's Trace: names every run, built-in call and script call.
extern bool VM_Trace;

// Runs the block, under the info's name and lines, for self and other; the result (may be null)
// receives what the code returns and keeps what the caller put there when the code leaves
// nothing.
void VM_Execute(const VMCodeInfo* info, CInstance* self, CInstance* other, VMBuffer* code, ScriptValue* result);
// The main loop over a prepared state.
void VM_Run(VMRunState* state, ScriptValue* result);
// Start-up phase "VM Init" and the last call of the shutdown.
void VM_Init();
void VM_Free();

// A fatal error of an instruction: reported as fatal and the run ends; the game then stops (see
// Code_Error.h). While errors are quiet only the run ends.
void VMError(VMRunState* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The fatal error of a variable read that failed (the array-index failure record says which).
void VM_PushFailed(VMRunState* state, int32_t instance, int32_t id, int32_t index);
// After a variable read into a pushed item: a failed read is reported as VM_PushFailed does, and
// a read that reported a fatal error itself stops the run.
void VM_FinishRead(VMRunState* state, bool ok, int32_t instance, int32_t id, int32_t index);

// Appends the right text to the left one, which the caller gives up (either may be null): a
// managed block grows where it lies. Returns the joined text.
char* VM_AppendText(char* left, const char* right);
// Calls script index with the argc arguments on top: lays its call frame and makes its code the
// running code; returns the new top. Errors (no script, too many arguments, no stack) stop the
// run.
uint8_t* VM_CallScript(int32_t index, int32_t argc, uint8_t* top, VMRunState* state);
// Calls built-in index (a valid one) with the argc arguments on top and leaves its result in
// their place; returns the new top. A fatal error inside it stops the run.
uint8_t* VM_CallBuiltin(int32_t index, int32_t argc, uint8_t* top, VMRunState* state);
// The fatal error of a variable write that failed (indexOnly: the variable's kind of store fails
// only for a bad index).
void VM_PopFailed(VMRunState* state, int32_t id, bool indexOnly);
// Leaves the current script frame (end of its code, exit, or an error unwinding) and pushes real
// 0 as its result; returns the new top.
uint8_t* VM_ReturnFromFrame(uint8_t* top, VMRunState* state);
// Makes room for at least bytes more below the top, growing the stack; false (the run is
// stopped) when the stack may not grow further.
bool VM_EnsureStack(VMRunState* state, uint8_t*& top, int32_t bytes);

// Instruction handlers, by slot.
uint8_t* Push(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* Pop(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoBranch(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoBranchTrue(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoBranchFalse(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, VMRunState*);
// Slot 31: popz, and break (opcode 0xFF) with its array-index check.
uint8_t* DoPopz(uint32_t, uint8_t*, const uint8_t*, VMRunState*);

// The 32 handler slots, by opcode & 0x1F.
extern const VMHandler VM_Handlers[32];

// Bytes of the operand that follows a word with bit 30 set, by its first type.
inline int32_t VM_OperandSizeOf(uint32_t word) {
    static constexpr int8_t kSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[(word >> 16) & 0xF];
}
// Bytes of one stack item of a type (0 for the codes without items).
inline int32_t VM_ItemSize(int type) {
    static constexpr int8_t kSizes[16] = {8, 4, 4, 8, 4, 16, 4, 4, 0, 0, 0, 0, 0, 0, 0, 4};
    return kSizes[type & 0xF];
}

// Unaligned access to stack items.
template <class T>
inline T VM_Load(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <class T>
inline void VM_Store(uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}

// One field of the call frame at an address on a 4-byte boundary.
#define VM_FRAME_LOAD(frame, field) VM_Load<decltype(VMCallFrame::field)>((frame) + offsetof(VMCallFrame, field))
#define VM_FRAME_STORE(frame, field, value) \
    VM_Store<decltype(VMCallFrame::field)>((frame) + offsetof(VMCallFrame, field), (value))
