#pragma once
// Laying a script's call frame and leaving it: done inside the main loop as well as by the call
// and return handlers.
#include <cstddef>
#include <cstring>

#include "Files/Code/Code_Class.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Locals.h"
#include "Files/Code/VM_Translate.h"
#include "Files/Debug/Profiler.h"
#include "Files/Variable/ScriptArguments.h"

// Copies two pointers that lie side by side in the state (self and other, codeBlock and info)
// into the frame, where they lie side by side too, as one 16-byte move; and back.
template <size_t kFrameField, size_t kStateField>
__attribute__((always_inline)) inline void VM_FramePairFromState(uint8_t* frame, const VMRunState* state) {
    std::memcpy(frame + kFrameField, reinterpret_cast<const uint8_t*>(state) + kStateField, 2 * sizeof(void*));
}
template <size_t kStateField, size_t kFrameField>
__attribute__((always_inline)) inline void VM_StatePairFromFrame(VMRunState* state, const uint8_t* frame) {
    std::memcpy(reinterpret_cast<uint8_t*>(state) + kStateField, frame + kFrameField, 2 * sizeof(void*));
}
static_assert(offsetof(VMRunState, other) == offsetof(VMRunState, self) + sizeof(void*) &&
                  offsetof(VMCallFrame, other) == offsetof(VMCallFrame, self) + sizeof(void*),
              "self and other move as a pair");
static_assert(offsetof(VMRunState, info) == offsetof(VMRunState, codeBlock) + sizeof(void*) &&
                  offsetof(VMCallFrame, info) == offsetof(VMCallFrame, codeBlock) + sizeof(void*),
              "codeBlock and info move as a pair");

// Lays the frame of a call of the code (which has bytecode, addressing slotCount locals by slot)
// with argc (at most 16) arguments on top, with room for the frame below them, and makes the code
// the running code (from its first record: the main loop writes the pc back before anything reads
// it); the caller goes on at the record resume. Returns the frame (the new top).
// filled: null, or the window (ScriptArguments_Next) that the caller wrote the arguments into
// itself, leaving their room on top unwritten.
__attribute__((always_inline)) inline uint8_t* VM_LayFrame(CCode* code, int32_t slotCount, int32_t argc, uint8_t* top,
                                                           const VMOp* resume, VMRunState* state,
                                                           ScriptValue* filled = nullptr) {
    // The frame ends where the arguments end; the arguments move to the callee's argument window.
    uint8_t* at = top + 16 * argc - VM_FRAME_SIZE;
    VM_FRAME_STORE(at, callerArguments, ScriptArguments);
    VM_FRAME_STORE(at, argumentsSaved,
                   filled ? ScriptArguments_EnterFilled(filled, argc) : ScriptArguments_Enter(top, argc));
    VM_FRAME_STORE(at, resume, resume);
    VM_FRAME_STORE(at, argumentCount, ScriptArgumentCount);
    VM_FRAME_STORE(at, callerFrameDistance, uint32_t(state->frame - at));
    VM_FramePairFromState<offsetof(VMCallFrame, self), offsetof(VMRunState, self)>(at, state);
    VM_FramePairFromState<offsetof(VMCallFrame, codeBlock), offsetof(VMRunState, codeBlock)>(at, state);
    VM_FRAME_STORE(at, locals, state->locals);

    state->frame = at;
    state->codeBlock = code->code;
    state->info = code;
    ScriptArgumentCount = argc;
    // Code that addresses no local by slot gets its list when a handler first writes a local
    // (VM_Variable.cpp); until then it has none, and the caller's slots stay in state->slots.
    state->locals = slotCount > 0 ? VM_AllocLocals(slotCount, &state->slots) : nullptr;
    state->callDepth += 1;
    if (ProfilerActive) Profiler_Begin(PROFILE_CODE, uint32_t(code->index));
    return at;
}

// The caller's pc after its call: the byte offset of the record it goes on at.
inline uint32_t VM_FrameReturnPc(const uint8_t* frame) { return VM_OpOffset(VM_FRAME_LOAD(frame, resume)); }

// Gives the caller of the frame (state->frame, which the caller may hold in a register) back its
// code (the frame's codeBlock: never null in a frame a script call laid), self, other, locals
// and arguments. Its pc is VM_FrameReturnPc: the main loop goes on at the frame's resume
// record, and writes the pc back itself before anything reads it. A callee without pushenv or
// popenv (instancesKept) leaves self and other as its frame holds them.
__attribute__((always_inline)) inline void VM_ResumeCaller(uint8_t* frame, VMRunState* state, bool instancesKept = false) {
    if (!instancesKept) VM_StatePairFromFrame<offsetof(VMRunState, self), offsetof(VMCallFrame, self)>(state, frame);
    VM_StatePairFromFrame<offsetof(VMRunState, codeBlock), offsetof(VMCallFrame, codeBlock)>(state, frame);
    state->frame = frame + VM_FRAME_LOAD(frame, callerFrameDistance);
    // A call that made a list made the deepest one.
    if (state->locals) state->slots = VM_ReleaseLocals();
    state->locals = VM_FRAME_LOAD(frame, locals);
    ScriptArgumentCount = VM_FRAME_LOAD(frame, argumentCount);
    ScriptArguments_Leave(VM_FRAME_LOAD(frame, callerArguments), VM_FRAME_LOAD(frame, argumentsSaved));
}

// Leaves the current frame (as for VM_ResumeCaller) for its caller; returns the frame's end
// (where the caller's top stood before it pushed the arguments), or null for a frame that has no
// caller's code.
__attribute__((always_inline)) inline uint8_t* VM_RestoreCaller(uint8_t* frame, VMRunState* state) {
    state->callDepth -= 1;
    if (ProfilerActive) Profiler_End();
    if (!VM_FRAME_LOAD(frame, codeBlock)) return nullptr;
    VM_ResumeCaller(frame, state);
    state->pc = VM_FrameReturnPc(frame);
    return frame + VM_FRAME_SIZE;
}

// Leaves the current script frame (callDepth > 0; frame as for VM_RestoreCaller) with the value,
// taken from the callee's top item, as its result; returns the new top.
__attribute__((always_inline)) inline uint8_t* VM_ReturnWith(ScriptValue value, uint8_t* frame, VMRunState* state) {
    // The frame's last 16 bytes take the value before the frame is left (the frame's fields lie
    // below them): held across the return, it would be set aside in memory once more.
    uint8_t* top = frame + VM_FRAME_SIZE - sizeof(ScriptValue);
    ScriptValue_StoreByFields(top, value);
    if (VM_RestoreCaller(frame, state)) return top;
    // No caller's code takes it.
    ScriptValue unused = ScriptValue_LoadByFields(top);
    ScriptValue_Free(unused);
    return top + sizeof(ScriptValue);
}

// VM_ReturnWith from a frame that a script call laid in the running loop (its caller's code is
// the frame's own; instancesKept as for VM_ResumeCaller): returns the new top.
__attribute__((always_inline)) inline uint8_t* VM_ReturnToScript(ScriptValue value, uint8_t* frame, VMRunState* state,
                                                                 bool instancesKept) {
    uint8_t* top = frame + VM_FRAME_SIZE - sizeof(ScriptValue);
    ScriptValue_StoreByFields(top, value);
    state->callDepth -= 1;
    if (ProfilerActive) Profiler_End();
    VM_ResumeCaller(frame, state, instancesKept);
    return top;
}
