#include <cstdarg>
#include <cstdio>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Code/VM_BuiltinCall.h"
#include "Files/Code/VM_FastPath.h"
#include "Files/Code/VM_Frame.h"
#include "Files/Code/VM_Locals.h"
#include "Files/Code/VM_Strings.h"
#include "Files/Code/VM_Taken.h"
#include "Files/Code/VM_Translate.h"
#include "Files/Code/VM_With.h"
#include "Files/Script/Script_Class.h"
#include "Files/Script/Script_Main.h"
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

void ShowStackOverflow(const char* name) { HostWindow::ShowMessageBox(name ? name : "", "Stack overflow..."); }

// Leaves every script frame of a stopped run, so that the callers' arguments, argument count
// and locals come back as they were.
void UnwindFrames(VMRunState* state, uint8_t* top) {
    while (state->callDepth > 0) top = VM_ReturnFromFrame(top, state);
}

// Runs the passes of the loop whose body starts at the record op (an UpdateLocalLoop): the
// update's operands are in the two records after it, the step's in the StepLocalLoop record
// after the update, the test's in the record that one branches to.
[[gnu::noinline]] VMLoopExit RunUpdateLoop(const VMOp* op, const VMOp* ops, SVariableNode** slotNodes,
                                           VMRunState* state) {
    static VMLoopExit (*const kPasses[6])(const VMUpdateLoop&, VMRunState*) = {
        VM_RunUpdateLoop<VMOp_Mul>, VM_RunUpdateLoop<VMOp_Div>, VM_RunUpdateLoop<VMOp_Rem>,
        VM_RunUpdateLoop<VMOp_Mod>, VM_RunUpdateLoop<VMOp_Add>, VM_RunUpdateLoop<VMOp_Sub>};
    const VMOp* product = VM_OpAfter(op, op->next);
    const VMOp* tail = VM_OpAfter(product, product->fusedNext);
    const VMOp* step = VM_OpAfter(op, op->fusedNext);
    const VMOp* test = ops + step->fb;
    VMUpdateLoop loop{VM_LocalNode(slotNodes, state, op->a),
                      VM_LocalNode(slotNodes, state, product->fa),
                      VM_LocalNode(slotNodes, state, product->fb),
                      VM_LocalNode(slotNodes, state, step->fa),
                      tail->fk, step->fk, test->fk, op->k.l,
                      product->fop, tail->fop, step->fop, test->fop, test->fbranchTrue};
    if (!loop.node || !loop.left || !loop.right || !loop.counter) return VMLoopExit_Update;
    return kPasses[op->fop - VMOp_Mul](loop, state);
}

}  // namespace

