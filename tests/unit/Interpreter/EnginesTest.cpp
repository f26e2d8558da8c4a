// The same programs compiled by our compiler, packed, and run on the virtual machine (bytecode,
// and source text compiled at load) and on the tree interpreter (source text compiled at load
// with "-oldexec"). Where the two
// engines keep different rules, the table lists what each one prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_World.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Global.h"
#include "Packer.h"
#include "Zorvex.h"
#include "unit/Compiler/CompilerFixture.h"
#include "unit/VM/VMFixture.h"

namespace {

// Collects what the running program traces, one line for each call. It is a global because Trace
// is a plain function with no place for a test object; RunOn empties it before each run.
std::string g_log;

// Bound to the script function trace with one argument. Numbers are logged as the engine writes
// them, so the table expects 3 for a whole number and 3.50 for 3.5.
void Trace(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    char* text = ScriptValue_ToText(args[0]);
    g_log += text;
    g_log += "\n";
    // The text belongs to the caller of ScriptValue_ToText and has to be given back after it has
    // been copied into the log.
    MemoryManager::Free(text);
}

// argument0 to argument3 are built-in variables that read the script's argument slots.
int32_t g_argumentIds[4];

// Reports failure for every read. It only lets the argument names be registered as built-ins; the
// values come from GetWithArguments.
bool ReadArgument(CInstance*, int32_t, ScriptValue*) { return false; }

// One row of the table: the scripts to load and the exact text they must print. Either both is
// set, or it is null and vm and tree are both set, since the test compares against those two
// without checking them for null.
struct Program {
    const char* name;
    // Pairs of script name and source text. The order matters because RunOn starts script number
    // 0.
    std::vector<std::pair<const char*, const char*>> scripts;  // scr_main first
    const char* both;      // printed by both engines, or null
    // An empty string is a real expectation: nothing may be printed. In the row that switches over
    // a value of another kind, the virtual machine does not even reach the trace after the switch,
    // while the tree interpreter prints none.
    const char* vm;        // printed by the virtual machine when the engines differ
    // For repeat counts of 2.5 and 3.5 the virtual machine drops the fraction, 2 + 3 * 10 = 32,
    // while the tree interpreter rounds halves to even, 2 + 4 * 10 = 42. In the loop truth row the
    // tree enters while (0.5) and clears h, so the if sees 0.5 and takes else; the virtual machine
    // skips the loop, h stays 0.5 and the if sees 1.
    const char* tree;      // printed by the tree interpreter when they differ
};

// Each trace adds one line to the expected text. In the loops row, for example, i runs to 8 with 3
// skipped, so s is 1 + 2 + 4 + 5 + 6 + 7 = 25. A row whose engines agree fills only the first
// text; the last five rows leave it null and give one text for each engine. In the mod row, -7 mod
// 3 is -1 on the virtual machine and 2 on the tree.
const Program kPrograms[] = {
    {"arithmetic",
     {{"scr_main", "a = 7; b = 2; c = -7;\n"
                   "trace(a + b * 3); trace(a div b); trace(c div b); trace(a / b); trace(a - b - 1);\n"
                   "trace((a | 8) & 12); trace(a << 2); trace(c >> 1); trace(-a); trace(~a); trace(!a);\n"
                   "trace(a xor b); trace(a > b); trace(a <= c); trace(a != b)"}},
     "13\n3\n-3\n3.50\n4\n12\n28\n-4\n-7\n-8\n0\n0\n1\n0\n1\n", nullptr, nullptr},
    {"strings",
     {{"scr_main", "s = 'ab'; t = s + \"cd\"; trace(t); trace(s == 'ab'); trace(s < 'b'); n = 3; trace(n * s);"}},
     "abcd\n1\n1\nababab\n", nullptr, nullptr},
    {"loops",
     {{"scr_main", "i = 0; s = 0; while (i < 10) { i += 1; if (i == 3) continue; if (i == 8) break; s += i; } trace(s);\n"
                   "k = 0; do { k += 2 } until (k >= 7); trace(k);\n"
                   "t = 0; for (j = 0; j < 5; j += 1) { if (j == 1) continue; t += j } trace(t);\n"
                   "rounds = 0; repeat (4) { rounds += 1; if (rounds == 2) continue; } trace(rounds);\n"
                   "z = 0; repeat (-3) z += 1; trace(z);"}},
     "25\n8\n9\n4\n0\n", nullptr, nullptr},
    {"switch",
     {{"scr_main", "v[0] = 1; v[1] = 2; v[2] = 5;\n"
                   "for (i = 0; i < 3; i += 1) switch (v[i]) {\n"
                   "  case 1: trace('one'); break;\n"
                   "  case 5: trace('five'); break;\n"
                   "  default: trace('other'); break;\n"
                   "  case 2: trace('two');\n"
                   "}\n"
                   "s = 'x'; switch (s) { case 'y': trace('y'); case 'x': trace('ex'); case 'z': trace('zed') }\n"
                   "for (q = 0; q < 3; q += 1) { switch (q) { case 1: continue; } trace(q); }"}},
     "one\nother\nfive\nex\nzed\n0\n2\n", nullptr, nullptr},
    {"scripts",
     {{"scr_main", "trace(scr_add(2, 3)); trace(scr_fib(10)); trace(scr_none());"},
      {"scr_add", "return argument0 + argument1"},
      {"scr_fib", "if (argument0 < 2) return argument0; return scr_fib(argument0 - 1) + scr_fib(argument0 - 2)"},
      {"scr_none", "exit"}},
     "5\n55\n0\n", nullptr, nullptr},
    {"locals and globals",
     {{"scr_main", "var a; a = 5; global.g = a * 2; trace(global.g); globalvar gv; gv = 3; trace(global.gv); "
                   "scr_set(); trace(gv); trace(self.a)"},
      {"scr_set", "gv = 9"}},
     "10\n3\n9\n0\n", nullptr, nullptr},
    {"with",
     {{"scr_main", "with (all) { count = id_of; } with (0) trace(count); with (100002) trace(count * 10);\n"
                   "with (noone) trace('never'); with (other) trace('other ' + string(count));"}},
     "1\n2\n20\nother 2\n", nullptr, nullptr},
    {"locals first written in a branch",
     {{"scr_main", "var a, t, i; for (i = 0; i < 4; i += 1) { if (i >= 1) trace(t); if (i == 2) t = i * 10; } trace(a);"}},
     "0\n0\n20\n0\n", nullptr, nullptr},
    {"locals in nested calls and recursion",
     {{"scr_main", "var n; n = 5; trace(scr_depth(3)); trace(n);"},
      {"scr_depth", "var n, s; n = argument0; if (n <= 0) return 0; s = scr_depth(n - 1); s += n; trace(s); return s;"}},
     "1\n3\n6\n6\n5\n", nullptr, nullptr},
    {"with changing self inside a loop",
     {{"scr_main", "var k, total; total = 0; for (k = 1; k <= 3; k += 1) { with (all) { total += id_of * k; seen = k * id_of; } }\n"
                   "trace(total); with (100003) trace(seen);"}},
     "36\n9\n", nullptr, nullptr},
    {"instance variables stepped, compared and computed with constants",
     {{"scr_main", "var k; with (all) { hits = 0; total = 0; }\n"
                   "for (k = 0; k < 3; k += 1) { with (all) { hits += 1; if (hits >= 2) total += hits * 10; } }\n"
                   "with (100001) trace(hits); with (100002) trace(total); trace(id_of - 1); if (total < 60) trace('less');"}},
     "3\n50\n0\nless\n", nullptr, nullptr},
    {"loops over locals that step and test one local",
     {{"scr_main", "var i, n, t; t = 0; for (i = 10; i > 0; i -= 3) t += i; trace(t);\n"
                   "n = 0; for (i = 0; i <= 1; i += 0.25) n += 1; trace(n);\n"
                   "n = 0; for (i = 0; i != 6; i += 2) n += i; trace(n);\n"
                   "n = 0; for (i = 5; i >= 3; i -= 1) n += 1; trace(n); trace(i);"}},
     "22\n5\n6\n3\n2\n", nullptr, nullptr},
    {"arguments of changing kinds",
     {{"scr_main", "var i; for (i = 0; i < 2; i += 1) { trace(scr_add(2, 3)); trace(scr_add('a', 'b')); }\n"
                   "trace(scr_step(1)); trace(scr_step(5.5)); trace(scr_step(scr_add(1, 1)));"},
      {"scr_add", "return argument0 + argument1"},
      {"scr_step", "if (argument0 < 2) return argument0 * 2; return argument0 - 1"}},
     "5\nab\n5\nab\n2\n4.50\n1\n", nullptr, nullptr},
    {"operands that change kind between passes",
     {{"scr_main", "var a, b, i, r, q;\n"
                   "for (i = 0; i < 4; i += 1) {\n"
                   "  if (i == 0) { a = 1; b = 2; } if (i == 1) { a = 'x'; b = 'y'; }\n"
                   "  if (i == 2) { a = 3; b = 4.5; r = 0; r[1] = 9; } if (i == 3) { a = 'p'; b = 'q'; }\n"
                   "  r = a + b; trace(r); r += a; trace(r);\n"
                   "}\n"
                   "q = 5; for (i = 0; i < 3; i += 1) q[i] = i * 2; trace(q[2]); trace(q[0] + q[1]);"}},
     "3\n4\nxy\nxyx\n7.50\n10.50\npq\npqp\n4\n2\n", nullptr, nullptr},
    {"arithmetic with a constant stored in a local, and element indices from locals",
     {{"scr_main", "var s, i, j, t, a, b, k, g;\n"
                   "s = 0; for (i = 0; i < 4; i += 1) for (j = 0; j < 4; j += 1) s += (i * j) mod 3; trace(s);\n"
                   "t = 0; t[1] = 5; a = 1; b = 3;\n"
                   "for (k = 0; k < 3; k += 1) { t = a - b * 2; trace(t); a = t; t = 'w'; }\n"
                   "for (i = 0; i < 7; i += 1) g[i mod 3, i div 3] = i * 10; trace(g[2, 1]); trace(g[0, 2]);\n"
                   "s = 0; for (i = 0; i < 7; i += 1) s += g[i mod 3, i div 3]; trace(s);"}},
     "6\n-5\n-11\n-17\n50\n60\n210\n", nullptr, nullptr},
    {"calls with two locals as their arguments",
     {{"scr_main", "var a, b, i, s; a = 1;\n"
                   "for (i = 0; i < 3; i += 1) { b = i * 10; s = scr_add(a, b); trace(s); a = s; }\n"
                   "a = 2; b = 'y'; trace(scr_join(a, b)); a = 'x'; b = 3; trace(scr_join(a, b)); b = 'z'; trace(scr_add(a, b));"},
      {"scr_add", "return argument0 + argument1"},
      {"scr_join", "return string(argument0) + string(argument1)"}},
     "1\n11\n31\n2y\nx3\nxz\n", nullptr, nullptr},
    {"calls whose last two arguments are locals, among more and inside another call",
     {{"scr_main", "var a, b, i; b = 5;\n"
                   "for (i = 0; i < 2; i += 1) { a = 4 + i; trace(scr_three(a, b, 1)); trace(scr_three(1, a, b)); "
                   "trace(scr_outer(a, b)); }"},
      {"scr_three", "return argument0 * 100 + argument1 * 10 + argument2"},
      {"scr_outer", "var p, q; p = argument1; q = argument0;\n"
                    "return scr_add(p, q) * 100 + argument0 * 10 + argument1"},
      {"scr_add", "return argument0 + argument1"}},
     // With a = 4, then 5 (a call site finds its script on its first pass): a * 100 + 5 * 10 + 1;
     // 1 * 100 + a * 10 + 5; (5 + a) * 100 + a * 10 + 5, the caller's arguments as they were before
     // its own call.
     "451\n145\n945\n551\n155\n1055\n", nullptr, nullptr},
    {"a local updated from two locals and a constant",
     {{"scr_main", "var s, u, w, i, j;\n"
                   "s = 0; for (i = 1; i <= 3; i += 1) for (j = 0.5; j < 2; j += 0.5) s += (i * j) mod 2; trace(s);\n"
                   "u = 100; for (i = 1; i <= 3; i += 1) for (j = 1; j <= 2; j += 1) u -= (i + j) * 2.5; trace(u);\n"
                   "w = 0; for (i = 1; i <= 4; i += 1) for (j = 1; j <= 2; j += 1) w += (i * j) mod 2.5; trace(w);"}},
     // (i * j) mod 2 over i = 1..3, j = 0.5, 1, 1.5: 3 + 2 + 3; 100 - 2.5 * 21; and the products
     // 1, 2, 2, 4, 3, 6, 4, 8 mod 2.5: 1 + 2 + 2 + 1.5 + 0.5 + 1 + 1.5 + 0.5.
     "8\n47.50\n10\n", nullptr, nullptr},
    {"loops whose body updates one local",
     {{"scr_main", "var s, u, i, j, one;\n"
                   "i = 3; for (j = 0; j < 10; j += 1) j += (i * j) mod 7; trace(j);\n"
                   "i = 2; u = 0; for (j = 6; j > 0; j -= 2) u -= (i + j) * 1.5; trace(u);\n"
                   "s = 0; one = 1; for (j = 0; j < 5000; j += 1) s += (j * one) mod 2; trace(s);"}},
     // j += (3 * j) mod 7 then j += 1: 0 -> 1 -> 4 -> 5 -> 6 -> 7 -> 7 -> 8 -> 11 -> 12; u loses
     // 1.5 * (8 + 6 + 4); half of 5,000 passes (more than 4,096 branches) add 1.
     "12\n-27\n2500\n", nullptr, nullptr},
    // The engines keep their own rules here.
    {"mod sign",
     {{"scr_main", "a = -7; b = 3; trace(a mod b); c = 7.5; trace(c mod 2)"}}, nullptr, "-1\n1.50\n", "2\n1.50\n"},
    {"comparison epsilon",
     {{"scr_main", "c = 1; trace(c == 1.000001); trace(c < 1.000001)"}}, nullptr, "1\n0\n", "0\n1\n"},
    {"loop truth at one half",
     {{"scr_main", "h = 0.5; n = 0; while (h) { n += 1; h = 0 } trace(n); if (h + 0.5) trace('if') else trace('else')"}},
     nullptr, "0\nif\n", "1\nelse\n"},
    {"switch over values of another kind",
     {{"scr_main", "v = 1; switch (v) { case 'x': trace('x') } trace('none')"}}, nullptr, "", "none\n"},
    {"repeat count rounding",
     {{"scr_main", "n = 0; c = 2.5; repeat (c) n += 1; d = 3.5; repeat (d) n += 10; trace(n)"}}, nullptr, "32\n",
     "42\n"},
};

// Runs one table row per test on top of the virtual machine fixture. SetUp binds the script
// functions and builds a room of three instances, RunOn loads and runs the program once for a
// chosen engine, and TearDown removes the instances. The room is shared by all runs of a test.
class Engines : public VMTest, public ::testing::WithParamInterface<Program> {
protected:
    void SetUp() override {
        // The base set-up comes first, so the bindings and the getVariable hook below are the last
        // ones made.
        VMTest::SetUp();
        compiler_test::RegisterNames();
        EnsureTestBuiltin("trace", Trace, 1);
        Function_Replace("trace", Trace);  // another fixture may have bound the name first
        // Programs call string to join numbers to text, as in 'other ' + string(count).
        Function_Replace("string", compiler_test_String);
        const char* names[4] = {"argument0", "argument1", "argument2", "argument3"};
        for (int i = 0; i < 4; ++i) {
            // SetUp runs once per row, so the name may already be registered from an earlier one;
            // it is added only when the lookup gives a negative id.
            if (Variable_FindBuiltIn(names[i]) < 0) Variable_AddBuiltIn(names[i], ReadArgument, nullptr);
            // Looked up again so that the id is right whether the name was just added or was there
            // before.
            g_argumentIds[i] = Variable_FindBuiltIn(names[i]);
        }
        // Instances 100001 to 100003: two of object 0, one of object 1; each knows its number.
        for (int i = 0; i < 3; ++i) {
            // The room holds plain pointers that TearDown deletes. Values set by one run are still
            // there in the next run of the same test, so a program should give an instance
            // variable a value before it counts on it.
            auto* instance = new FakeInstance(100001 + i, i == 2 ? 1 : 0);
            ScriptValue number{};
            ScriptValue_SetReal(number, i + 1);
            // Gives id_of the values 1, 2 and 3 as a plain variable, not an array element. The
            // with rows build on this: with (0) visits the two instances of object 0 and prints 1
            // and 2.
            instance->variables.Set(Variable_GetId("id_of"), ARRAY_NO_INDEX, number);
            world.room.push_back(instance);
        }
        // From here on variable reads by the virtual machine pass through GetWithArguments before
        // the fake world.
        VM_World.getVariable = GetWithArguments;
    }
    void TearDown() override {
        // The instances are deleted before the list is cleared, while their pointers are still
        // known.
        for (FakeInstance* instance : world.room) delete instance;
        world.room.clear();
        // The last run may have used the tree interpreter, so the switch is put back for the tests
        // that follow.
        Switches.useVM = true;
        VMTest::TearDown();
    }
    // Stands in for the script function string. Unlike Trace it does not free the text but hands
    // it over to the result.
    static void compiler_test_String(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
        result.kind = VALUE_STRING;
        result.str = ScriptValue_ToText(args[0]);
    }
    // Answers reads of argument0 to argument3 from the slots of the running script and passes each
    // other id on to the fake world. The index goes along unchanged, so an argument that holds an
    // array can be read by element.
    static bool GetWithArguments(CInstance* instance, int32_t id, int32_t index, ScriptValue& result) {
        for (int i = 0; i < 4; ++i)
            if (id == g_argumentIds[i]) return ScriptValue_GetArrayElement(result, ScriptArguments[i], index);
        return FakeWorld::Get(instance, id, index, result);
    }

