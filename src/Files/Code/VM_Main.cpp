#include <cstdarg>
#include <cstdio>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Locals.h"
#include "Files/Code/VM_Strings.h"
#include "Files/Variable/ScriptArguments.h"
#include "Host/Window/HostWindow.h"
#include "Platform/MemoryManager.h"

VMRunState* VM_CurrentState = nullptr;
bool VM_Trace = false;

const VMHandler VM_Handlers[32] = {
    Push,     Pop,      DoDup,  DoConv,       DoMul,         DoDiv,  DoRem,     DoMod,
    DoAdd,    DoSub,    DoAnd,  DoOr,         DoXor,         DoNeg,  DoNot,     DoShl,
    DoShr,    DoSet,    DoSet,  DoSet,        DoSet,         DoSet,  DoSet,     DoBranch,
    DoBranchTrue, DoBranchFalse, DoCall, DoPushEnv, DoPopEnv, DoRet, DoExit, DoPopz,
};

namespace {

// Every item of the value stack lies inside its block; a little slack above the high end keeps
// a malformed instruction that reads past the initial top inside the block until the loop
// stops the run.
constexpr int32_t kStackSlack = 64;

// The value stacks live in heap blocks, one per nesting level of runs, reused from run to run.
// Together they may take what a 1 MB machine stack would give them: a run charges its first
// 16,384 bytes and every growth the whole new size, as stacks that are never given back until
// the run ends.
constexpr int64_t kStackBudget = 1 << 20;
int64_t g_StackCharged = 0;

struct StackBlock {
    uint8_t* block = nullptr;  // memory-manager block of size + slack bytes
    int32_t size = 0;
};
StackBlock* g_Stacks = nullptr;
int32_t g_StackCount = 0;
int32_t g_RunDepth = 0;

StackBlock& StackForDepth(int32_t depth) {
    if (depth >= g_StackCount) {
        MemoryManager::ReallocInPlace(g_Stacks, sizeof(StackBlock) * (depth + 1), __FILE__, __LINE__);
        for (int32_t i = g_StackCount; i <= depth; ++i) g_Stacks[i] = StackBlock{};
        g_StackCount = depth + 1;
    }
    StackBlock& stack = g_Stacks[depth];
    if (!stack.block) {
        stack.block = static_cast<uint8_t*>(MEM_ALLOC(VM_STACK_STEP + kStackSlack, true));
        stack.size = VM_STACK_STEP;
    }
    return stack;
}

void ShowStackOverflow(const char* name) { HostWindow::ShowMessageBox(name ? name : "", "Stack overflow..."); }

// Leaves every script frame of a stopped run, so that the callers' arguments, argument count
// and locals come back as they were.
void UnwindFrames(VMRunState* state, uint8_t* top) {
    while (state->callDepth > 0) top = VM_ReturnFromFrame(top, state);
}

}  // namespace

bool VM_EnsureStack(VMRunState* state, uint8_t*& top, int32_t bytes) {
    while (top - state->stackBase < bytes + VM_STACK_MARGIN) {
        int32_t newSize = state->stackSize + VM_STACK_STEP;
        if (g_StackCharged + newSize > kStackBudget) {
            ShowStackOverflow(state->name);
            state->stopped = true;
            state->pc = state->codeSize;
            return false;
        }
        g_StackCharged += newSize;
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(size_t(newSize) + kStackSlack, true));
        // The old items keep their distance from the high end.
        std::memcpy(block + VM_STACK_STEP, state->stackBase, size_t(state->stackSize) + kStackSlack);
        ptrdiff_t shift = (block + VM_STACK_STEP) - state->stackBase;
        StackBlock& stack = g_Stacks[g_RunDepth - 1];
        MemoryManager::Free(stack.block);
        stack.block = block;
        stack.size = newSize;
        top += shift;
        state->frame += shift;
        state->initialTop += shift;
        state->stackBase = block;
        state->stackSize = newSize;
    }
    return true;
}

void VM_Execute(const char* name, CInstance* self, CInstance* other, VMBuffer* code, ScriptValue* result,
                VMBuffer* lineTable, const char* source) {
    if (Code_RunStopped || !code) return;
    if (VM_Trace) DebugConsole->Output("script = %s\n", name ? name : "");
    if (g_StackCharged + VM_STACK_STEP > kStackBudget) {
        ShowStackOverflow(name);
        return;
    }
    StackBlock& stack = StackForDepth(g_RunDepth);
    ++g_RunDepth;
    int64_t chargedBefore = g_StackCharged;
    g_StackCharged += VM_STACK_STEP;

    VMRunState state{};
    state.stackBase = stack.block;
    state.stackSize = stack.size;
    state.frame = stack.block + stack.size - 16;
    state.initialTop = state.frame;
    state.self = self;
    state.other = other;
    state.code = code->data;
    state.codeBlock = code;
    state.name = name;
    state.lineTable = lineTable;
    state.source = source;
    state.codeSize = code->size > 0 ? uint32_t(code->size) : 0;

    VM_CurrentState = &state;
    state.locals = VM_AllocLocals();
    int32_t liveStrings = VMString_LiveCount();
    VMString_EnterRun(g_RunDepth);
    VM_Run(&state, result);
    // String items the run left on its stack are freed with it.
    if (VMString_LiveCount() != liveStrings) VMString_ReleaseLevel(g_RunDepth);
    VMString_EnterRun(g_RunDepth - 1);
    VM_ReleaseLocals();
    VM_CurrentState = nullptr;

    g_StackCharged = chargedBefore;
    --g_RunDepth;
}