bool VM_EnsureStack(VMRunState* state, uint8_t*& top, int32_t bytes) {
    while (top - state->stackBase < bytes + VM_STACK_MARGIN) {
        int32_t newSize = state->stackSize + VM_STACK_STEP;
        if (g_StackCharged + newSize > kStackBudget) {
            ShowStackOverflow(state->info->name);
            state->stopped = true;
            state->pc = VM_CodeEnd(state);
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
        state->stackBase = block;
        state->stackSize = newSize;
    }
    return true;
}

void VM_Execute(const VMCodeInfo* info, CInstance* self, CInstance* other, VMBuffer* code, ScriptValue* result) {
    if (Code_RunStopped || !code) return;
    if (VM_Trace) DebugConsole->Output("script = %s\n", info->name ? info->name : "");
    if (g_StackCharged + VM_STACK_STEP > kStackBudget) {
        ShowStackOverflow(info->name);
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
    state.self = self;
    state.other = other;
    state.codeBlock = code;
    state.info = info;

    VM_CurrentState = &state;
    state.locals = VM_AllocLocals(VM_TranslationOf(code)->slotCount, &state.slots);
    if (VM_WatchLocals) state.locals = VM_WatchLocals;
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
    int32_t savedArgumentCount = ScriptArgumentCount;

    // The loop runs the records of the code's translation (VM_Translate.h) and keeps what every
    // instruction needs in locals. A handler may change the run's code (calls and returns), pc
    // and stack (growth), so pc is written back before it runs, and the record and the stack's
    // bounds are read again after it. Only pushes and handlers take stack space: the stack grows
    // before them when less than the margin remains.
    uint8_t* top = state->frame;
    VMBuffer* block = nullptr;  // the running code, whose translation the loop has placed
    VMOp* ops = nullptr;        // its records
    SVariableNode** slotNodes = nullptr;
    const VMOp* op;
    const uint8_t* stackLimit;  // below this the stack must grow
    uint8_t* itemsEnd;          // the running frame: its items end here
    // Where each kind runs, in the order of VMKind; the kinds placed by opcode below have none.
    static void* const kKinds[VMKind_Count] = {
        &&general, &&end, &&cut, &&push8, &&push4, &&pushLocal, &&pushArgument, &&pushSelf, &&pushElement,
        &&popLocal, &&popElement, &&popSelf, &&conv, &&mul, &&div, &&rem, &&mod, &&add, &&sub, &&compare, &&branch,
        &&branchTrue, &&branchFalse, &&callScript, &&callBuiltin, &&ret, &&popz, &&popEnv, &&stepLocal, nullptr, nullptr,
        nullptr, nullptr, &&integerConstant, nullptr, nullptr,
        nullptr, nullptr, nullptr, &&stepSelf, nullptr,
        nullptr, nullptr, &&lendLocal, &&appendToLocal, nullptr, nullptr, &&arithmeticIntegers, nullptr, nullptr,
        &&localsToCall, &&updateLocalLoop, &&retSameInstances, &&callScriptOne};
    static_assert(VMKind_Count == 54, "a label for every kind");
    // The fused kinds with one copy of their code per opcode (see VM_BY_ARITHMETIC below).
#define VM_ARITHMETIC_LABELS(name) {&&name##Mul, &&name##Div, &&name##Rem, &&name##Mod, &&name##Add, &&name##Sub}
#define VM_COMPARISON_LABELS(name) {&&name##Slt, &&name##Sle, &&name##Seq, &&name##Sne, &&name##Sge, &&name##Sgt}
#define VM_ARITHMETIC_LABELS(name) {&&name##Mul, &&name##Div, &&name##Rem, &&name##Mod, &&name##Add, &&name##Sub}
#define VM_COMPARISON_LABELS(name) {&&name##Slt, &&name##Sle, &&name##Seq, &&name##Sne, &&name##Sge, &&name##Sgt}
    static void* const kArithmeticConstant[6] = VM_ARITHMETIC_LABELS(arithmeticConstant);
    static void* const kLocalConstant[6] = VM_ARITHMETIC_LABELS(localConstant);
    static void* const kArithmeticVariables[6] = VM_ARITHMETIC_LABELS(arithmeticVariables);
    static void* const kArithmeticToLocal[6] = VM_ARITHMETIC_LABELS(arithmeticToLocal);
    static void* const kCompareLocalBranch[6] = VM_COMPARISON_LABELS(compareLocalBranch);
    static void* const kCompareArgumentBranch[6] = VM_COMPARISON_LABELS(compareArgumentBranch);
    static void* const kCompareSelfBranch[6] = VM_COMPARISON_LABELS(compareSelfBranch);
    static void* const kStepLocalLoop[6] = VM_COMPARISON_LABELS(stepLocalLoop);
    static void* const kArgumentConstant[6] = VM_ARITHMETIC_LABELS(argumentConstant);
    static void* const kSelfConstant[6] = VM_ARITHMETIC_LABELS(selfConstant);
    static void* const kArithmeticLocals[6] = VM_ARITHMETIC_LABELS(arithmeticLocals);
    static void* const kArithmeticArguments[6] = VM_ARITHMETIC_LABELS(arithmeticArguments);
    static void* const kLocalConstantInt[6] = VM_ARITHMETIC_LABELS(localConstantInt);
    static void* const kConstantToLocal[6] = VM_ARITHMETIC_LABELS(constantToLocal);
    static void* const kArithmeticToSelf[6] = VM_ARITHMETIC_LABELS(arithmeticToSelf);
    static void* const kUpdateLocal[6] = VM_ARITHMETIC_LABELS(updateLocal);
    // The records of a translation's first run learn where the loop runs their kinds.
    auto place = [](VMBuffer* code) __attribute__((noinline)) -> VMTranslation* {
        VMTranslation* translation = VM_TranslationOf(code);
        for (int32_t i = 0; i <= translation->count; ++i) {
            VMOp& record = translation->ops[i];
            int arithmetic = record.fop - VMOp_Mul, comparison = record.fop - VMOp_Slt;
            switch (record.kind) {
            case VMKind_ArithmeticConstant: record.run = kArithmeticConstant[arithmetic]; break;
            case VMKind_LocalConstant: record.run = kLocalConstant[arithmetic]; break;
            case VMKind_ArithmeticVariables: record.run = kArithmeticVariables[arithmetic]; break;
            case VMKind_ArithmeticToLocal: record.run = kArithmeticToLocal[arithmetic]; break;
            case VMKind_CompareLocalBranch: record.run = kCompareLocalBranch[comparison]; break;
            case VMKind_CompareArgumentBranch: record.run = kCompareArgumentBranch[comparison]; break;
            case VMKind_CompareSelfBranch: record.run = kCompareSelfBranch[comparison]; break;
            case VMKind_StepLocalLoop: record.run = kStepLocalLoop[translation->ops[record.fb].fop - VMOp_Slt]; break;
            case VMKind_ArgumentConstant: record.run = kArgumentConstant[arithmetic]; break;
            case VMKind_SelfConstant: record.run = kSelfConstant[arithmetic]; break;
            case VMKind_ArithmeticLocals: record.run = kArithmeticLocals[arithmetic]; break;
            case VMKind_ArithmeticArguments: record.run = kArithmeticArguments[arithmetic]; break;
            case VMKind_LocalConstantInt: record.run = kLocalConstantInt[arithmetic]; break;
            case VMKind_ConstantToLocal: record.run = kConstantToLocal[arithmetic]; break;
            case VMKind_ArithmeticToSelf: record.run = kArithmeticToSelf[arithmetic]; break;
            case VMKind_UpdateLocal: record.run = kUpdateLocal[arithmetic]; break;
            default: record.run = kKinds[record.kind];
            }
            record.own = kKinds[record.base];
            record.next = uint16_t(sizeof(VMOp) * record.words);
            record.fusedNext = uint16_t(sizeof(VMOp) * record.fusedWords);
        }
        code->placed = translation;
        return translation;
    };
    // A script call's callee where the loop calls it itself (it has bytecode, the call at most 16
    // arguments, and no trace names the call), kept on the record with its placed records and
    // slot count for the script list's generation; otherwise null.
    auto findCallee = [&place](VMOp& record) __attribute__((noinline)) -> CCode* {
        CScript* script = Script_Get(record.a - FUNCTION_SCRIPT_BASE);
        CCode* code = script ? script->GetCode() : nullptr;
        if (!code || !code->code || int32_t(record.word & 0xFFFF) > SCRIPT_ARGUMENT_SLOTS || VM_Trace) return nullptr;
        VMTranslation* placed = code->code->placed ? code->code->placed : place(code->code);
        record.k.callee = code;
        record.calleeOps = placed->ops;
        record.fb = placed->slotCount;
        record.calleeGeneration = Script_Generation;
        return code;
    };
    // Makes the block's translation the one the records come from.
    auto enter = [&](VMBuffer* code) __attribute__((always_inline)) {
        block = code;
        ops = (code->placed ? code->placed : place(code))->ops;
    };
    // Takes up the run where the state says: its code, pc, locals and stack.
    auto load = [&]() __attribute__((always_inline)) {
        if (state->codeBlock != block) enter(state->codeBlock);
        op = VM_OpAt(block->placed, state->pc);
        slotNodes = state->slots;
        stackLimit = state->stackBase + VM_STACK_MARGIN;
        itemsEnd = state->frame;
    };
    // The call of the code (the callee findCallee keeps) from the record op (a script call) with
    // argc arguments on top, as callScript makes it when the stack has room for the frame: the
    // stack did not grow, so its bounds stand. The callee starts at pc 0.
    auto callScriptFrame = [&](CCode* code, int32_t argc, uint8_t* arguments, ScriptValue* filled)
                               __attribute__((always_inline)) {
        block = code->code;
        ops = op->calleeOps;
        top = VM_LayFrame(code, op->fb, argc, arguments, VM_OpAfter(op, op->next), state, filled);
        itemsEnd = top;
        op = ops;
        slotNodes = state->slots;
    };
    // ret.v from a script call: the caller continues at the record its frame names (the stack's
    // bounds stand). The running frame is where the items end. False where the general kind
    // returns.
    auto returnToScript = [&](bool instancesKept) __attribute__((always_inline)) {
        if (state->callDepth == 0 || top + 16 > itemsEnd) return false;
        op = VM_FRAME_LOAD(itemsEnd, resume);
        top = VM_ReturnToScript(ScriptValue_LoadByFields(top), itemsEnd, state, instancesKept);
        itemsEnd = state->frame;
        if (state->codeBlock != block) enter(state->codeBlock);
        slotNodes = state->slots;
        return true;
    };
    VM_GeneralRun = kKinds[VMKind_General];
    load();

// The record's own kind or its fused kind; the record's own kind; the next record.
#define VM_DISPATCH() goto* op->run
#define VM_OWN_KIND() goto* op->own
#define VM_NEXT()                           \
    do {                                    \
        op = VM_OpAfter(op, op->next);      \
        VM_DISPATCH();                      \
    } while (0)
#define VM_NEXT_FUSED()                     \
    do {                                    \
        op = VM_OpAfter(op, op->fusedNext); \
        VM_DISPATCH();                      \
    } while (0)
// One copy of a fused kind's code per arithmetic opcode (mul .. sub) or comparison (slt .. sgt),
// with the opcode a constant kOpcode in it; placing a record picks the copy for its opcode.
#define VM_WITH_OPCODE(label, opcode, ...)  \
    label : {                               \
        constexpr uint8_t kOpcode = opcode; \
        __VA_ARGS__                         \
    }
#define VM_BY_ARITHMETIC(name, ...)                  \
    VM_WITH_OPCODE(name##Mul, VMOp_Mul, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Div, VMOp_Div, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Rem, VMOp_Rem, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Mod, VMOp_Mod, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Add, VMOp_Add, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Sub, VMOp_Sub, __VA_ARGS__)
#define VM_BY_COMPARISON(name, ...)                  \
    VM_WITH_OPCODE(name##Slt, VMOp_Slt, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Sle, VMOp_Sle, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Seq, VMOp_Seq, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Sne, VMOp_Sne, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Sge, VMOp_Sge, __VA_ARGS__) \
    VM_WITH_OPCODE(name##Sgt, VMOp_Sgt, __VA_ARGS__)
// A branch: to the target record, or to the end when a fatal error stopped the game.
#define VM_BRANCH(target)                                                   \
    do {                                                                    \
        op = VM_CountBranch(state) ? (target) : ops + block->placed->count; \
        VM_DISPATCH();                                                      \
    } while (0)

    VM_DISPATCH();

general: {
    uint32_t word = op->word;
    // With a debugger every instruction comes here (VM_Breakpoints.h).
    if (VM_DebugHooked) word = VMDebug_BeforeInstruction(state, VM_OpOffset(op), word);
    state->pc = VM_OpOffset(op) + 4u * op->words;
    if (top < stackLimit) {
        // Through a copy: the loop's top must not have its address taken, or it lives in memory.
        uint8_t* grown = top;
        bool room = VM_EnsureStack(state, grown, 0);
        top = grown;
        if (!room) goto done;
        stackLimit = state->stackBase + VM_STACK_MARGIN;
        itemsEnd = state->frame;
    }
    state->operandSize = VM_OperandSizeOf(word) & -int32_t((word >> 30) & 1);
    VM_CurrentState = state;
    // A script's frame lies right under its items: code that takes more than it pushed stops
    // before its handler reaches the frame (the run's own code has the block's slack there).
    bool underflow = state->callDepth > 0 && VM_TakesPast(word, op->operand, top, itemsEnd);
    if (!underflow) top = VM_Handlers[(word >> 24) & 0x1F](word, top, op->operand, state);
    VM_CurrentState = state;
    load();
    if (underflow || top > itemsEnd) {
        VMError(state, "Execution Error - value stack underflow");
        top = state->frame;
        load();
    }
    VM_DISPATCH();
}

end:
    state->pc = block->placed->size;
    if (state->callDepth > 0 && !state->stopped) {
        top = VM_ReturnFromFrame(top, state);
        load();
        VM_DISPATCH();
    }
    goto done;

cut:
    VMError(state, "Execution Error - instruction runs past the end of the code");
    goto done;

push8:
    if (top < stackLimit) goto general;
    top -= 8;
    std::memcpy(top, &op->k, 8);
    VM_NEXT();

push4:
    if (top < stackLimit) goto general;
    top -= 4;
    VM_Store(top, op->k.i);
    VM_NEXT();

pushLocal: {
    if (top < stackLimit) goto general;
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->a);
    if (!node || !VM_PushNumberOf(node->value, top)) goto general;
    VM_NEXT();
}

localsToCall: {
    // The two pushes as pushLocal makes them, then the call's record (of two arguments). Where the
    // second cannot be made here, its own record makes it.
    SVariableNode* left = VM_LocalNode(slotNodes, state, op->fa);
    if (!left || !VM_IsPlainNumber(left->value)) VM_OWN_KIND();
    SVariableNode* right = VM_LocalNode(slotNodes, state, op->fb);
    const VMOp* call = VM_OpAfter(op, op->fusedNext);
    // The call's common case as callScript makes it (the call is a script's: a debugger's records
    // all run the general kind), with the two values written straight into the callee's window
    // instead of pushed (the second push is the window's first slot).
    if (right && VM_IsPlainNumber(right->value) && call->calleeGeneration == Script_Generation &&
        top - 32 - stackLimit >= VM_FRAME_SIZE) {
        ScriptValue* window = ScriptArguments_Next();
        window[0] = VM_CopyNumber(right->value);
        window[1] = VM_CopyNumber(left->value);
        ArrayAccessError.failed = false;
        op = call;
        VM_CurrentState = state;
        callScriptFrame(op->k.callee, 2, top - 32, window);
        VM_DISPATCH();
    }
    if (top < stackLimit + 16) VM_OWN_KIND();
    VM_PushNumberOf(left->value, top);
    if (!right || !VM_PushNumberOf(right->value, top)) VM_NEXT();
    VM_NEXT_FUSED();
}

pushArgument:
    // argument0 .. argument15 are built-in variables of self that read the argument slots.
    if (top < stackLimit || !state->self || !VM_PushNumberOf(ScriptArguments[op->a], top)) goto general;
    VM_NEXT();

pushSelf:
    if (top < stackLimit) goto general;
    state->pc = VM_OpOffset(op) + 4u * op->words;
    if (!VM_FastPushSelf(op->a, op->b, state, top)) goto general;
    if (state->stopped) {
        load();
        VM_DISPATCH();
    }
    VM_NEXT();

pushElement:
    if (top < stackLimit || !VM_FastPushElement(op->word, op->operand, op->a, state, top, itemsEnd))
        goto general;
    VM_NEXT();

popLocal: {
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->a);
    if (!node) goto general;
    uint8_t* popped = VM_PopRealIntoLocal(op->word, node, top, itemsEnd);
    if (!popped) popped = VM_FastPopLocal(op->word, node, top, itemsEnd);
    if (!popped) goto general;
    top = popped;
    VM_NEXT();
}

popElement:
    if (!VM_FastPopElement(op->word, op->operand, op->a, state, top, itemsEnd)) goto general;
    VM_NEXT();

popSelf:
    state->pc = VM_OpOffset(op) + 4u * op->words;
    if (!VM_FastPopSelf(op->word, op->a, op->b, state, top, itemsEnd)) goto general;
    if (state->stopped) {
        load();
        VM_DISPATCH();
    }
    VM_NEXT();

conv:
    if (!VM_FastConvert(op->word, top, itemsEnd)) goto general;
    VM_NEXT();

mul:
    if (!VM_FastArithmetic<VMOp_Mul>(op->word, top, itemsEnd)) goto general;
    VM_NEXT();
div:
    if (!VM_FastArithmetic<VMOp_Div>(op->word, top, itemsEnd)) goto general;
    VM_NEXT();
rem:
    if (!VM_FastArithmetic<VMOp_Rem>(op->word, top, itemsEnd)) goto general;
    VM_NEXT();
mod:
    if (!VM_FastArithmetic<VMOp_Mod>(op->word, top, itemsEnd)) goto general;
    VM_NEXT();
add:
    if (!VM_FastArithmetic<VMOp_Add>(op->word, top, itemsEnd)) goto general;
    VM_NEXT();
sub:
    if (!VM_FastArithmetic<VMOp_Sub>(op->word, top, itemsEnd)) goto general;
    VM_NEXT();

compare:
    if (!VM_FastCompare(op->word, top, itemsEnd)) goto general;
    VM_NEXT();

branch:
    VM_BRANCH(ops + op->a);

branchTrue:
    if (top + 4 > itemsEnd) goto general;
    top += 4;
    VM_BRANCH(VM_Load<int32_t>(top - 4) != 0 ? ops + op->a : op + op->words);

branchFalse:
    if (top + 4 > itemsEnd) goto general;
    top += 4;
    VM_BRANCH(VM_Load<int32_t>(top - 4) == 0 ? ops + op->a : op + op->words);

// A script call with argc arguments on top: the common case here; anything to report or trace,
// and stack growth, in the handler's.
#define VM_CALL_SCRIPT(label, argcOfRecord)                                                              \
    label : {                                                                                           \
        const int32_t argc = argcOfRecord;                                                              \
        if (top + 16 * argc > itemsEnd) goto general;                                                   \
        VM_CurrentState = state;                                                                        \
        CCode* code = op->calleeGeneration == Script_Generation ? op->k.callee : findCallee(ops[op - ops]); \
        if (!code || top - stackLimit < VM_FRAME_SIZE) {                                                \
            state->pc = VM_OpOffset(op) + 4u * op->words;                                               \
            top = VM_CallScript(op->a - FUNCTION_SCRIPT_BASE, argc, top, state);                        \
            load();                                                                                     \
            VM_DISPATCH();                                                                              \
        }                                                                                               \
        callScriptFrame(code, argc, top, nullptr);                                                      \
        VM_DISPATCH();                                                                                  \
    }
VM_CALL_SCRIPT(callScript, int32_t(op->word & 0xFFFF))
VM_CALL_SCRIPT(callScriptOne, 1)
#undef VM_CALL_SCRIPT

callBuiltin: {
    // The handler's checks and its stack growth (a call without arguments pushes its result) in
    // the general path; anything the built-in changes (a stop, the locals) is read back after.
    int32_t argc = int32_t(op->word & 0xFFFF);
    if (top < stackLimit || top + 16 * argc > itemsEnd || op->a >= BuiltinFunctions.count) goto general;
    state->pc = VM_OpOffset(op) + 4u * op->words;
    VM_CurrentState = state;
    top = !VM_Trace && VM_ArgumentsInPlace(top) ? VM_CallBuiltinInPlace(op->a, argc, top, state)
                                                : VM_CallBuiltin(op->a, argc, top, state);
    VM_CurrentState = state;
    load();
    VM_DISPATCH();
}

ret:
    if (!returnToScript(false)) goto general;
    VM_DISPATCH();
retSameInstances:
    if (!returnToScript(true)) goto general;
    VM_DISPATCH();

popz: {
    // A value that holds nothing to release is dropped.
    if (top < stackLimit || top + 16 > itemsEnd) goto general;
    uint32_t kind = VM_Load<ScriptValue>(top).Kind();
    if (kind == VALUE_STRING || kind == VALUE_ARRAY) goto general;
    top += 16;
    VM_NEXT();
}

popEnv:
    // The next instance of a with-block that has more: its body runs again. The rest (the
    // block's end, the other forms of the record) in the handler.
    if (top + 3 * VM_WITH_WORD > itemsEnd || !VM_WithNextOfArray(top, state)) goto general;
    op = ops + op->a;
    VM_DISPATCH();

stepLocal:
    if (!VM_StepLocal(VM_LocalNode(slotNodes, state, op->fa), op->fop, op->fk)) VM_OWN_KIND();
    VM_NEXT_FUSED();

VM_BY_COMPARISON(stepLocalLoop, {
    // The step, then the b back to the loop's test (of comparison kOpcode), which runs here: the
    // local holds the real just stepped.
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->fa);
    if (!VM_StepLocal(node, op->fop, op->fk)) VM_OWN_KIND();
    const VMOp* test = ops + op->fb;
    bool truth = VM_CompareDifference(kOpcode, node->value.real - test->fk, MathEpsilon);
    // The b and the test's branch.
    op = !VM_CountTwoBranches(state)           ? ops + block->placed->count
         : truth == test->fbranchTrue ? ops + test->fb
                                      : VM_OpAfter(test, test->fusedNext);
    VM_DISPATCH();
})

VM_BY_COMPARISON(compareLocalBranch, {
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->fa);
    VMNumber left;
    if (!node || !VM_ReadNumber(VMType_Variable, reinterpret_cast<const uint8_t*>(&node->value), &left)) VM_OWN_KIND();
    ArrayAccessError.failed = false;
    bool truth = VM_CompareDifference(kOpcode, left.value - op->fk, MathEpsilon);
    VM_BRANCH(truth == op->fbranchTrue ? ops + op->fb : op + op->fusedWords);
})

VM_BY_COMPARISON(compareArgumentBranch, {
    VMNumber left;
    if (!state->self ||
        !VM_ReadNumber(VMType_Variable, reinterpret_cast<const uint8_t*>(&ScriptArguments[op->fa]), &left))
        VM_OWN_KIND();
    ArrayAccessError.failed = false;
    bool truth = VM_CompareDifference(kOpcode, left.value - op->fk, MathEpsilon);
    VM_BRANCH(truth == op->fbranchTrue ? ops + op->fb : op + op->fusedWords);
})

VM_BY_ARITHMETIC(arithmeticConstant, {
    // The variable item on top holds a real: it becomes the real result.
    if (top + 16 > itemsEnd) VM_OWN_KIND();
    ScriptValue item = VM_Load<ScriptValue>(top);
    if (item.kind != VALUE_REAL) VM_OWN_KIND();
    double value;
    if (!VM_RealResult<kOpcode>(VMNumber{item.real, true, true}, VMNumber{op->fk, false, false}, &value))
        VM_OWN_KIND();
    VM_PushReal(top + 16, value, true);
    VM_NEXT_FUSED();
})

integerConstant: {
    // An i item and K: add, sub and mul wrap in 32 bits.
    if (top + 4 > itemsEnd) VM_OWN_KIND();
    VM_Store(top, VM_WrapInt32(op->fop, VM_Load<int32_t>(top), op->k.i));
    VM_NEXT_FUSED();
}

arithmeticIntegers:
    // Two i items: add, sub and mul wrap in 32 bits.
    if (top + 8 > itemsEnd) VM_OWN_KIND();
    top += 4;
    VM_Store(top, VM_WrapInt32(op->fop, VM_Load<int32_t>(top), VM_Load<int32_t>(top - 4)));
    VM_NEXT();

VM_BY_ARITHMETIC(localConstant, {
    // A local holding a real and K: a variable item holding the real result.
    double value;
    if (top < stackLimit || !VM_LocalWithConstant<kOpcode>(VM_LocalNode(slotNodes, state, op->fa), op->fk, &value))
        VM_OWN_KIND();
    top = VM_PushReal(top, value, true);
    VM_NEXT_FUSED();
})

VM_BY_ARITHMETIC(localConstantInt, {
    // The same converted to an i item.
    double value;
    if (top < stackLimit || !VM_LocalWithConstant<kOpcode>(VM_LocalNode(slotNodes, state, op->fa), op->fk, &value))
        VM_OWN_KIND();
    top -= 4;
    VM_Store(top, Real_TruncateToInt32(value));
    VM_NEXT_FUSED();
})

VM_BY_ARITHMETIC(constantToLocal, {
    // The variable items hold reals: the top one and K give the right operand of kOpcode, the
    // result goes to a local holding a number.
    if (top + 32 > itemsEnd) VM_OWN_KIND();
    ScriptValue right = VM_Load<ScriptValue>(top), left = VM_Load<ScriptValue>(top + 16);
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->fa);
    double inner, value;
    if (left.kind != VALUE_REAL || right.kind != VALUE_REAL || !node || !VM_IsPlainNumber(node->value) ||
        !VM_RealResultOf(uint8_t(op->fb), VMNumber{right.real, true, true}, VMNumber{op->fk, false, false}, &inner) ||
        !VM_RealResult<kOpcode>(VMNumber{left.real, true, true}, VMNumber{inner, true, true}, &value))
        VM_OWN_KIND();
    VM_SetLocalReal(node, value);
    top += 32;
    VM_NEXT_FUSED();
})

VM_BY_ARITHMETIC(updateLocal, {
    // L = L op3 ((A op1 B) kOpcode K) with L, A and B holding reals, in place of the push of L and
    // the two sequences after it, whose records hold the rest (op1 in the first, K and op3 in
    // the second).
    const VMOp* product = VM_OpAfter(op, op->next);
    const VMOp* tail = VM_OpAfter(product, product->fusedNext);
    if (top < stackLimit) VM_OWN_KIND();
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->a);
    SVariableNode* left = VM_LocalNode(slotNodes, state, product->fa);
    SVariableNode* right = VM_LocalNode(slotNodes, state, product->fb);
    double value;
    if (!node || !left || !right || node->value.kind != VALUE_REAL || left->value.kind != VALUE_REAL ||
        right->value.kind != VALUE_REAL ||
        !VM_UpdateValue<kOpcode>(node->value.real, left->value.real, right->value.real, product->fop, tail->fop,
                                 tail->fk, op->k.l, &value))
        VM_OWN_KIND();
    VM_SetLocalReal(node, value);
    VM_NEXT_FUSED();
})

