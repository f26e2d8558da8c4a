// Branches into the middle of instruction sequences that the virtual machine runs as one step:
// the instructions from the target on run one by one. (Operands that change kind under such
// sequences and locals across calls are in the engines' program table.)
#include "Files/Code/VM_Translate.h"
#include "Platform/MemoryManager.h"
#include "unit/Compiler/CompilerFixture.h"
#include "unit/VM/VMFixture.h"

namespace {

struct TranslationCase {
    const char* name;
    const char* program;  // returns a real
    double expected;
    const char* error = nullptr;  // the fatal error expected instead
};

const TranslationCase kCases[] = {
    // Entered at push.e with s beneath: i = s + 1 = 2, then the whole step runs from the top:
    // i goes 3, 4, 5 while n counts the passes. Entering at the top would give i 5 after 5 passes.
    {"branch into a local step", R"(
        push.d 1
        pop.v.d local.s
        push.d 0
        pop.v.d local.i
        push.d 0
        pop.v.d local.n
        push.v local.s
        b middle
    top:
        push.v local.i
    middle:
        push.e 1
        add.i.v
        pop.v.v local.i
        push.v local.n
        push.e 1
        add.i.v
        pop.v.v local.n
        push.v local.i
        push.e 5
        slt.i.v
        bt top
        push.v local.i
        push.e 100
        mul.i.v
        push.v local.n
        add.v.v
        ret.v)",
     504},
    // Entered at push.e with y (1) beneath: 1 > 3 fails at once and x stays 7; entering at the
    // push of x would count x down to 3.
    {"branch into a compare and branch", R"(
        push.d 7
        pop.v.d local.x
        push.d 1
        pop.v.d local.y
        push.v local.y
        b check
    again:
        push.v local.x
    check:
        push.e 3
        sgt.i.v
        bf done
        push.v local.x
        push.e 2
        sub.i.v
        pop.v.v local.x
        b again
    done:
        push.v local.x
        ret.v)",
     7},
    // s += t lends s's text to the stack; a text and a number do not add, and the lent text is
    // not released twice.
    {"joining a text to a local with a number", R"(
        push.s "ab"
        pop.v.s local.s
        push.d 1
        pop.v.d local.t
        push.v local.s
        push.v local.t
        add.v.v
        pop.v.v local.s
        push.d 0
        conv.d.v
        ret.v)",
     0, "DoAdd :: Execution Error"},
    // A step of a variable of self that holds a text: the text goes on the stack and the add
    // reports as it would without the step.
    {"stepping a variable of self that holds a text", R"(
        push.s "ab"
        pop.v.s self.hp
        push.v self.hp
        push.e 1
        add.i.v
        pop.v.v self.hp
        push.d 0
        conv.d.v
        ret.v)",
     0, "DoAdd :: Execution Error"},
    // Entered at mod.i.v with s (5), 17 and 4 on the stack: s = 5 + 17 mod 4 = 6. Entering at
    // the push.e 7 would give 5 + 4 mod 7 = 9 over a stack left one item deep.
    {"branch into a constant's arithmetic stored in a local", R"(
        push.d 5
        pop.v.d local.s
        push.v local.s
        push.d 17
        conv.d.v
        push.e 4
        b middle
        push.e 7
    middle:
        mod.i.v
        add.v.v
        pop.v.v local.s
        push.v local.s
        ret.v)",
     6},
    // s += (i * j) mod 5 with i = 3, j = 4 adds 2. Entered at the push of i with n (1000)
    // beneath: s = 1002, then the loop runs the whole update from the push of s: 1004.
    // Entering at the push of s would step s from 11 to 1003 and stop there.
    {"branch into a local updated from two locals", R"(
        push.d 11
        pop.v.d local.s
        push.d 3
        pop.v.d local.i
        push.d 4
        pop.v.d local.j
        push.d 1000
        pop.v.d local.n
        push.v local.n
        b middle
    top:
        push.v local.s
    middle:
        push.v local.i
        push.v local.j
        mul.v.v
        push.e 5
        mod.i.v
        add.v.v
        pop.v.v local.s
        push.v local.s
        push.e 1003
        slt.i.v
        bt top
        push.v local.s
        ret.v)",
     1004},
    // The same update by a remainder of zero reports as mod.i.v does on its own.
    {"a local updated from two locals by a remainder of zero", R"(
        push.d 1
        pop.v.d local.s
        push.d 3
        pop.v.d local.i
        push.d 4
        pop.v.d local.j
        push.v local.s
        push.v local.i
        push.v local.j
        mul.v.v
        push.e 0
        mod.i.v
        add.v.v
        pop.v.v local.s
        push.v local.s
        ret.v)",
     0, "DoMod :: Divide by zero"},
    // A loop whose body is that update, s += (i * j) mod 5 with i = 3, run while j < 3. Entered
    // at the push of i with n (1000) beneath: s = 1000 + 0, then the passes for j = 1 and 2 add
    // 3 and 1: 1004. Entering at the push of s would give 11 + 0 + 3 + 1 = 15.
    {"branch into a loop that updates a local", R"(
        push.d 11
        pop.v.d local.s
        push.d 3
        pop.v.d local.i
        push.d 0
        pop.v.d local.j
        push.d 1000
        pop.v.d local.n
        push.v local.n
        b middle
    test:
        push.v local.j
        push.e 3
        slt.i.v
        bf done
        push.v local.s
    middle:
        push.v local.i
        push.v local.j
        mul.v.v
        push.e 5
        mod.i.v
        add.v.v
        pop.v.v local.s
        push.v local.j
        push.e 1
        add.i.v
        pop.v.v local.j
        b test
    done:
        push.v local.s
        ret.v)",
     1004},
    // s = s / ((i * j) mod 3) with i = 1 over j = 1, 2, 3: the third pass divides by zero and
    // reports as div.v.v does on its own.
    {"a loop that updates a local until it divides by zero", R"(
        push.d 100
        pop.v.d local.s
        push.d 1
        pop.v.d local.i
        push.d 1
        pop.v.d local.j
    test:
        push.v local.j
        push.e 5
        slt.i.v
        bf done
        push.v local.s
        push.v local.i
        push.v local.j
        mul.v.v
        push.e 3
        mod.i.v
        div.v.v
        pop.v.v local.s
        push.v local.j
        push.e 1
        add.i.v
        pop.v.v local.j
        b test
    done:
        push.v local.s
        ret.v)",
     0, "DoDiv :: Divide by zero"},
    // The same loop by a remainder of zero reports at its first pass, as mod.i.v does.
    {"a loop that updates a local by a remainder of zero", R"(
        push.d 1
        pop.v.d local.s
        push.d 3
        pop.v.d local.i
        push.d 0
        pop.v.d local.j
    test:
        push.v local.j
        push.e 3
        slt.i.v
        bf done
        push.v local.s
        push.v local.i
        push.v local.j
        mul.v.v
        push.e 0
        mod.i.v
        add.v.v
        pop.v.v local.s
        push.v local.j
        push.e 1
        add.i.v
        pop.v.v local.j
        b test
    done:
        push.v local.s
        ret.v)",
     0, "DoMod :: Divide by zero"},
    // The same loop over s holding a text: a text and a number do not add.
    {"a loop that updates a local holding a text", R"(
        push.s "ab"
        pop.v.s local.s
        push.d 3
        pop.v.d local.i
        push.d 0
        pop.v.d local.j
    test:
        push.v local.j
        push.e 3
        slt.i.v
        bf done
        push.v local.s
        push.v local.i
        push.v local.j
        mul.v.v
        push.e 5
        mod.i.v
        add.v.v
        pop.v.v local.s
        push.v local.j
        push.e 1
        add.i.v
        pop.v.v local.j
        b test
    done:
        push.e 0
        conv.i.v
        ret.v)",
     0, "DoAdd :: Execution Error"},
    // Discarded values: numbers are dropped, a text is released, and what lies beneath stays:
    // 6 * 7.
    {"discarding values", R"(
        push.d 6
        conv.d.v
        push.d 2.5
        conv.d.v
        popz.v
        push.s "text"
        conv.s.v
        popz.v
        push.e 7
        conv.i.v
        popz.v
        push.e 7
        mul.i.v
        ret.v)",
     42},
    // The same over a text: it grows in place, and a copy read in between keeps its own text.
    {"joining texts to a local", R"(
        push.s "ab"
        pop.v.s local.s
        push.v local.s
        pop.v.v local.copy
        push.v local.s
        push.s "cd"
        conv.s.v
        add.v.v
        pop.v.v local.s
        push.v local.s
        call.i string_length 1
        push.v local.copy
        call.i string_length 1
        push.e 10
        mul.i.v
        add.v.v
        ret.v)",
     24},
};

