// Variables through every instance code, built-in and script calls with their arguments, script
// recursion with stack growth, and with-blocks over none to three instances.
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Debug_VMState.h"
#include "Files/Option/Option.h"
#include "Files/Script/Script_Class.h"
#include "unit/VM/VMFixture.h"

namespace {

// argument_count * 1000 + the sum of the 16 argument slots.
void ArgSum(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    double sum = ScriptArgumentCount * 1000.0;
    for (int32_t i = 0; i < SCRIPT_ARGUMENT_SLOTS; ++i)
        sum += ScriptArguments[i].Kind() == VALUE_REAL ? ScriptArguments[i].real : 0;
    ScriptValue_SetReal(result, sum);
}
void Arg0(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) { ScriptValue_Copy(result, ScriptArguments[0]); }
// The texts of its arguments joined with '+'; a number argument counts as its text form.
void Join(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    std::string text;
    for (int32_t i = 0; i < argc; ++i) {
        char* part = ScriptValue_ToText(args[i]);
        text += (i ? "+" : "") + std::string(part ? part : "");
        MemoryManager::Free(part);
    }
    result.kind = VALUE_STRING;
    result.str = String_Duplicate(text.c_str());
}

class VMCallTest : public VMTest {
public:
    void SetUp() override {
        VMTest::SetUp();
        EnsureTestBuiltin("test_argsum", ArgSum, 0);
        EnsureTestBuiltin("test_arg0", Arg0, 0);
        EnsureTestBuiltin("test_join", Join, -1);
    }
    int32_t Id(const char* name) { return Variable_GetId(name); }
    double VarOf(FakeInstance& instance, const char* name) {
        ScriptValue v{};
        instance.variables.Get(Id(name), ARRAY_NO_INDEX, v);
        double real = Real(v);
        ScriptValue_Free(v);
        return real;
    }
};

TEST_F(VMCallTest, VariablesThroughEveryInstanceCode) {
    FakeInstance self{100001, 3}, other{100002, 4}, third{100005, 5};
    world.room = {&self, &other, &third};
    Load({{"main", R"(
        push.d 5
        conv.d.v
        pop.v.v self.hp
        push.d 7
        conv.d.v
        pop.v.v other.hp
        push.d 9
        conv.d.v
        pop.v.v global.score
        push.d 11
        conv.d.v
        pop.v.v local.tmp
        push.d 13
        conv.d.v
        pop.v.v 100005.hp        ; an instance id
        push.d 17
        conv.d.v
        pop.v.v 4.mp             ; an object index
        push.d 19
        pop.v.d localvar.fresh   ; not a local: goes to self
        push.v self.hp
        push.v other.hp
        add.v.v
        push.v global.score
        add.v.v
        push.v local.tmp
        add.v.v
        push.v localvar.tmp      ; a local now
        add.v.v
        push.v noone.hp          ; reads as 0
        add.v.v
        push.v all.hp            ; the first live instance
        add.v.v
        push.v 100005.hp
        add.v.v
        push.v globalvar.score   ; not declared with globalvar: self's
        add.v.v
        ret.v
    )"}});
    ScriptValue result = Run(0, self.Handle(), other.Handle());
    // 5 + 7 + 9 + 11 + 11 + 0 + 5 + 13 + 0
    EXPECT_EQ(Real(result), 61.0) << console;
    EXPECT_EQ(VarOf(self, "fresh"), 19.0);
    EXPECT_EQ(VarOf(other, "mp"), 17.0);
    EXPECT_EQ(VarOf(third, "hp"), 13.0);
}

TEST_F(VMCallTest, LocalsHoldNumbersStringsAndArrays) {
    // A local changes between numbers and strings; the string it held is released.
    ScriptValue result = RunProgram(R"(
        push.d 2.5
        pop.v.d local.x
        push.i 3
        pop.v.i local.x
        push.v local.x
        conv.v.s
        conv.s.v
        push.s "ab"
        conv.s.v
        pop.v.v local.x
        push.s "cd"
        conv.s.v
        pop.v.v local.x
        push.v local.x
        add.v.v
        ret.v
    )");
    ASSERT_EQ(result.Kind(), VALUE_STRING) << console;
    EXPECT_STREQ(result.str, "3cd");
    ScriptValue_Free(result);
    TearDown();
    SetUp();
    // Elements of a local's array read back; an element outside its row is the index error.
    auto elements = [](const char* index) {
        return std::string(R"(
        push.d 4
        conv.d.v
        push.e 32001
        pop.v.v local.a[]
        push.e 32001
        push.v local.a[]
        push.e -7                ; the instance code on the stack, beneath the index
        push.e )") + index + R"(
        push.v stack.a[]
        add.v.v
        ret.v
    )";
    };
    EXPECT_EQ(Real(RunProgram(elements("32001"))), 8.0) << console;
    TearDown();
    SetUp();
    RunProgram(elements("5"));
    EXPECT_TRUE(Errored("Push :: Execution Error - Variable Index [0,5] out of range [2,0] - -7.a(")) << console;
    TearDown();
    SetUp();
    // A local that was never set fails under the game option.
    Load({{"main", "push.d 1\npop.v.d local.y\npush.v local.nothing_here\nret.v"}});
    g_GameOptions.flags |= kOptionUnsetVariablesAreErrors;
    Run();
    g_GameOptions.flags &= ~kOptionUnsetVariablesAreErrors;
    EXPECT_TRUE(Errored("Push :: Execution Error - Variable Get -7.nothing_here(")) << console;
}

TEST_F(VMCallTest, VariableErrorsNameTheVariable) {
    FakeInstance self{100001, 3};
    world.room = {&self};
    struct Case {
        const char* program;
        const char* error;
    } cases[] = {
        {"push.d 1\nconv.d.v\npop.v.v all.hp", "Pop :: Execution Error - Variable references invalid object (-3).hp"},
        {"push.d 1\nconv.d.v\npop.v.v noone.hp", "Pop :: Execution Error - Variable references invalid object (-4).hp"},
        {"push.v 100077.hp", "Push :: Execution Error - Variable Get 100077.hp("},
        {"push.d 1\nconv.d.v\npush.e 0\npop.v.v self.arr[]\npush.e 5\npush.v self.arr[]",
         "Push :: Execution Error - Variable Index [0,5] out of range [1,1] - -1.arr("},
        {"push.d 1\nconv.d.v\npush.e -1\npop.v.v self.arr[]", "Pop :: Execution Error - Variable index out of range arr"},
        {"push.e 32000\nbreak 65535\npopz.i", "Array index must be < 32000"},
        {"push.e -1\nbreak 65535\npopz.i", "Array index must be +'ve"},
        {"push.e -5\npushenv end\nend: popenv end", "Cannot use global in with statement"},
        {"push.e -7\npushenv end\nend: popenv end", "Cannot use local in with statement"},
        {".word 0xDA050000\n.word 0", "DoCall :: Execution Engine type error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        SetUp();
        world.room = {&self};
        Load({{"main", c.program}});
        Run(0, self.Handle(), self.Handle());
        EXPECT_TRUE(Errored(c.error)) << console;
        EXPECT_TRUE(Code_RunStopped);
        TearDown();
    }
    SetUp();
    // Reading a variable that was never set fails under the game option.
    world.room = {&self};
    Load({{"main", "push.v self.nothing_here\nret.v"}});
    g_GameOptions.flags |= kOptionUnsetVariablesAreErrors;
    Run(0, self.Handle(), self.Handle());
    g_GameOptions.flags &= ~kOptionUnsetVariablesAreErrors;
    EXPECT_TRUE(Errored("Push :: Execution Error - Variable Get -1.nothing_here(")) << console;
    EXPECT_TRUE(Errored(", -2147483648)"));
}

TEST_F(VMCallTest, BuiltinsTakeTheirArgumentsAndGiveTheirResult) {
    ScriptValue result = RunProgram(R"(
        push.d 2
        conv.d.v
        push.s "b"
        conv.s.v
        push.s "a"
        conv.s.v
        call.i test_join 3
        ret.v
    )");
    ASSERT_EQ(result.Kind(), VALUE_STRING);
    EXPECT_STREQ(result.str, "a+b+2");
    ScriptValue_Free(result);
}

// The arguments of a built-in lie 4 bytes off the values' alignment when a 4-byte item is below
// them, and there may be more of them than the call keeps at hand: each argument still arrives,
// and the item below is intact after the call.
TEST_F(VMCallTest, BuiltinsTakeArgumentsWhereverTheyLie) {
    struct Case {
        bool itemBelow;
        int count;
    } cases[] = {{false, 3}, {true, 3}, {false, 40}, {true, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemBelow) + " " + std::to_string(c.count));
        SetUp();
        // Arguments n .. 1 go on the stack last to first: argument i is the text "t<i>".
        std::string program = c.itemBelow ? "push.i 77\n" : "";
        std::string expected;
        for (int i = c.count; i >= 1; --i) program += "push.s \"t" + std::to_string(i) + "\"\nconv.s.v\n";
        for (int i = 1; i <= c.count; ++i) expected += (i > 1 ? "+t" : "t") + std::to_string(i);
        program += "call.i test_join " + std::to_string(c.count) + "\npop.v.v local.joined\n";
        // The item below, plus 1, joins the result: 78 says it came through the call untouched.
        if (c.itemBelow) {
            program += "push.i 1\nadd.i.i\nconv.i.v\npush.v local.joined\ncall.i test_join 2\nret.v\n";
            expected += "+78";
        } else {
            program += "push.v local.joined\nret.v\n";
        }
        ScriptValue result = RunProgram(program);
        ASSERT_EQ(result.Kind(), VALUE_STRING) << console;
        EXPECT_EQ(std::string(result.str), expected);
        ScriptValue_Free(result);
        TearDown();
    }
}

// Entry 0 calls the script (entry 1) with n arguments 1.0; the script answers argument_count *
// 1000 + the sum of its slots.
std::string CallWithArguments(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "push.d 1\nconv.d.v\n";
    return text + "call.i scr_sum " + std::to_string(n) + "\nret.v\n";
}

TEST_F(VMCallTest, ScriptsWithZeroToSixteenArguments) {
    for (int n : {0, 1, 3, 15, 16}) {
        SCOPED_TRACE(n);
        SetUp();
        ScriptArguments_Use(2);
        ScriptArguments[2] = ScriptValue{};
        ScriptValue_SetReal(ScriptArguments[2], 42.0);
        ScriptArgumentCount = 7;
        Load({{"main", CallWithArguments(n)}, {"zxs_Script_scr_sum", "call.i test_argsum 0\nret.v"}},
             {{"scr_sum", 1}});
        ScriptValue result = Run();
        EXPECT_EQ(Real(result), n * 1000.0 + n) << console;
        // The caller's slots and count are back.
        EXPECT_EQ(Real(ScriptArguments[2]), 42.0);
        EXPECT_EQ(ScriptArgumentCount, 7);
        TearDown();
    }
    // A script takes at most 16 arguments: a call with 17 is refused when the code is loaded.
    SetUp();
    EXPECT_FALSE(TryLoad({{"main", CallWithArguments(17)}, {"zxs_Script_scr_sum", "call.i test_argsum 0\nret.v"}},
                         {{"scr_sum", 1}}));
    EXPECT_TRUE(Errored("a script is called with 17 arguments (at most 16)")) << console;
}

const char* kFactorial = R"(
    call.i test_arg0 0
    push.d 1
    sle.d.v
    bf recurse
    push.d 1
    conv.d.v
    ret.v
recurse:
    call.i test_arg0 0
    push.d 1
    sub.d.v
    call.i fact 1
    call.i test_arg0 0
    mul.v.v
    ret.v
)";

// With the trace on, every script call is named, the loop's calls of two locals included, and
// the callee still sees the values its caller passed: test_argsum gives 2000 + s + i for each.
TEST_F(VMCallTest, TracedCallsOfTwoLocalsAreEachNamed) {
    VM_Trace = true;
    double sum = 0;
    std::string printed = RunCompiledScripts(
        {{"scr_main", "var s, i;\ns = 0;\nfor (i = 1; i <= 3; i += 1) s = scr_add(s, i);\nreturn s;"},
         {"scr_add", "return test_argsum();"}},
        true, &sum);
    VM_Trace = false;
    EXPECT_EQ(sum, 2001.0 + 2002.0 + 2003.0);
    size_t calls = 0;
    for (size_t at = printed.find("script call = scr_add\n"); at != std::string::npos;
         at = printed.find("script call = scr_add\n", at + 1))
        ++calls;
    EXPECT_EQ(calls, 3u) << printed;
}

TEST_F(VMCallTest, RecursionGrowsTheStackAndDeepRecursionStopsOnlyThatRun) {
    Load({{"main", "push.d 10\nconv.d.v\ncall.i fact 1\nret.v"},
          {"zxs_Script_fact", kFactorial},
          {"deep", "push.d 150\nconv.d.v\ncall.i fact 1\nret.v"},
          {"too_deep", "push.d 5000\nconv.d.v\ncall.i fact 1\nret.v"},
          {"ends", "push.d 3\nconv.d.v\ncall.i fact_end 1\nret.v"},
          {"zxs_Script_fact_end", "push.i 1\nconv.i.v\nexit.i"}},
         {{"fact", 1}, {"fact_end", 5}});
    EXPECT_EQ(Real(Run(0)), 3628800.0);
    double expected = 1;
    for (int i = 2; i <= 150; ++i) expected *= i;
    EXPECT_DOUBLE_EQ(Real(Run(2)), expected);
    int32_t countBefore = ScriptArgumentCount;
    ::testing::internal::CaptureStderr();
    ScriptValue result = Run(3);
    std::string box = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Real(result), -99.0);  // abandoned: the caller's result stays
    EXPECT_NE(box.find("Stack overflow..."), std::string::npos) << box;
    EXPECT_FALSE(Code_RunStopped);  // the game goes on
    EXPECT_EQ(ScriptArgumentCount, countBefore);
    // exit inside a script returns real 0 to its caller.
    EXPECT_EQ(Real(Run(4)), 0.0);
}

// The depth a game reaches before "Stack overflow..." follows from the value stacks' budget and
// the size of a call frame, whatever a call keeps elsewhere. A run starts on 16 KB and grows by
// 16 KB, each growth charging the whole new size against 1 MB: 16 KB * (1 + 2 + ... + 10) fits,
// 11 more steps do not, so the stack ends at 160 KB. The run's top starts 16 bytes below the high
// end, every call of a script without arguments takes 336 bytes, and a call needs 336 bytes plus
// the 1,024-byte margin below the top: 160 KB - 16 - 336 k >= 1360 holds up to k = 483, so 484
// calls are made and the 485th overflows.
TEST_F(VMCallTest, RecursionOverflowsAtTheSameDepth) {
    VM_Free();  // value stacks of 16 KB, as in a fresh game
    Load({{"main", "call.i rec 0\nret.v"},
          {"zxs_Script_rec", "push.v global.depth\npush.d 1\nadd.d.v\npop.v.v global.depth\ncall.i rec 0\nret.v"},
          {"depth", "push.v global.depth\nret.v"}},
         {{"rec", 1}});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Real(Run(0)), -99.0);
    std::string box = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(box.find("Stack overflow..."), std::string::npos) << box;
    EXPECT_EQ(Real(Run(2)), 484.0);
}