updateLocalLoop:
    // A loop whose body is one update of a local (as updateLocal) and whose step and test follow
    // it: its passes run in RunUpdateLoop. A pass it cannot run goes to the records, from the one
    // it stopped at.
    if (top < stackLimit) VM_OWN_KIND();
    switch (RunUpdateLoop(op, ops, slotNodes, state)) {
    case VMLoopExit_Update: VM_OWN_KIND();
    case VMLoopExit_Step: op = VM_OpAfter(op, op->fusedNext); break;
    case VMLoopExit_Branch: op = ops + ops[VM_OpAfter(op, op->fusedNext)->fb].fb; break;
    case VMLoopExit_Body: break;
    case VMLoopExit_Stopped: op = ops + block->placed->count; break;
    }
    VM_DISPATCH();

VM_BY_ARITHMETIC(argumentConstant, {
    if (top < stackLimit || !state->self) VM_OWN_KIND();
    const ScriptValue& argument = ScriptArguments[op->fa];
    double value;
    if (argument.kind != VALUE_REAL ||
        !VM_RealResult<kOpcode>(VMNumber{argument.real, true, true}, VMNumber{op->fk, false, false}, &value))
        VM_OWN_KIND();
    ArrayAccessError.failed = false;
    top = VM_PushReal(top, value, true);
    VM_NEXT_FUSED();
})

