// The bytecode verifier: forged code is refused when the game file is loaded, before any of it
// runs, with the code entry and the offset named; code of our compiler passes.
#include <gtest/gtest.h>

#include "Files/Script/Script_Class.h"
#include "unit/Compiler/CompilerFixture.h"
#include "unit/VM/VMFixture.h"

namespace {

struct Forged {
    const char* name;
    const char* code;     // assembly of one code entry
    uint32_t offset;      // of the refused instruction
    const char* reason;   // part of the message
};

const Forged kForged[] = {
    // A 16-byte item made of words that a value then frees as a text.
    {"words read as a value", "push.i 1\npush.i 0\npush.l 81985529216486895\npopz.v", 28,
     "popz: expects v, the stack holds l"},
    {"popenv without pushenv", "start:\npopenv start", 0, "popenv without the record of a pushenv"},
    {"with record read as an item", "push.e -1\npushenv end\nstart:\npopz.i\nend:\npopenv start", 8,
     "expects i, the stack holds a with-block record"},
    {"with record taken by a call", "push.e -1\npushenv end\nstart:\ncall.i show_debug_message 1\npopz.v\nend:\npopenv start", 8,
     "expects v, the stack holds a with-block record"},
    {"with left open at the end", "push.e -1\npushenv end\nend:\nexit.i", 8, "a with-block record on top"},
    {"branch outside the block", ".word 0xB7000010", 0, "a branch leaves the block"},
    {"branch before the block", ".word 0xB7FFFFFF", 0, "a branch leaves the block"},
    {"branch into an operand", "push.i 5\npopz.i\n.word 0xB7FFFFFE", 12, "lands inside an instruction"},
    {"paths meet at different depths", "push.b true\nbf skip\npush.i 1\nskip:\nexit.i", 20,
     "paths meet with 0 and 1 stack items"},
    {"paths meet with different types", "push.b true\nbf a\npush.i 1\nb c\na:\npush.d 1.5\nc:\npopz.i", 36,
     "stack items of different types"},
    {"loop that grows the stack", "start:\npush.i 1\nb start", 0, "paths meet with 0 and 1 stack items"},
    {"call with too few items", "call.i show_debug_message 1", 0, "a call takes 1 arguments, the stack holds 0"},
    {"call argument of another type", "push.i 1\ncall.i show_debug_message 1", 8, "expects v, the stack holds i"},
    {"built-in with the wrong count", "push.e 1\nconv.i.v\npush.e 2\nconv.i.v\ncall.i show_debug_message 2", 16,
     "takes 1 arguments, not 2"},
    {"function that does not exist", ".word 0xDA020000\n.word 99999", 0, "function 99999 does not exist"},
    {"negative function", ".word 0xDA020000\n.word 0xFFFFFFFF", 0, "function -1 does not exist"},
    {"script that does not exist", ".word 0xDA020000\n.word 100050", 0, "script 50 does not exist"},
    {"variable that does not exist", ".word 0xC005FFFF\n.word 0xBFFFFFF0\npopz.v", 0, "does not exist"},
    {"string that does not exist", ".word 0xC0060000\n.word 999999\npopz.s", 0, "string 999999 does not exist"},
    {"array index of another type", "push.d 1.5\npush.v self.x[]\npopz.v", 12, "the array index: expects i, the stack holds d"},
    {"assignment without its value", "pop.v.d self.x", 0, "the stack is empty"},
    {"ret of a plain item", "push.i 1\nret.i", 8, "ret returns a .i item"},
    {"result that is not a value", "push.i 1", 8, "the block ends with i on top"},
    {"exit over a plain item", "push.d 2.5\nexit.i", 12, "the block ends with d on top"},
    {"truth word of another type", "push.d 1.5\nbt end\nend:", 12, "the branch's truth word: expects i, the stack holds d"},
    {"dup of more than the stack holds", "push.i 1\ndup.i 1", 8, "dup copies 2 items, the stack holds 1"},
    {"dup of another type", "push.i 1\ndup.d 0", 8, "dup: expects d, the stack holds i"},
    {"arithmetic on an item of another size", "push.i 1\npush.d 2.5\nadd.i.d", 20, "add: expects i, the stack holds d"},
    {"array-index check without an index", "break 65535", 0, "finds no index"},
    {"unknown opcode", ".word 0x01000000", 0, "unknown instruction 0x01000000"},
    {"operand cut by the end", ".word 0xC0000000\n.word 0", 0, "runs past the end of the block"},
    {"exchange that splits an item", "push.d 1\npush.i 2\n.word 0x412F0001", 20, "pop.e splits an item"},
    {"exchange below the stack", "push.i 2\n.word 0x412F0001", 8, "below what the stack holds"},
    {"exchange that drops items", "push.i 1\npush.i 2\n.word 0x412F0101", 16, "pop.e drops items"},
};

class VerifierTest : public VMTest, public ::testing::WithParamInterface<Forged> {};

TEST_P(VerifierTest, RefusesTheBlockBeforeItRuns) {
    const Forged& forged = GetParam();
    EXPECT_FALSE(TryLoad({{"forged", forged.code}}));
    std::string expected = "Code forged (entry 0) is refused at offset " + std::to_string(forged.offset) + ": ";
    EXPECT_NE(console.find(expected), std::string::npos) << console;
    EXPECT_NE(console.find(forged.reason), std::string::npos) << console;
}

INSTANTIATE_TEST_SUITE_P(Table, VerifierTest, ::testing::ValuesIn(kForged), compiler_test::CaseName());

// Code that keeps the rules passes: with-blocks with a break, loops that meet with their stack,
// a call of a script, values built from every plain type.
TEST_F(VMTest, WellFormedHandWrittenCodePasses) {
    Load({{"main", R"(
        push.e -3
        pushenv done
    body:
        push.b true
        bf next
        popenv exit
        b after
    next:
    done:
        popenv body
    after:
        push.e 3
    again:
        push.e 1
        sub.i.i
        dup.i 0
        conv.i.b
        bt again
        popz.i
        push.s "text"
        conv.s.v
        call.i show_debug_message 1
        popz.v
        push.l 5
        push.d 2.5
        add.d.l
        conv.d.v
        ret.v
    )"}});
}

// exit inside statements that keep items on the stack (a repeat count, a switch value, a
// with-block) leaves the stack empty, so code run on its own gives its caller's result, and
// a script's caller gets real 0.
TEST_F(VMTest, ExitInsideStatementsThatKeepItemsGivesNoResult) {
    FakeInstance a{100001, 0}, b{100002, 0}, c{100003, 0};
    world.room = {&a, &b, &c};
    LoadCompiled({{"scr_exit", "repeat (2) { switch (3) { case 3: with (-3) { exit; } } }"},
                  {"scr_call", "return scr_exit() + 5;"}},
                 true);
    CCode* exits = Script_Get(0)->GetCode();
    ScriptValue result{};
    ScriptValue_SetReal(result, -99.0);
    Code_Execute(nullptr, nullptr, exits, &result);
    EXPECT_EQ(Real(result), -99.0);
    Code_Execute(nullptr, nullptr, Script_Get(1)->GetCode(), &result);
    EXPECT_EQ(Real(result), 5.0);
    EXPECT_FALSE(Code_RunStopped);
}

}  // namespace
