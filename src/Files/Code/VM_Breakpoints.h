#pragma once
// The virtual machine's side of the remote debugger: the breakpoint table, the step state and
// the stop before an instruction. While a debugger server exists the loop runs every
// instruction through its handler path and asks VMDebug_BeforeInstruction first; without one the
// loop pays nothing. A breakpoint is a code block and the byte offset of an instruction start in
// it; the bytecode itself is never written: a breakpoint marks the instruction's record in the
// block's translation with the break word, and the record gets its own word back when the
// breakpoint goes.
#include <cstdint>

#include "Files/Code/VM_Buffer.h"

class CInstance;
class CVariableList;
struct ScriptValue;
struct VMRunState;
struct VMTranslation;

constexpr uint32_t kVMBreakWord = 0xFFFF0000u;
constexpr int32_t kVMBreakpointSlots = 256;  // 255 of them usable

// What the debugger link does for the VM: a poll from inside a long run, the wait while the
// game is stopped (true: a step was asked; false: the game runs on), and the wait at a run-time
// error that a connected debugger is shown instead of the error dialog (false: no debugger).
struct VMDebugLink {
    void (*poll)();
    bool (*waitWhilePaused)();
    bool (*waitAtError)(const char* text);
};

// Set while a debugger server exists.
extern bool VM_DebugHooked;
// The link (null: none): translations made from now on keep to the handler path.
void VM_SetDebugLink(const VMDebugLink* link);

// The table. Adding records the block and offset once (an offset that is not an instruction
// start of the block, a repeat, or a full table adds nothing; false then); removing forgets the
// entry; clearing forgets all.
bool VM_AddBreakpoint(VMBuffer* block, uint32_t offset);
void VM_RemoveBreakpoint(VMBuffer* block, uint32_t offset);
void VM_ClearBreakpoints();
int32_t VM_BreakpointCount();
// Whether offset starts an instruction of the block's bytecode.
bool VM_IsInstructionStart(const VMBuffer* block, uint32_t offset);

// While disarmed (the link serving the debugger; nested), breakpoints and steps do not stop
// and the run does not poll.
void VM_DisarmBreakpoints();
void VM_ArmBreakpoints();

// Step state: mode -1 none, 0 into, 1 over, 2 out; the origin is the code (its source text),
// line and call depth the step began at.
struct VMStepState {
    int32_t mode = -1;
    const char* originCode = nullptr;
    int32_t originLine = -1;
    int32_t originDepth = 0;
};
extern VMStepState VM_Step;
// Starts a step from the run (null: no code runs).
void VM_StartStep(int32_t mode, const VMRunState* run);
// Forgets the step origin (pause, run).
void VM_ClearStepOrigin();
// The source line of the run's current position, -1 without one.
int32_t VM_CurrentLine(const VMRunState* run);

// The loop's question before an instruction at offset of the running block: stops there for a
// breakpoint or a step (waiting for the debugger) and returns the word to run.
uint32_t VMDebug_BeforeInstruction(VMRunState* state, uint32_t offset, uint32_t word);
// A translation while hooked (a new one, or one made before a breakpoint came to its block):
// every instruction keeps to the handler path, breakpoints in the table are marked. A placed
// translation changes where it stands, so a run of it goes on with the new records.
void VMDebug_PrepareTranslation(VMBuffer* block, VMTranslation* translation);
// Where the loop runs the handler path (known once a translation has been placed).
extern const void* VM_GeneralRun;
// A block goes: its breakpoints go with it.
void VMDebug_ForgetBlock(VMBuffer* block);
// A run-time error: true when a debugger was shown it and the game waited for it (the error is
// then ignored), false when the error dialog is to be shown.
bool VMDebug_WaitAtError(const char* text);
// The texts a watch pushes by index (push of type 7), set while the watch runs; "" outside.
void VM_SetWatchStrings(const char* const* texts, int32_t count);
const char* VM_WatchString(int32_t index);
// Runs a watch's code for self and other, with the locals given (null: a fresh list) and errors
// quiet; false when the code raised an error.
bool VM_EvaluateWatch(VMBuffer* code, CInstance* self, CInstance* other, CVariableList* locals, ScriptValue* result);
// Start-up: every entry free, the counters at 0.
void VMDebug_Init();