VM_BY_ARITHMETIC(arithmeticVariables, {
    // Two variable items holding reals: the top one becomes the real result.
    if (top + 32 > itemsEnd) VM_OWN_KIND();
    ScriptValue right = VM_Load<ScriptValue>(top), left = VM_Load<ScriptValue>(top + 16);
    double value;
    if (left.kind != VALUE_REAL || right.kind != VALUE_REAL ||
        !VM_RealResult<kOpcode>(VMNumber{left.real, true, true}, VMNumber{right.real, true, true}, &value))
        VM_OWN_KIND();
    top = VM_PushReal(top + 32, value, true);
    VM_NEXT();
})

VM_BY_ARITHMETIC(arithmeticArguments, {
    // argumentN and argumentM (built-in variables of self) holding reals.
    if (top < stackLimit || !state->self) VM_OWN_KIND();
    const ScriptValue& left = ScriptArguments[op->fa];
    const ScriptValue& right = ScriptArguments[op->fb];
    if (left.kind != VALUE_REAL || right.kind != VALUE_REAL) VM_OWN_KIND();
    double value = 0.0;
    VM_RealResult<kOpcode>(VMNumber{left.real, true, true}, VMNumber{right.real, true, true}, &value);
    ArrayAccessError.failed = false;
    top = VM_PushReal(top, value, true);
    VM_NEXT_FUSED();
})

    // The fused forms over a variable of self read it as push.v does; a value that is not a real
    // goes on the stack, and the instructions after the push run one by one.
    ScriptValue selfValue;
