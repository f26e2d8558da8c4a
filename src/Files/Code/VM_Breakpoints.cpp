/*
 * Stops script runs for a debugger by swapping an instruction's word in the translated records and
 * keeping the real word in a table. The loop hands each fetched word to VMDebug_BeforeInstruction,
 * which polls the link, looks the word up, applies the step rule, waits if needed and hands back
 * the word to execute. Adding a breakpoint and preparing a translation share one marking routine,
 * so it does not matter which comes first. The table, the step state and the disarm count are
 * globals shared by all runs.
 */
#include "Files/Code/VM_Breakpoints.h"

#include "Files/Code/Code_Error.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_CodeIdentity.h"
#include "Files/Code/VM_Debug.h"
#include "Files/Code/VM_Translate.h"
#include "Files/Debug/Profiler.h"

bool VM_DebugHooked = false;
const void* VM_GeneralRun = nullptr;
CVariableList* VM_WatchLocals = nullptr;
VMStepState VM_Step;

namespace {

constexpr int32_t kPollInstructions = 20000;

struct Breakpoint {
    VMBuffer* block = nullptr;  // null: a free entry
    uint32_t offset = 0;
    uint32_t saved = 0;  // the instruction's own word
};

Breakpoint g_table[kVMBreakpointSlots];
const VMDebugLink* g_link = nullptr;
// A count, not a flag: a wait inside a poll raises it to 2, and stops come back only when both
// have armed again.
int32_t g_disarmed = 0;
int32_t g_instructions = 0;
const char* const* g_watchStrings = nullptr;
int32_t g_watchStringCount = 0;

Breakpoint* Find(const VMBuffer* block, uint32_t offset) {
    for (int32_t i = 0; i < kVMBreakpointSlots - 1; ++i)
        if (g_table[i].block == block && g_table[i].offset == offset) return &g_table[i];
    return nullptr;
}

// The record of a translated block at offset, or null when the block has no translation yet.
VMOp* RecordOf(VMBuffer* block, uint32_t offset) {
    VMTranslation* translation = block->translation;
    return translation && offset < translation->size ? &translation->ops[offset >> 2] : nullptr;
}

// Whether the step rule stops the run before this instruction.
bool StepStops(const VMRunState* state) {
    if (!state->info->vmSource) return false;
    int32_t line = VM_CurrentLine(state);
    // Source texts are compared by pointer. After VM_ClearStepOrigin the origin is null and
    // matches no code, so mode 0 stops at the next instruction that has source.
    if (state->info->vmSource == VM_Step.originCode && line == VM_Step.originLine) return false;
    if (VM_Step.mode == 0) return true;
    if (state->callDepth > VM_Step.originDepth) return false;
    return VM_Step.mode != 2 || state->info->vmSource != VM_Step.originCode;
}

}  // namespace

void VM_SetDebugLink(const VMDebugLink* link) {
    g_link = link;
    VM_DebugHooked = link != nullptr;
}

bool VM_IsInstructionStart(const VMBuffer* block, uint32_t offset) {
    if (!block || !block->data || block->size <= 0 || offset >= uint32_t(block->size) || (offset & 3)) return false;
    uint32_t at = 0;
    while (at < offset) {
        uint32_t word = VM_Load<uint32_t>(block->data + at);
        // Operands are skipped, not tested: if the first instruction has a 4-byte operand, the
        // walk goes from 0 to 8 and offset 4 is refused.
        at += 4 + uint32_t(VM_HasOperand(word) ? VM_OperandSizeOf(word) : 0);
    }
    return at == offset && uint32_t(block->size) - offset >= 4;
}

bool VM_AddBreakpoint(VMBuffer* block, uint32_t offset) {
    if (Find(block, offset) || !VM_IsInstructionStart(block, offset)) return false;
    for (int32_t i = 0; i < kVMBreakpointSlots - 1; ++i) {
        Breakpoint& entry = g_table[i];
        if (entry.block) continue;
        // The saved word comes from the bytecode, which marking leaves alone, and not from the
        // record.
        entry = Breakpoint{block, offset, VM_Load<uint32_t>(block->data + offset)};
        if (block->translation) VMDebug_PrepareTranslation(block, block->translation);
        return true;
    }
    return false;
}

void VM_RemoveBreakpoint(VMBuffer* block, uint32_t offset) {
    Breakpoint* entry = Find(block, offset);
    if (!entry) return;
    // The word must go back before the entry is emptied, as the entry holds the only saved copy
    // used here.
    if (VMOp* record = RecordOf(block, offset)) record->word = entry->saved;
    *entry = Breakpoint{};
}

void VM_ClearBreakpoints() {
    for (Breakpoint& entry : g_table)
        if (entry.block) VM_RemoveBreakpoint(entry.block, entry.offset);
}

int32_t VM_BreakpointCount() {
    int32_t count = 0;
    for (const Breakpoint& entry : g_table) count += entry.block != nullptr;
    return count;
}

void VM_DisarmBreakpoints() { ++g_disarmed; }
void VM_ArmBreakpoints() {
    if (g_disarmed > 0) --g_disarmed;
}