    // Packs the program (bytecode, or source text for the tree interpreter or, with sourceText,
    // for the virtual machine to run as compiled at load), loads it and runs scr_main for the
    // first instance with the second as other; gives what it printed.
    std::string RunOn(const Program& program, bool vm, bool sourceText = false) {
        // Each engine starts as a fresh game: a fatal error of the other one stopped only that.
        Code_RunStopped = Code_ErrorsOff = false;
        // The tree interpreter has no bytecode run here, so it gets source text whatever
        // sourceText says. The three combinations in use are bytecode on the virtual machine,
        // source on the virtual machine, and source on the tree.
        LoadCompiled(program.scripts, vm, sourceText || !vm);
        // Emptied after loading, just before the run, so the log holds only what this run traces.
        g_log.clear();
        ScriptValue result{};
        ::testing::internal::CaptureStdout();
        // Script 0 is scr_main. Instance 100001 is self and 100002 is other, which is why with
        // (other) prints 2. No arguments are passed, so the count is 0 and the list is null.
        Script_Execute(0, world.room[0]->Handle(), world.room[1]->Handle(), 0, &result, nullptr);
        // Messages of the engine itself land here and not in the log, so they never mix with the
        // expected text. The capture has to end before the next run, because googletest allows
        // only one at a time.
        console = ::testing::internal::GetCapturedStdout();
        // Set ENGINES_CONSOLE to see the captured messages when a row fails; they go to the error
        // stream.
        if (getenv("ENGINES_CONSOLE")) std::fprintf(stderr, "%s", console.c_str());
        ScriptValue_Free(result);
        std::string log = g_log;
        // Scripts and game data are dropped after each run, because the next call loads the same
        // program again in another form.
        Script_DeleteAll();
        FreeGameData();
        return log;
    }
};

// Runs the row three times: bytecode on the virtual machine, source on the tree interpreter, then
// source on the virtual machine. The third result is compared with the first and not with the
// table, so a difference between the two ways of loading shows up by itself.
TEST_P(Engines, RunTheSameProgram) {
    const Program& program = GetParam();
    std::string vm = RunOn(program, true);
    std::string tree = RunOn(program, false);
    // Code compiled at run time runs on the virtual machine as the game file's bytecode does.
    EXPECT_EQ(RunOn(program, true, true), vm) << "virtual machine, compiled at load";
    // A set text is demanded of each engine separately, so a failure message tells which one
    // strayed.
    if (program.both) {
        EXPECT_EQ(vm, program.both) << "virtual machine";
        EXPECT_EQ(tree, program.both) << "tree interpreter";
    } else {
        // Here the engines are expected to differ, and a change that made them agree would fail
        // one of these checks.
        EXPECT_EQ(vm, program.vm) << "virtual machine";
        EXPECT_EQ(tree, program.tree) << "tree interpreter";
    }
}

// Makes a test of its own from each row. Googletest accepts only letters, digits and underscores
// in such names and wants them distinct, so a row name with spaces relies on CaseName to turn it
// into a valid one.
INSTANTIATE_TEST_SUITE_P(Table, Engines, ::testing::ValuesIn(kPrograms), compiler_test::CaseName());

}  // namespace