#define VM_READ_SELF()                                                                            \
    do {                                                                                          \
        if (top < stackLimit || !state->self || (op->b == -6 && Variable_IsGlobalVar(op->a)))     \
            VM_OWN_KIND();                                                                        \
        state->pc = VM_OpOffset(op) + 4u * op->words;                                             \
        selfValue = ScriptValue{};                                                                \
        ArrayAccessError.failed = false;                                                          \
        bool read = VM_World.getVariable(state->self, op->a, ARRAY_NO_INDEX, selfValue);          \
        if (!read || Code_RunStopped || selfValue.kind != VALUE_REAL) {                           \
            top -= sizeof(ScriptValue);                                                           \
            VM_Store(top, selfValue);                                                             \
            if (read && !Code_RunStopped) VM_NEXT();                                              \
            VM_FinishRead(state, read, op->b, op->a, ARRAY_NO_INDEX);                             \
            load();                                                                               \
            VM_DISPATCH();                                                                        \
        }                                                                                         \
    } while (0)

    // The pop.v.v V that ends a fused sequence over a variable of self: the world stores the
    // real, and a failed store reports the position after the pop.
#define VM_STORE_SELF(id, number)                                                \
    do {                                                                         \
        ScriptValue stored{};                                                    \
        ScriptValue_SetReal(stored, number);                                     \
        state->pc = VM_OpOffset(op) + 4u * op->fusedWords;                       \
        ArrayAccessError.failed = false;                                         \
        if (!VM_World.setVariable(state->self, id, ARRAY_NO_INDEX, stored)) {    \
            VM_PopFailed(state, id, false);                                      \
            load();                                                              \
            VM_DISPATCH();                                                       \
        }                                                                        \
        VM_NEXT_FUSED();                                                         \
    } while (0)