int32_t VM_CurrentLine(const VMRunState* run) {
    if (!run || !run->info->vmSource) return -1;
    return VMDebug_GetLine(VMDebug_FindEntry(run->info->debugInfo, run->pc), run->info->vmSource, nullptr);
}

void VM_StartStep(int32_t mode, const VMRunState* run) {
    VM_Step.originCode = run ? run->info->vmSource : nullptr;
    VM_Step.originLine = run ? VM_CurrentLine(run) : -1;
    VM_Step.originDepth = run ? run->callDepth : 0;
    VM_Step.mode = mode;
}

void VM_ClearStepOrigin() {
    VM_Step.originCode = nullptr;
    VM_Step.originLine = -1;
}

uint32_t VMDebug_BeforeInstruction(VMRunState* state, uint32_t offset, uint32_t word) {
    if (g_disarmed > 0 || !g_link) {
        // Even when nothing may stop, a marked record must yield its real word, or the loop would
        // be given the break word to run.
        if (word != kVMBreakWord) return word;
        const Breakpoint* entry = Find(state->codeBlock, offset);
        return entry ? entry->saved : word;
    }
    if (++g_instructions >= kPollInstructions) {
        g_instructions = 0;
        VM_CurrentState = state;
        // Code run from within the poll must neither stop nor poll again.
        VM_DisarmBreakpoints();
        g_link->poll();
        VM_ArmBreakpoints();
    }
    bool stop = false;
    if (word == kVMBreakWord) {
        if (const Breakpoint* entry = Find(state->codeBlock, offset)) {
            word = entry->saved;
            stop = true;
        }
    }
    // The position is set before the step rule, because VM_CurrentLine works from pc.
    state->pc = offset;
    if (!stop && VM_Step.mode >= 0) stop = StepStops(state);
    if (!stop) return word;
    // A stop ends the step under way, also one that met a breakpoint first.
    VM_Step.mode = -1;
    Profiler_SetPaused(true);
    VM_CurrentState = state;
    VM_DisarmBreakpoints();
    g_link->waitWhilePaused();
    VM_ArmBreakpoints();
    // Code run during the wait may have changed the current state, so it is set again.
    VM_CurrentState = state;
    return word;
}

void VMDebug_PrepareTranslation(VMBuffer* block, VMTranslation* translation) {
    for (int32_t i = 0; i < translation->count; ++i) {
        VMOp& record = translation->ops[i];
        if (record.kind == VMKind_Cut) continue;
        record.kind = VMKind_General;
        // Each record covers just its own words again, so no instruction is passed without being
        // asked about.
        record.fusedWords = record.words;
        if (block->placed) {
            record.run = VM_GeneralRun;
            record.fusedNext = record.next;
        }
    }
    // Records are indexed by word: a breakpoint at offset 12 marks ops[3].
    for (const Breakpoint& entry : g_table)
        if (entry.block == block) translation->ops[entry.offset >> 2].word = kVMBreakWord;
}

void VMDebug_ForgetBlock(VMBuffer* block) {
    // Records are not given their words back, unlike in VM_RemoveBreakpoint, since the block is
    // going.
    for (Breakpoint& entry : g_table)
        if (entry.block == block) entry = Breakpoint{};
    VM_ForgetCodeIdentity(block);
}

bool VMDebug_WaitAtError(const char* text) {
    if (!g_link) return false;
    VM_DisarmBreakpoints();
    bool shown = g_link->waitAtError(text);
    VM_ArmBreakpoints();
    return shown;
}

void VM_SetWatchStrings(const char* const* texts, int32_t count) {
    g_watchStrings = texts;
    // Null texts force the count to 0, so the bounds check in VM_WatchString also guards the
    // array.
    g_watchStringCount = texts ? count : 0;
}

const char* VM_WatchString(int32_t index) {
    return index >= 0 && index < g_watchStringCount && g_watchStrings[index] ? g_watchStrings[index] : "";
}

bool VM_EvaluateWatch(VMBuffer* code, CInstance* self, CInstance* other, CVariableList* locals, ScriptValue* result) {
    bool quiet = Code_QuietErrors, stopped = Code_RunStopped;
    Code_QuietErrors = true;
    Code_ErrorFlag = false;
    // A stop flag left set would end the watch after its first built-in call; the interrupted run
    // gets its own value back below.
    Code_RunStopped = false;
    VMRunState* current = VM_CurrentState;
    VM_WatchLocals = locals;
    static char watchName[] = "watch";
    static const VMCodeInfo watch{watchName, nullptr, nullptr};
    VM_Execute(&watch, self, other, code, result);
    VM_WatchLocals = nullptr;
    VM_CurrentState = current;
    bool failed = Code_ErrorFlag;
    Code_QuietErrors = quiet;
    Code_RunStopped = stopped;
    return !failed;
}

void VMDebug_Init() {
    for (Breakpoint& entry : g_table) entry = Breakpoint{};
    g_instructions = 0;
    g_disarmed = 0;
    VM_Step = VMStepState{};
}