DebugReply g_callStack;
// Writes the running code's call stack as the debugger receives it.
void CallStack(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue*) {
    g_callStack.Clear();
    Debug_WriteCallStack(&g_callStack, VM_CurrentState);
}

// The debugger sees every frame's caller with the arguments that caller had.
TEST_F(VMCallTest, TheDebuggerSeesEachCallersArguments) {
    EnsureTestBuiltin("test_call_stack", CallStack, 0);
    ScriptArguments_Use(2);
    ScriptValue_SetReal(ScriptArguments[2], 42.0);
    ScriptArgumentCount = 7;
    // main -> scr_a(10, 20) -> scr_b(5) -> the call stack.
    Load({{"main", "push.d 20\nconv.d.v\npush.d 10\nconv.d.v\ncall.i scr_a 2\nret.v"},
          {"zxs_Script_scr_a", "push.d 5\nconv.d.v\ncall.i scr_b 1\nret.v"},
          {"zxs_Script_scr_b", "call.i test_call_stack 0\nret.v"}},
         {{"scr_a", 1}, {"scr_b", 2}});
    Run();
    const std::vector<uint8_t>& bytes = g_callStack.Bytes();
    size_t at = 0;
    auto u32 = [&]() {
        uint32_t value = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    };
    // A count, then each argument as its kind (0: a real) and its 8 bytes.
    auto arguments = [&]() {
        std::vector<double> reals;
        for (uint32_t n = u32(); n > 0 && at < bytes.size(); --n) {
            EXPECT_EQ(u32(), uint32_t(VALUE_REAL));
            double real = 0;
            if (at + 8 <= bytes.size()) std::memcpy(&real, bytes.data() + at, 8);
            at += 8;
            reals.push_back(real);
        }
        return reals;
    };
    EXPECT_EQ(arguments(), std::vector<double>({5}));
    EXPECT_EQ(u32(), 2u);  // frames
    // Each frame: code identity (8 bytes), return offset (after the call: scr_a's at 12 + 4 + 8
    // bytes, main's at 2 * (12 + 4) + 8), self and other, the caller's arguments, its locals.
    const std::vector<double> callers[] = {{10, 20}, {0, 0, 42, 0, 0, 0, 0}};
    const uint32_t returnOffsets[] = {24, 40};
    for (int frame = 0; frame < 2; ++frame) {
        at += 8;
        EXPECT_EQ(u32(), returnOffsets[frame]);
        at += 4 + 4;
        EXPECT_EQ(arguments(), callers[frame]);
        EXPECT_EQ(u32(), 0u);
    }
    EXPECT_EQ(at, bytes.size());
}