stepSelf:
    VM_READ_SELF();
    VM_STORE_SELF(op->a, op->fop == VMOp_Add ? selfValue.real + op->fk : selfValue.real - op->fk);

VM_BY_COMPARISON(compareSelfBranch, {
    VM_READ_SELF();
    bool truth = VM_CompareDifference(kOpcode, selfValue.real - op->fk, MathEpsilon);
    VM_BRANCH(truth == op->fbranchTrue ? ops + op->fb : op + op->fusedWords);
})

VM_BY_ARITHMETIC(selfConstant, {
    VM_READ_SELF();
    double value;
    if (!VM_RealResult<kOpcode>(VMNumber{selfValue.real, true, true}, VMNumber{op->fk, false, false}, &value)) {
        top -= sizeof(ScriptValue);
        VM_Store(top, selfValue);
        VM_NEXT();
    }
    top = VM_PushReal(top, value, true);
    VM_NEXT_FUSED();
})
#undef VM_READ_SELF

VM_BY_ARITHMETIC(arithmeticLocals, {
    if (top < stackLimit) VM_OWN_KIND();
    SVariableNode* left = VM_LocalNode(slotNodes, state, op->fa);
    SVariableNode* right = VM_LocalNode(slotNodes, state, op->fb);
    if (!left || !right || left->value.kind != VALUE_REAL || right->value.kind != VALUE_REAL) VM_OWN_KIND();
    double value = 0.0;
    VM_RealResult<kOpcode>(VMNumber{left->value.real, true, true}, VMNumber{right->value.real, true, true}, &value);
    ArrayAccessError.failed = false;
    top = VM_PushReal(top, value, true);
    VM_NEXT_FUSED();
})