class VMTranslation : public VMTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(VMTranslation, RunsAsTheBytecodeSays) {
    FakeInstance self{100001, 0};
    world.room = {&self};
    Load({{"zxs_Script_test", GetParam().program}});
    ScriptValue result = Run(0, self.Handle(), self.Handle());
    if (GetParam().error) EXPECT_TRUE(Errored(GetParam().error)) << console;
    else EXPECT_EQ(Real(result), GetParam().expected) << console;
    ScriptValue_Free(result);
    world.room.clear();
}

// A script whose code addresses no local by slot gets its list when a handler first writes a
// local (here through an instance code on the stack): its own, apart from its caller's. Its
// result 7 plus ten times the caller's x (5) gives 57; writing into the caller's list would give 77.
TEST_F(VMTest, ACallWithoutLocalSlotsWritesItsOwnLocals) {
    Load({{"zxs_Script_test", R"(
        push.d 5
        pop.v.d local.x
        call.i scr_set 0
        push.v local.x
        push.e 10
        mul.i.v
        add.v.v
        ret.v)"},
          {"zxs_Script_scr_set", R"(
        push.d 7
        push.e -7
        pop.v.d stack.x
        push.e -7
        push.v stack.x
        ret.v)"}},
         {{"scr_set", 1}});
    ScriptValue result = Run(0);
    EXPECT_EQ(Real(result), 57) << console;
    ScriptValue_Free(result);
}

// A sum stored into a variable of self that the world refuses reports as pop.v.v does, and
// nothing after it runs.
TEST_F(VMTest, ASumStoredIntoAVariableOfSelfThatIsRefusedReports) {
    FakeInstance self{100001, 0};
    world.room = {&self};
    VM_World.setVariable = [](CInstance* instance, int32_t id, int32_t index, ScriptValue& value) {
        return id != Variable_GetId("locked") && FakeWorld::Set(instance, id, index, value);
    };
    Load({{"zxs_Script_test", R"(
        push.d 2
        pop.v.d self.a
        push.d 3
        pop.v.d self.b
        push.v self.a
        push.v self.b
        add.v.v
        pop.v.v self.locked
        push.d 9
        pop.v.d self.a
        push.v self.a
        ret.v)"}});
    ScriptValue result = Run(0, self.Handle(), self.Handle());
    EXPECT_TRUE(Errored("Pop :: Execution Error - Variable set failed locked - read only variable?")) << console;
    ScriptValue a{};
    ASSERT_TRUE(self.variables.Get(Variable_GetId("a"), ARRAY_NO_INDEX, a));
    EXPECT_EQ(Real(a), 2);
    ScriptValue_Free(result);
    world.room.clear();
}

// A real stored over a local that holds a text releases the text: a second run of the same code
// leaves as many memory blocks as the first.
TEST_F(VMTest, ARealStoredOverALocalsTextReleasesIt) {
    Load({{"zxs_Script_test", R"(
        push.s "ab"
        pop.v.s local.v
        push.d 4
        conv.d.v
        pop.v.v local.v
        push.v local.v
        ret.v)"}});
    CCode code(0, false);
    ScriptValue result{};
    Code_Execute(nullptr, nullptr, &code, &result);
    EXPECT_EQ(Real(result), 4);
    uint32_t blocks = MemoryManager::BlockCount();
    ScriptValue_SetReal(result, 0);
    Code_Execute(nullptr, nullptr, &code, &result);
    EXPECT_EQ(Real(result), 4);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
}

INSTANTIATE_TEST_SUITE_P(Cases, VMTranslation, ::testing::ValuesIn(kCases), compiler_test::CaseName());

// Words no path reaches are translated too: a push or pop word without its operand bit, last in
// the block, has no operand to read (the block ends right after it).
TEST_F(VMTest, WordsWithoutTheirOperandBitReadNothingPastTheBlock) {
    for (const char* word : {".word 0x0000C000", ".word 0x0005C000", ".word 0x0105C000"}) {
        Assembly code = Asm(std::string("push.d 4\nconv.d.v\nret.v\n") + word);
        std::vector<uint8_t> exact(code.bytes);
        VMBuffer block(int32_t(exact.size()), exact.data());
        ::VMTranslation* translation = VM_Translate(&block);
        ASSERT_NE(translation, nullptr) << word;
        EXPECT_EQ(translation->count, int32_t(exact.size() / 4)) << word;
    }
}

}  // namespace
