// The debugger's breakpoints in the virtual machine: the table's rules, and a stop at an
// instruction inside a sequence the machine had been running as one step.
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Code/VM_CodeIdentity.h"
#include "Files/Code/VM_Translate.h"
#include "unit/VM/VMFixture.h"

namespace {

// Stands in for a debugger: a link of plain functions is given to the machine, and its stop
// function records the block and offset of each halt in g_stops. The first test runs one program
// without a breakpoint, with one, and again after its removal. The other two build blocks directly
// and check the breakpoint table and the code identities without running anything. Link and
// breakpoints are global, so TearDown removes both.
struct Stop {
    const VMBuffer* block;
    uint32_t pc;
};
// Global because the link's functions are plain pointers and cannot carry a test's own state.
std::vector<Stop> g_stops;

void NoPoll() {}
// Reads the position while the machine is halted. After the false result the run goes on to its
// end, which the first test sees in the returned 1.
bool RecordStop() {
    g_stops.push_back({VM_CurrentState->codeBlock, VM_CurrentState->pc});
    return false;
}
bool NoErrorWait(const char*) { return false; }
const VMDebugLink kFakeLink = {NoPoll, RecordStop, NoErrorWait};

class BreakpointTest : public VMTest {
public:
    void SetUp() override {
        VMTest::SetUp();
        VMDebug_Init();
        g_stops.clear();
    }
    void TearDown() override {
        VM_ClearBreakpoints();
        VM_SetDebugLink(nullptr);
        VMTest::TearDown();
    }
};

// i = 0; i += 1 (push.v, push.e, add, pop: one step of the machine); return i.
constexpr const char* kStepProgram = R"(
    push.d 0
    pop.v.d local.i
    push.v local.i
    push.e 1
    add.i.v
    pop.v.v local.i
    push.v local.i
    ret.v)";
// push.d with its 8-byte operand, pop.v.d and push.v with 4 bytes each: push.e starts at 28.
constexpr uint32_t kPushConstantOffset = 12 + 8 + 8;

TEST_F(BreakpointTest, StopsInsideAStepTheMachineRanAsOne) {
    Load({{"zxs_Script_step", kStepProgram}});
    CCode code(0, false);
    ScriptValue result{};
    ASSERT_TRUE(Code_Execute(nullptr, nullptr, &code, &result));
    EXPECT_EQ(Real(result), 1.0);
    ASSERT_NE(code.code->translation, nullptr);
    // There is one op per 4-byte word. The push.v of i starts at 20, after 12 bytes of push.d and
    // 8 of pop.v.d, so its op is number 5. The step that begins there also covers the push.e at
    // 28, which puts the breakpoint in its middle.
    EXPECT_EQ(code.code->translation->ops[20 / 4].kind, VMKind_StepLocal);

    VM_SetDebugLink(&kFakeLink);
    // Set after the block was translated and run, so the breakpoint has to take effect in an
    // existing translation.
    ASSERT_TRUE(VM_AddBreakpoint(code.code, kPushConstantOffset));
    // Overwrites the 1 of the first run, which would otherwise hide a run that returned nothing.
    ScriptValue_SetReal(result, -1.0);
    ASSERT_TRUE(Code_Execute(nullptr, nullptr, &code, &result));
    ASSERT_EQ(g_stops.size(), 1u);
    EXPECT_EQ(g_stops[0].block, code.code);
    EXPECT_EQ(g_stops[0].pc, kPushConstantOffset);
    // The instruction under the breakpoint ran with its operand: i is 0 + 1.
    EXPECT_EQ(Real(result), 1.0);

    // Once removed, the run goes through.
    VM_RemoveBreakpoint(code.code, kPushConstantOffset);
    ASSERT_TRUE(Code_Execute(nullptr, nullptr, &code, &result));
    // The list was not cleared, so a size of 1 means that this run added no stop.
    EXPECT_EQ(g_stops.size(), 1u);
    EXPECT_EQ(Real(result), 1.0);
}

TEST_F(BreakpointTest, TableTakesInstructionStartsOnceAndHoldsTwoHundredFiftyFive) {
    std::string words;
    // Each push.e is a single word, so every multiple of 4 below 1200 starts an instruction.
    for (int i = 0; i < 300; ++i) words += "push.e 1\n";
    Assembly pushes = Asm(words);
    Assembly step = Asm(kStepProgram);
    VMBuffer block(int32_t(pushes.bytes.size()), pushes.bytes.data());
    VMBuffer stepBlock(int32_t(step.bytes.size()), step.bytes.data());
    VM_SetDebugLink(&kFakeLink);

    // The rows run in order on one table: the second is refused only because the first was added.
    struct Case {
        const char* what;
        uint32_t offset;
        bool added;
    } cases[] = {
        {"the first instruction", 0, true},
        {"the same again", 0, false},
        {"inside push.d's operand", 4, false},
        {"not on a word", 13, false},
        {"push.e after push.d and the pop", kPushConstantOffset, true},
        {"the end of the code", uint32_t(step.bytes.size()), false},
    };
    for (const Case& c : cases) EXPECT_EQ(VM_AddBreakpoint(&stepBlock, c.offset), c.added) << c.what;
    EXPECT_EQ(VM_BreakpointCount(), 2);
    // Offset 20 does start an instruction, so only the missing entry makes this call do nothing.
    VM_RemoveBreakpoint(&stepBlock, 20);  // never added
    EXPECT_EQ(VM_BreakpointCount(), 2);
    VM_ClearBreakpoints();

    int32_t added = 0;
    for (uint32_t i = 0; i < 256; ++i) added += VM_AddBreakpoint(&block, 4 * i);
    EXPECT_EQ(added, 255);
    EXPECT_EQ(VM_BreakpointCount(), 255);
    // This offset starts an instruction too, so it is refused because the table is full.
    EXPECT_FALSE(VM_AddBreakpoint(&block, 4 * 256));
}

TEST_F(BreakpointTest, IdentitiesNameEveryByteOfTheirBlockAndNothingAfterItGoes) {
    Assembly step = Asm(kStepProgram);
    // Allocated separately so that it can be deleted while the second block is still alive.
    auto* first = new VMBuffer(int32_t(step.bytes.size()), step.bytes.data());
    VMBuffer second(int32_t(step.bytes.size()), step.bytes.data());
    VM_SetDebugLink(&kFakeLink);
    uint32_t a = VM_CodeIdentityOf(first), b = VM_CodeIdentityOf(&second);
    EXPECT_EQ(VM_CodeIdentityOf(first), a);
    // A block takes one number for each of its bytes, so the second range must start past the
    // whole first one.
    EXPECT_GE(b, a + step.bytes.size());
    VMBuffer* block;
    uint32_t offset;
    ASSERT_TRUE(VM_FindCodeIdentity(b + kPushConstantOffset, &block, &offset));
    EXPECT_EQ(block, &second);
    EXPECT_EQ(offset, kPushConstantOffset);
    // One past the last byte belongs to no block, so the ranges may not touch either.
    EXPECT_FALSE(VM_FindCodeIdentity(a + uint32_t(step.bytes.size()), &block, &offset));
    ASSERT_TRUE(VM_AddBreakpoint(first, 0));
    delete first;  // its breakpoint and its identity go with it
    EXPECT_EQ(VM_BreakpointCount(), 0);
    EXPECT_FALSE(VM_FindCodeIdentity(a, &block, &offset));
    EXPECT_TRUE(VM_FindCodeIdentity(b, &block, &offset));
}

}  // namespace