VM_BY_ARITHMETIC(arithmeticToLocal, {
    // Two variable items holding reals; the result goes to a local holding a number.
    if (top + 32 > itemsEnd) VM_OWN_KIND();
    ScriptValue right = VM_Load<ScriptValue>(top), left = VM_Load<ScriptValue>(top + 16);
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->fa);
    double value;
    if (left.kind != VALUE_REAL || right.kind != VALUE_REAL || !node || !VM_IsPlainNumber(node->value) ||
        !VM_RealResult<kOpcode>(VMNumber{left.real, true, true}, VMNumber{right.real, true, true}, &value))
        VM_OWN_KIND();
    VM_SetLocalReal(node, value);
    top += 32;
    VM_NEXT_FUSED();
})

VM_BY_ARITHMETIC(arithmeticToSelf, {
    // Two variable items holding reals; the world stores the result as pop.v.v does, and a
    // failed store reports the position after the pop.
    if (top + 32 > itemsEnd || !state->self || (op->fb == -6 && Variable_IsGlobalVar(op->fa))) VM_OWN_KIND();
    ScriptValue right = VM_Load<ScriptValue>(top), left = VM_Load<ScriptValue>(top + 16);
    double value;
    if (left.kind != VALUE_REAL || right.kind != VALUE_REAL ||
        !VM_RealResult<kOpcode>(VMNumber{left.real, true, true}, VMNumber{right.real, true, true}, &value))
        VM_OWN_KIND();
    top += 32;
    VM_STORE_SELF(op->fa, value);
})
#undef VM_STORE_SELF