void VM_Run(VMRunState* state, ScriptValue* result) {
    uint8_t* top = state->frame;
    state->initialTop = top;
    int32_t savedArgumentCount = ScriptArgumentCount;

#if defined(__GNUC__)
#define VM_SLOT(n) &&slot##n
    static void* const kSlots[32] = {
        VM_SLOT(0),  VM_SLOT(1),  VM_SLOT(2),  VM_SLOT(3),  VM_SLOT(4),  VM_SLOT(5),  VM_SLOT(6),  VM_SLOT(7),
        VM_SLOT(8),  VM_SLOT(9),  VM_SLOT(10), VM_SLOT(11), VM_SLOT(12), VM_SLOT(13), VM_SLOT(14), VM_SLOT(15),
        VM_SLOT(16), VM_SLOT(17), VM_SLOT(18), VM_SLOT(19), VM_SLOT(20), VM_SLOT(21), VM_SLOT(22), VM_SLOT(23),
        VM_SLOT(24), VM_SLOT(25), VM_SLOT(26), VM_SLOT(27), VM_SLOT(28), VM_SLOT(29), VM_SLOT(30), VM_SLOT(31)};
#undef VM_SLOT
#endif

    for (;;) {
        if (state->pc >= state->codeSize) {
            if (state->callDepth > 0 && !state->stopped) {
                top = VM_ReturnFromFrame(top, state);
                continue;
            }
            break;
        }
        if (top - state->stackBase < VM_STACK_MARGIN && !VM_EnsureStack(state, top, 0)) break;

        uint32_t word = VM_Load<uint32_t>(state->code + state->pc);
        state->pc += 4;
        const uint8_t* operand = state->code + state->pc;
        if (word & 0x40000000u) {
            int32_t size = VM_OperandSizeOf(word);
            state->operandSize = size;
            state->pc += uint32_t(size);
            if (state->pc > state->codeSize) {
                VMError(state, "Execution Error - instruction runs past the end of the code");
                break;
            }
        }
        VM_CurrentState = state;
#if defined(__GNUC__)
        goto* kSlots[(word >> 24) & 0x1F];
#define VM_CASE(n, handler) \
    slot##n : top = handler(word, top, operand, state); \
    goto done;
        VM_CASE(0, Push)
        VM_CASE(1, Pop)
        VM_CASE(2, DoDup)
        VM_CASE(3, DoConv)
        VM_CASE(4, DoMul)
        VM_CASE(5, DoDiv)
        VM_CASE(6, DoRem)
        VM_CASE(7, DoMod)
        VM_CASE(8, DoAdd)
        VM_CASE(9, DoSub)
        VM_CASE(10, DoAnd)
        VM_CASE(11, DoOr)
        VM_CASE(12, DoXor)
        VM_CASE(13, DoNeg)
        VM_CASE(14, DoNot)
        VM_CASE(15, DoShl)
        VM_CASE(16, DoShr)
        VM_CASE(17, DoSet)
        VM_CASE(18, DoSet)
        VM_CASE(19, DoSet)
        VM_CASE(20, DoSet)
        VM_CASE(21, DoSet)
        VM_CASE(22, DoSet)
        VM_CASE(23, DoBranch)
        VM_CASE(24, DoBranchTrue)
        VM_CASE(25, DoBranchFalse)
        VM_CASE(26, DoCall)
        VM_CASE(27, DoPushEnv)
        VM_CASE(28, DoPopEnv)
        VM_CASE(29, DoRet)
        VM_CASE(30, DoExit)
        VM_CASE(31, DoPopz)
#undef VM_CASE
    done:
#else
        top = VM_Handlers[(word >> 24) & 0x1F](word, top, operand, state);
#endif
        VM_CurrentState = state;
        if (top > state->initialTop) {
            VMError(state, "Execution Error - value stack underflow");
            top = state->initialTop;
        }
    }

    if (state->stopped) UnwindFrames(state, top);
    ScriptArgumentCount = savedArgumentCount;
    if (!state->stopped && result && state->initialTop - top >= int32_t(sizeof(ScriptValue))) {
        ScriptValue_Free(*result);
        std::memcpy(result, top, sizeof(ScriptValue));
    }
}

void VM_Init() {}

void VM_Free() {
    for (int32_t i = 0; i < g_StackCount; ++i) MemoryManager::Free(g_Stacks[i].block);
    MemoryManager::Free(g_Stacks);
    g_Stacks = nullptr;
    g_StackCount = 0;
    VM_FreeLocals();
    VMString_FreeAll();
}

void VMError(VMRunState* state, const char* format, ...) {
    state->stopped = true;
    state->pc = state->codeSize;
    va_list args;
    va_start(args, format);
    Code_RuntimeErrorV(format, args);
    va_end(args);
}
