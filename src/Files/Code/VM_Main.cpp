#include <cstdarg>
#include <cstdio>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_FastPath.h"
#include "Files/Code/VM_Locals.h"
#include "Files/Code/VM_Strings.h"
#include "Files/Variable/ScriptArguments.h"
#include "Host/Window/HostWindow.h"
#include "Platform/MemoryManager.h"

VMRunState* VM_CurrentState = nullptr;
uint32_t VM_BranchCount = 0;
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

// The instruction after a branch taken: the branch word's address + 4 * offset, or the end of
// the code for a target outside it.
inline const uint8_t* Jump(uint32_t word, const uint8_t* next, const uint8_t* code, const uint8_t* end) {
    uint32_t target = uint32_t(next - code) + uint32_t(4 * VM_BranchOffset(word) - 4);
    return target < uint32_t(end - code) ? code + target : end;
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
    state->initialTop = state->frame;
    int32_t savedArgumentCount = ScriptArgumentCount;

    // The loop keeps what every instruction needs in locals. A handler may change the run's
    // code (calls and returns), pc and stack (growth), so they are written back before it runs
    // and read again after it. Only pushes and handlers take stack space: the stack grows before
    // them when less than the margin remains.
    uint8_t* top = state->frame;
    const uint8_t* code;
    const uint8_t* ip;   // the next instruction
    const uint8_t* end;  // the end of the running code
    const uint8_t* stackLimit;  // below this the stack must grow
    const uint8_t* initialTop;
    auto load = [&]() {
        code = state->code;
        end = code + state->codeSize;
        ip = state->pc < state->codeSize ? code + state->pc : end;
        stackLimit = state->stackBase + VM_STACK_MARGIN;
        initialTop = state->initialTop;
    };
    load();

    uint32_t word;
    const uint8_t* operand;

#if defined(__GNUC__)
#define VM_SLOT(n) &&slot##n
    static void* const kSlots[32] = {
        VM_SLOT(0),  VM_SLOT(1),  VM_SLOT(2),  VM_SLOT(3),  VM_SLOT(4),  VM_SLOT(5),  VM_SLOT(6),  VM_SLOT(7),
        VM_SLOT(8),  VM_SLOT(9),  VM_SLOT(10), VM_SLOT(11), VM_SLOT(12), VM_SLOT(13), VM_SLOT(14), VM_SLOT(15),
        VM_SLOT(16), VM_SLOT(17), VM_SLOT(18), VM_SLOT(19), VM_SLOT(20), VM_SLOT(21), VM_SLOT(22), VM_SLOT(23),
        VM_SLOT(24), VM_SLOT(25), VM_SLOT(26), VM_SLOT(27), VM_SLOT(28), VM_SLOT(29), VM_SLOT(30), VM_SLOT(31)};
#undef VM_SLOT
#define VM_DISPATCH(slot) goto* kSlots[slot];
#define VM_CASE(n) slot##n:
#define VM_DEFAULT
// The instruction is done: the next one is fetched and dispatched right here when it lies
// whole inside the code; the end of the code and a cut operand take the loop's own path.
#define VM_NEXT                                                                     \
    do {                                                                            \
        if (ip < end) {                                                             \
            word = VM_Load<uint32_t>(ip);                                           \
            int32_t size = (word & 0x40000000u) ? VM_OperandSizeOf(word) : 0;       \
            if (end - (ip + 4) >= size) {                                           \
                operand = ip + 4;                                                   \
                ip = operand + size;                                                \
                goto* kSlots[(word >> 24) & 0x1F];                                  \
            }                                                                       \
        }                                                                           \
        goto fetch;                                                                 \
    } while (0)
#else
#define VM_DISPATCH(slot) switch (slot)
#define VM_CASE(n) case n:
#define VM_DEFAULT default:
// The instruction is done: next one.
#define VM_NEXT goto fetch
#endif
// The instruction needs its handler.
#define VM_GENERAL goto general

    for (;;) {
    fetch:
        if (ip >= end) {
            state->pc = uint32_t(ip - code);
            if (state->callDepth > 0 && !state->stopped) {
                top = VM_ReturnFromFrame(top, state);
                load();
                continue;
            }
            break;
        }
        word = VM_Load<uint32_t>(ip);
        ip += 4;
        operand = ip;
        if (word & 0x40000000u) {
            if (end - ip < VM_OperandSizeOf(word)) {
                VMError(state, "Execution Error - instruction runs past the end of the code");
                break;
            }
            ip += VM_OperandSizeOf(word);
        }
        VM_DISPATCH((word >> 24) & 0x1F) {
            VM_CASE(0) {  // push
                if (top < stackLimit) VM_GENERAL;
                switch (VM_FirstType(word)) {
                case VMType_Double:
                case VMType_Long:
                    top -= 8;
                    std::memcpy(top, operand, 8);
                    VM_NEXT;
                case VMType_Int:
                case VMType_Bool:
                    top -= 4;
                    std::memcpy(top, operand, 4);
                    VM_NEXT;
                case VMType_Empty:
                    top -= 4;
                    VM_Store(top, int32_t(VM_LowHalf(word)));
                    VM_NEXT;
                case VMType_Variable:
                    if (VM_FastPushLocal(word, operand, state, top, initialTop)) VM_NEXT;
                    if (VM_FastPushSelf(word, operand, state, top)) {
                        if (state->stopped) load();
                        VM_NEXT;
                    }
                    VM_GENERAL;
                default: VM_GENERAL;
                }
            }
            VM_CASE(1) {  // pop
                if (VM_FastPopLocal(word, operand, state, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(3) {  // conv
                if (VM_FastConvert(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(4) {  // mul
                if (VM_FastArithmetic<VMOp_Mul>(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(5) {  // div
                if (VM_FastArithmetic<VMOp_Div>(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(6) {  // rem
                if (VM_FastArithmetic<VMOp_Rem>(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(7) {  // mod
                if (VM_FastArithmetic<VMOp_Mod>(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(8) {  // add
                if (VM_FastArithmetic<VMOp_Add>(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(9) {  // sub
                if (VM_FastArithmetic<VMOp_Sub>(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(17)  // slt .. sgt
            VM_CASE(18)
            VM_CASE(19)
            VM_CASE(20)
            VM_CASE(21)
            VM_CASE(22) {
                if (VM_FastCompare(word, top, initialTop)) VM_NEXT;
                VM_GENERAL;
            }
            VM_CASE(23) {  // b
                ip = Jump(word, ip, code, end);
                if (!VM_CountBranch(state)) ip = end;
                VM_NEXT;
            }
            VM_CASE(24) {  // bt
                if (top + 4 > initialTop) VM_GENERAL;
                top += 4;
                if (VM_Load<int32_t>(top - 4) != 0) ip = Jump(word, ip, code, end);
                if (!VM_CountBranch(state)) ip = end;
                VM_NEXT;
            }
            VM_CASE(25) {  // bf
                if (top + 4 > initialTop) VM_GENERAL;
                top += 4;
                if (VM_Load<int32_t>(top - 4) == 0) ip = Jump(word, ip, code, end);
                if (!VM_CountBranch(state)) ip = end;
                VM_NEXT;
            }
            VM_CASE(2) VM_CASE(10) VM_CASE(11) VM_CASE(12) VM_CASE(13) VM_CASE(14) VM_CASE(15)
            VM_CASE(16) VM_CASE(26) VM_CASE(27) VM_CASE(28) VM_CASE(29) VM_CASE(30) VM_CASE(31) VM_DEFAULT
                VM_GENERAL;
        }
    general:
        state->pc = uint32_t(ip - code);
        if (top < stackLimit) {
            if (!VM_EnsureStack(state, top, 0)) break;
            load();
        }
        state->operandSize = VM_OperandSizeOf(word) & -int32_t((word >> 30) & 1);
        VM_CurrentState = state;
        top = VM_Handlers[(word >> 24) & 0x1F](word, top, operand, state);
        VM_CurrentState = state;
        load();
        if (top > initialTop) {
            VMError(state, "Execution Error - value stack underflow");
            top = state->initialTop;
            load();
        }
    }
#undef VM_DISPATCH
#undef VM_CASE
#undef VM_DEFAULT
#undef VM_NEXT
#undef VM_GENERAL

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