lendLocal: {
    // A local holding a text lends it to the stack: the append below takes it back.
    if (top < stackLimit) goto general;
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->fa);
    if (!node) goto general;
    if (node->value.kind != VALUE_STRING || !node->value.str) {
        // Numbers are pushed as push.v pushes them.
        if (!VM_PushNumberOf(node->value, top)) goto general;
        VM_NEXT();
    }
    ScriptValue lent;
    lent.str = node->value.str;
    lent.ownerMark = 0;
    lent.kind = VALUE_STRING;
    ArrayAccessError.failed = false;
    top -= sizeof(ScriptValue);
    VM_Store(top, lent);
    VM_NEXT();
}

appendToLocal: {
    if (top + 32 > itemsEnd) VM_OWN_KIND();
    ScriptValue right = VM_Load<ScriptValue>(top), left = VM_Load<ScriptValue>(top + 16);
    SVariableNode* node = VM_LocalNode(slotNodes, state, op->fa);
    bool lent = node && left.kind == VALUE_STRING && node->value.kind == VALUE_STRING && left.str &&
                left.str == node->value.str;
    if (lent && right.kind == VALUE_STRING) {
        ArrayAccessError.failed = false;
        node->value.str = VM_AppendText(node->value.str, right.str);
        MemoryManager::Free(right.str);
        top += 32;
        VM_NEXT_FUSED();
    }
    if (lent) {
        // Anything else joins as the instructions say, over a text of the stack's own.
        left.str = String_Duplicate(left.str);
        VM_Store(top + 16, left);
    }
    goto* kArithmeticToLocal[op->fop - VMOp_Mul];
}

done:
#undef VM_DISPATCH
#undef VM_OWN_KIND
#undef VM_NEXT
#undef VM_NEXT_FUSED
#undef VM_BRANCH
#undef VM_WITH_OPCODE
#undef VM_BY_ARITHMETIC
#undef VM_BY_COMPARISON
#undef VM_ARITHMETIC_LABELS
#undef VM_COMPARISON_LABELS

    if (state->stopped) UnwindFrames(state, top);
    ScriptArgumentCount = savedArgumentCount;
    if (!state->stopped && result && state->frame - top >= int32_t(sizeof(ScriptValue))) {
        ScriptValue_Free(*result);
        std::memcpy(result, top, sizeof(ScriptValue));
    }
}

void VM_Init() { VMDebug_Init(); }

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
    state->pc = VM_CodeEnd(state);
    va_list args;
    va_start(args, format);
    Code_RuntimeErrorV(format, args);
    va_end(args);
}