// Every script call has argument slots of its own, also where a built-in runs a script in a
// nested run, and where an error unwinds several calls of that run: the callers see their own
// arguments after it, and a later call as deep sees only the arguments it was given.
TEST_F(VMCallTest, ArgumentsComeBackAfterNestedRunsAndUnwoundCalls) {
    EnsureTestBuiltin("test_script_execute", F_ScriptExecute, -1);
    Code_QuietErrors = true;  // an error ends only the run it happens in
    ScriptArguments_Use(2);
    ScriptValue_SetReal(ScriptArguments[2], 42.0);
    ScriptArgumentCount = 7;
    // Scripts 0 .. 4: scr_sum, scr_outer, scr_deep, scr_deeper, scr_mid.
    Load({{"main", "push.d 20\nconv.d.v\npush.d 10\nconv.d.v\ncall.i scr_outer 2\nret.v"},
          {"zxs_Script_scr_sum", "call.i test_argsum 0\nret.v"},
          // script_execute(scr_sum, 7), then its own slots; script_execute(scr_deep, 5), which
          // fails two calls down, then its own slots again.
          {"zxs_Script_scr_outer", R"(
              push.d 7
              conv.d.v
              push.d 0
              conv.d.v
              call.i test_script_execute 2
              call.i test_argsum 0
              add.v.v
              push.d 5
              conv.d.v
              push.d 2
              conv.d.v
              call.i test_script_execute 2
              popz.v
              call.i test_argsum 0
              add.v.v
              ret.v
          )"},
          {"zxs_Script_scr_deep", "push.d 6\nconv.d.v\npush.s \"s\"\nconv.s.v\ncall.i scr_deeper 2\nret.v"},
          {"zxs_Script_scr_deeper", "push.d 9\nconv.d.v\npush.d 8\nconv.d.v\npush.d 7\nconv.d.v\ncall.i scr_fail 3\nret.v"},
          {"zxs_Script_scr_fail", "push.i 1\npush.i 0\nrem.i.i\nconv.i.v\nret.v"},
          // Two calls deep with one argument each: scr_sum lies as deep as scr_deeper did.
          {"probe", "push.d 1\nconv.d.v\ncall.i scr_mid 1\nret.v"},
          {"zxs_Script_scr_mid", "push.d 3\nconv.d.v\ncall.i scr_sum 1\nret.v"},
          // argument0 + triangle(argument0 - 1), argument0 read again after the call returns.
          {"deep", "push.d 300\nconv.d.v\ncall.i triangle 1\nret.v"},
          {"zxs_Script_triangle", R"(
              call.i test_arg0 0
              push.d 0
              sle.d.v
              bf recurse
              push.d 0
              conv.d.v
              ret.v
          recurse:
              call.i test_arg0 0
              push.d 1
              sub.d.v
              call.i triangle 1
              call.i test_arg0 0
              add.v.v
              ret.v
          )"}},
         {{"scr_sum", 1}, {"scr_outer", 2}, {"scr_deep", 3}, {"scr_deeper", 4}, {"scr_fail", 5}, {"scr_mid", 7},
          {"triangle", 9}});
    // 1 argument 7: 1007; scr_outer's own 10 and 20 with its count 2: 2030, before and after the
    // failed run.
    EXPECT_EQ(Real(Run(0)), 1007.0 + 2030.0 + 2030.0) << console;
    EXPECT_EQ(Real(Run(6)), 1003.0) << console;
    // 300 calls deep, past the argument stack's first chunk of 256 windows: 300 * 301 / 2.
    EXPECT_EQ(Real(Run(8)), 45150.0) << console;
    EXPECT_EQ(Real(ScriptArguments[2]), 42.0);
    EXPECT_EQ(ScriptArgumentCount, 7);
}

// A script's frame lies under its items: code that takes more than it pushed stops there, with the
// error a run gets for taking more than it pushed, and the frames unwind intact (the sanitizers
// see any read or write of the frame). The loader refuses such code, so each body replaces the
// bytecode of a loaded script, which runs called with one argument from scr_mid, itself called
// with one; afterwards a sound call two deep still works.
TEST_F(VMCallTest, CodeThatTakesMoreThanItPushedStopsAtItsFrame) {
    const char* kUnderflow = "Execution Error - value stack underflow";
    const struct {
        const char* body;
        const char* error;
    } kCases[] = {
        {"popz.v\nret.v", kUnderflow},
        {"ret.v", kUnderflow},
        {"push.d 1\nadd.d.v\nret.v", kUnderflow},
        {"push.d 1\nconv.d.v\nsub.v.v\nret.v", kUnderflow},
        {"conv.v.d\nconv.d.v\nret.v", kUnderflow},
        {"push.d 2\nconv.d.v\nslt.v.v\nbf done\ndone: push.d 0\nconv.d.v\nret.v", kUnderflow},
        {"bf done\ndone: push.d 0\nconv.d.v\nret.v", kUnderflow},
        {"pop.v.v self.hp\npush.d 0\nconv.d.v\nret.v", kUnderflow},
        {"push.v self.arr[]\nret.v", kUnderflow},
        {"dup.v 0\nret.v", kUnderflow},
        {"popenv done\ndone: push.d 0\nconv.d.v\nret.v", kUnderflow},
        {"call.i test_arg0 2\nret.v", "DoCall :: Execution Engine - 2 arguments are not on the stack"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        SetUp();
        ScriptArguments_Use(2);
        ScriptValue_SetReal(ScriptArguments[2], 42.0);
        ScriptArgumentCount = 7;
        Load({{"main", "push.d 3\nconv.d.v\ncall.i scr_mid 1\nret.v"},
              {"zxs_Script_scr_mid", "push.d 5\nconv.d.v\ncall.i scr_bad 1\nret.v"},
              {"zxs_Script_scr_bad", "push.d 0\nconv.d.v\nret.v"},
              {"probe", "push.d 3\nconv.d.v\ncall.i scr_sound 1\nret.v"},
              {"zxs_Script_scr_sound", "push.d 4\nconv.d.v\ncall.i scr_sum 1\nret.v"},
              {"zxs_Script_scr_sum", "call.i test_argsum 0\nret.v"}},
             {{"scr_mid", 1}, {"scr_bad", 2}, {"scr_sound", 4}, {"scr_sum", 5}});
        Assembly body = Asm(c.body);
        VMBuffer malformed(int32_t(body.bytes.size()), body.bytes.data());
        ASSERT_FALSE(HasFatalFailure());
        CCode* bad = Script_Get(1)->GetCode();
        VMBuffer* loaded = bad->code;
        bad->code = &malformed;
        EXPECT_EQ(Real(Run(0)), -99.0) << console;  // abandoned: the caller's result stays
        EXPECT_TRUE(Errored(c.error)) << console;
        EXPECT_EQ(Real(ScriptArguments[2]), 42.0);
        EXPECT_EQ(ScriptArgumentCount, 7);
        Code_RunStopped = Code_ErrorsOff = Code_ErrorFlag = false;
        // One argument, 4: 1004.
        EXPECT_EQ(Real(Run(3)), 1004.0) << console;
        bad->code = loaded;
        TearDown();
    }
}

// A call keeps the script it found only while the scripts stand: the same code run again after
// the scripts were replaced calls the new one.
TEST_F(VMCallTest, CallsFollowScriptsReplacedBetweenRuns) {
    LoadCompiled({{"scr_main", "return 0"}, {"scr_answer", "return 42"}}, true, true);
    CCode caller("return scr_answer()", false);
    ASSERT_TRUE(caller.Compile("caller"));
    ScriptValue result{};
    ASSERT_TRUE(Code_Execute(nullptr, nullptr, &caller, &result));
    EXPECT_EQ(Real(result), 42.0);
    Script_DeleteAll();
    FreeGameData();
    LoadCompiled({{"scr_main", "return 0"}, {"scr_answer", "return 121"}}, true, true);
    ASSERT_TRUE(Code_Execute(nullptr, nullptr, &caller, &result));
    EXPECT_EQ(Real(result), 121.0);
    ScriptValue_Free(result);
}

// Body: counter += 1; self.order = counter.
const std::string kWith = R"(
    push.i %d
    pushenv end
body:
    push.v global.counter
    push.d 1
    add.d.v
    pop.v.v global.counter
    push.v global.counter
    pop.v.v self.order
    push.v other.marker
    pop.v.v self.seen
end:
    popenv body
    push.v global.counter
    ret.v
)";

// A callee that returns from inside a with-block, one that ends its with-block first, one
// without a with-block and one whose own callee returns from a with-block all give their caller
// back its self (tag 1) and other (tag 3); the with-blocks run instance 100002 (tag 2). The
// caller packs the callee's value and both tags.
TEST_F(VMCallTest, EveryReturnGivesTheCallerItsSelfAndOther) {
    const std::string returnInside = "push.i 100002\npushenv end\nbody:\npush.v self.tag\nret.v\nend:\npopenv body\n"
                                     "push.d 0\nconv.d.v\nret.v";
    struct Case {
        std::string callee;
        double expected;
    } cases[] = {
        {returnInside, 213},
        {"push.i 100002\npushenv end\nbody:\nend:\npopenv body\npush.v self.tag\nret.v", 113},
        {"push.v self.tag\nret.v", 113},
        {"call.i inner 0\nret.v", 213},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.callee);
        SetUp();
        FakeInstance self{100001, 1}, target{100002, 2}, other{100003, 3};
        world.room = {&self, &target, &other};
        Load({{"main", "call.i callee 0\npush.d 100\nmul.d.v\npush.v self.tag\npush.d 10\nmul.d.v\nadd.v.v\n"
                       "push.v other.tag\nadd.v.v\nret.v"},
              {"zxs_Script_callee", k.callee},
              {"zxs_Script_inner", returnInside}},
             {{"callee", 1}, {"inner", 2}});
        double tag = 1;
        for (FakeInstance* instance : {&self, &target, &other}) {
            ScriptValue value{};
            ScriptValue_SetReal(value, tag++);
            instance->variables.Set(Id("tag"), ARRAY_NO_INDEX, value);
        }
        EXPECT_EQ(Real(Run(0, self.Handle(), other.Handle())), k.expected) << console;
        TearDown();
    }
}

TEST_F(VMCallTest, WithBlocksRunTheirInstancesInTheReverseOrderRule) {
    FakeInstance caller{100000, 1}, a{100001, 3}, b{100002, 3}, c{100003, 3}, marked{100004, 3};
    marked.marked = true;
    struct Case {
        std::vector<FakeInstance*> room;
        int32_t target;
        std::vector<std::pair<FakeInstance*, double>> order;
    } cases[] = {
        {{&caller}, 3, {}},
        {{&caller, &a}, 3, {{&a, 1}}},
        {{&caller, &a, &b}, 3, {{&a, 1}, {&b, 2}}},
        {{&caller, &a, &b, &c, &marked}, 3, {{&c, 1}, {&b, 2}, {&a, 3}}},
        {{&caller, &a, &b}, 100002, {{&b, 1}}},
        {{&caller, &marked}, 100004, {}},
        {{&caller, &a}, 7, {}},   // no such object
        {{&caller, &a}, -4, {}},  // noone
        {{&caller, &a}, -1, {{&caller, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        SetUp();
        for (FakeInstance* i : {&caller, &a, &b, &c, &marked}) i->variables.Clear();
        world.room = k.room;
        std::string text = kWith;
        text.replace(text.find("%d"), 2, std::to_string(k.target));
        Load({{"main", "push.d 77\nconv.d.v\npop.v.v self.marker\n" + text}});
        ScriptValue result = Run(0, caller.Handle(), caller.Handle());
        EXPECT_EQ(Real(result), double(k.order.size())) << console;
        for (auto [instance, position] : k.order) {
            EXPECT_EQ(VarOf(*instance, "order"), position);
            EXPECT_EQ(VarOf(*instance, "seen"), 77.0);  // other is the enclosing self
        }
        TearDown();
    }
    // break leaves the with-block at once and frees the instance array.
    SetUp();
    world.room = {&caller, &a, &b, &c};
    Load({{"main", R"(
        push.i 3
        pushenv end
        push.v self.id
        popz.v
        popenv exit
        b after
    end:
        popenv end
    after:
        push.d 5
        conv.d.v
        ret.v
    )"}});
    EXPECT_EQ(Real(Run(0, caller.Handle(), caller.Handle())), 5.0);
}

}  // namespace
